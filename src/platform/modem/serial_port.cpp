/*
 * Wraps a POSIX serial device in non-blocking mode. open() sets it raw with 8 data bits, no
 * parity, 1 stop bit and exclusive access. write() and read() loop on poll() until their
 * QDeadlineTimer runs out. The eventfd made in the constructor is polled beside the port, so
 * interrupt() from another thread wakes a waiting poll; while the interrupted flag is set, each
 * later wait and write throws.
 */
#include "platform/modem/serial_port.h"

#include "platform/system/error.h"
#include "platform/system/system_reason.h"

#include <QFile>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The speeds termios names; a port accepts no other without driver-specific calls.
speed_t speedConstant(int baud) {
    // Exact matches only, by linear search: 9600 gives B9600, while 14400 throws.
    static constexpr std::array<std::pair<int, speed_t>, 30> speeds{{
        {50, B50},           {75, B75},           {110, B110},         {134, B134},
        {150, B150},         {200, B200},         {300, B300},         {600, B600},
        {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
        {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
        {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
        {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
        {3500000, B3500000}, {4000000, B4000000},
    }};
    for (const auto& [bits, constant] : speeds) {
        if (bits == baud) {
            return constant;
        }
    }
    throw Error(u"Velocidade não suportada pela porta serial: "_s + QString::number(baud));
}

// Caps the wait at one day so the int cast cannot overflow; an expired deadline gives 0 (poll
// returns at once) and a forever deadline gives -1 (poll waits without limit).
int remainingMs(const QDeadlineTimer& deadline) {
    return static_cast<int>(std::min<qint64>(deadline.remainingTime(), 24 * 3600 * 1000));
}

QString portInUse(const QString& path) {
    return u"A porta "_s + path + u" está em uso por outro programa."_s;
}

[[noreturn]] void throwInterrupted() {
    throw Error(u"Comunicação com o modem interrompida."_s);
}

} // namespace

// If eventfd fails, wakeFd_ is -1 and only the port is polled, so an interrupt is seen only when
// the poll ends.
SerialPort::SerialPort() : wakeFd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

SerialPort::~SerialPort() {
    close();
    if (wakeFd_ >= 0) {
        ::close(wakeFd_);
    }
}

void SerialPort::open(const QString& path, int baud) {
    // Reopening first releases any port already held.
    close();
    // Checked before opening, so an unsupported speed never touches the device.
    const speed_t speed = speedConstant(baud);
    const QByteArray encodedPath = QFile::encodeName(path);
    // O_NONBLOCK keeps open, read and write from blocking; all waiting goes through poll() with a
    // deadline.
    const int fd = ::open(encodedPath.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EBUSY) {
        throw Error(portInUse(path)); // held by another with TIOCEXCL
    }
    if (fd < 0) {
        throw Error(u"Não foi possível abrir a porta "_s + path + u": "_s + systemReason(errno));
    }
    // A lock on the device, besides TIOCEXCL, which does not hold back root: two runs
    // started at once must not interleave their commands.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved because ::close may change it.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) {
            throw Error(portInUse(path));
        }
        throw Error(u"Não foi possível reservar a porta "_s + path + u": "_s + systemReason(error));
    }
    termios settings{};
    if (tcgetattr(fd, &settings) != 0) {
        const int error = errno;
        ::close(fd);
        throw Error(u"A porta "_s + path + u" não é uma porta serial: "_s + systemReason(error));
    }
    cfmakeraw(&settings);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    // With VMIN and VTIME at zero, read() returns at once with what is there; poll() supplies the
    // waiting.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    cfsetispeed(&settings, speed);
    cfsetospeed(&settings, speed);
    if (tcsetattr(fd, TCSANOW, &settings) != 0) {
        const int error = errno;
        ::close(fd);
        throw Error(u"Não foi possível configurar a porta "_s + path + u": "_s +
                    systemReason(error));
    }
    // Nobody else may open the port while the modem is ours (root is not held back).
    ioctl(fd, TIOCEXCL);
    // Drops bytes left from before, in both directions.
    tcflush(fd, TCIOFLUSH);
    // Set only after every step succeeded, so a throw leaves the object closed.
    fd_ = fd;
}

void SerialPort::close() {
    if (fd_ < 0) {
        return;
    }
    // Lifts the exclusive-open flag before the descriptor goes.
    ioctl(fd_, TIOCNXCL);
    ::close(fd_);
    fd_ = -1;
}

// Returns true when `events` are ready and false at the deadline; throws on interrupt, hang-up or
// port error.
bool SerialPort::wait(short events, QDeadlineTimer deadline) {
    for (;;) {
        if (interrupted_.load()) {
            throwInterrupted();
        }
        std::array<pollfd, 2> fds{{{fd_, events, 0}, {wakeFd_, POLLIN, 0}}};
        // The timeout is recomputed on each turn, so a retry after EINTR waits only for what is
        // left.
        const int ready = ::poll(fds.data(), wakeFd_ >= 0 ? 2 : 1, remainingMs(deadline));
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw Error(u"Falha na porta serial: "_s + systemReason(errno));
        }
        // Checked again because interrupt() ends the poll through the eventfd.
        if (interrupted_.load()) {
            throwInterrupted();
        }
        if (ready == 0) {
            return false;
        }
        const short seen = fds[0].revents;
        if ((seen & events) != 0) {
            return true; // data still waiting to be read is read even after a hang-up
        }
        if ((seen & POLLHUP) != 0) {
            throw Error(u"A porta serial foi desconectada."_s);
        }
        if ((seen & (POLLERR | POLLNVAL)) != 0) {
            throw Error(u"Falha na porta serial."_s);
        }
    }
}

// The one deadline covers the whole buffer, across partial writes.
void SerialPort::write(const QByteArray& bytes, QDeadlineTimer deadline) {
    if (fd_ < 0) {
        throw Error(u"A porta serial não está aberta."_s);
    }
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (interrupted_.load()) {
            throwInterrupted();
        }
        const ssize_t written =
            ::write(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (written > 0) {
            done += written;
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR) {
            throw Error(u"Falha ao escrever na porta serial: "_s + systemReason(errno));
        }
        // Reached on EAGAIN, EINTR or a zero-byte write: waits until the port can take more.
        if (!wait(POLLOUT, deadline)) {
            throw Error(u"Tempo esgotado ao escrever na porta serial."_s);
        }
    }
    // The bytes have left our hands once they are in the driver; waiting for them to
    // leave the wire (tcdrain) would block without a deadline.
}

// Returns the first chunk that arrives (at most 512 bytes), or an empty array at the deadline.
QByteArray SerialPort::read(QDeadlineTimer deadline) {
    if (fd_ < 0) {
        throw Error(u"A porta serial não está aberta."_s);
    }
    std::array<char, 512> buffer{};
    while (wait(POLLIN, deadline)) {
        const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
        if (count > 0) {
            return QByteArray(buffer.data(), count);
        }
        if (count == 0) {
            throw Error(u"A porta serial foi desconectada."_s);
        }
        // EAGAIN after poll reported data just loops back to wait.
        if (errno != EAGAIN && errno != EINTR) {
            throw Error(u"Falha ao ler da porta serial: "_s + systemReason(errno));
        }
    }
    return {};
}

void SerialPort::discardInput() {
    if (fd_ >= 0) {
        // Drops only received, unread bytes; output already queued is kept.
        tcflush(fd_, TCIFLUSH);
    }
}

void SerialPort::interrupt() {
    // The flag is stored before the eventfd is signalled, so a woken poll already sees it.
    interrupted_.store(true);
    if (wakeFd_ >= 0) {
        const eventfd_t one = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(wakeFd_, &one, sizeof one);
    }
}
