#include "platform/net/ftp_client.h"

#include "platform/system/error.h"
#include "platform/system/system_reason.h"

#include <QFile>
#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cctype>
#include <curl/curl.h>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Bytes handed to curl per read of the local file. Larger than curl's 64 KiB default:
// fewer calls for the same data, which matters for files of hundreds of megabytes.
constexpr long uploadBufferBytes = 512 * 1024;
// The longest sleep while curl waits for the network: how often a waiting call lets the
// observer run, and the longest a step can lag behind the event it waits for.
constexpr int pollIntervalMs = 50;
// Lines kept of one reply: a multi-line reply is a few lines of text; a server that sends
// more must not make us keep all of it.
constexpr qsizetype maxReplyLines = 100;

void initialiseCurlOnce() {
    // curl_global_init is not thread-safe and must run once before the first handle.
    static const bool initialised = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    Q_UNUSED(initialised);
}

struct CurlHandleDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlHandleDeleter>;

struct CurlMultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using CurlList = std::unique_ptr<curl_slist, SlistDeleter>;

// Why a call to `host` failed, in Portuguese (curl words its own texts in English); the
// failures an upload meets in practice by name, the others by their number.
QString curlReason(CURLcode code, const QString& host) {
    // %1: the server.
    static constexpr std::pair<CURLcode, const char16_t*> reasons[] = {
        {CURLE_COULDNT_RESOLVE_HOST, u"O nome do servidor %1 não foi encontrado"},
        {CURLE_COULDNT_CONNECT, u"Não foi possível conectar ao servidor %1"},
        {CURLE_OPERATION_TIMEDOUT, u"Tempo esgotado: o servidor %1 não respondeu"},
        {CURLE_LOGIN_DENIED, u"O servidor recusou o usuário ou a senha"},
        {CURLE_REMOTE_ACCESS_DENIED, u"O servidor negou o acesso"},
        {CURLE_REMOTE_FILE_NOT_FOUND, u"O arquivo não existe no servidor"},
        {CURLE_UPLOAD_FAILED, u"O servidor recusou o envio do arquivo"},
        {CURLE_QUOTE_ERROR, u"O servidor recusou um comando"},
        {CURLE_SEND_ERROR, u"A conexão com o servidor foi interrompida"},
        {CURLE_RECV_ERROR, u"A conexão com o servidor foi interrompida"},
        {CURLE_GOT_NOTHING, u"A conexão com o servidor foi interrompida"},
        {CURLE_PARTIAL_FILE, u"A conexão com o servidor foi interrompida"},
        {CURLE_WEIRD_SERVER_REPLY, u"O servidor deu uma resposta inesperada"},
        {CURLE_FTP_WEIRD_PASV_REPLY, u"O servidor deu uma resposta inesperada"},
        {CURLE_FTP_WEIRD_227_FORMAT, u"O servidor deu uma resposta inesperada"},
        {CURLE_FTP_CANT_GET_HOST, u"Não foi possível abrir a conexão de dados com o servidor"},
        {CURLE_FTP_ACCEPT_FAILED, u"Não foi possível abrir a conexão de dados com o servidor"},
        {CURLE_FTP_ACCEPT_TIMEOUT, u"Não foi possível abrir a conexão de dados com o servidor"},
        {CURLE_URL_MALFORMAT,
         u"O caminho no servidor não é válido (um envio precisa do nome do arquivo)"},
        {CURLE_READ_ERROR, u"Erro ao ler o arquivo a enviar"},
        {CURLE_OUT_OF_MEMORY, u"Memória insuficiente"},
    };
    for (const auto& [known, text] : reasons) {
        if (known == code) {
            const QString reason = QString::fromUtf16(text);
            return reason.contains(u"%1"_s) ? reason.arg(host) : reason;
        }
    }
    return u"Erro %1 da biblioteca curl"_s.arg(static_cast<int>(code));
}

// A line break or NUL in anything that goes into a command would end that command early
// and let the rest of the text reach the server as a command of its own.
void refuseLineBreaks(const QString& value, const QString& what) {
    if (value.contains(u'\r') || value.contains(u'\n') || value.contains(QChar(0))) {
        throw Error(u"%1 contém uma quebra de linha"_s.arg(what));
    }
}

bool isReplyCode(const QByteArray& line) {
    return line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
           std::isdigit(static_cast<unsigned char>(line[1])) &&
           std::isdigit(static_cast<unsigned char>(line[2]));
}

} // namespace

// The curl handles and what the callbacks collect during a call. Each call runs the easy
// handle inside the multi handle, whose connection cache keeps the control connection
// from one call to the next.
struct FtpClient::Session {
    CurlMulti multi;
    CurlHandle handle;
    bool loggedIn = false;
    // Whether the control connection was still open at the end of the last call.
    bool connectionOpen = false;
    // The server of the call, named in its failure.
    QString host;

    // Replies: the lines of a multi-line reply still coming, the last complete reply, and
    // the last one received during the current call (empty when none came).
    QStringList pendingLines;
    QByteArray pendingCode;
    QString lastReply;
    QString callReply;
    int callCode = 0;

    // The current call's transfer, when it is a put().
    FtpTransferObserver* observer = nullptr;
    QFile* source = nullptr;
    qint64 sourceSize = 0;
    bool transferStarted = false;
    qint64 reported = -1;
    QString localError;

    Session() : multi(curl_multi_init()), handle(curl_easy_init()) {
        if (!multi || !handle) {
            throw Error(u"Não foi possível iniciar uma sessão da biblioteca curl"_s);
        }
    }

    // Closes the connection (QUIT first when it is sound, within the reply time-out of
    // the last call) while every member that the callbacks touch still exists.
    ~Session() {
        observer = nullptr;
        source = nullptr;
        handle.reset();
        multi.reset();
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void takeReplyLine(QByteArray line) {
        while (line.endsWith('\n') || line.endsWith('\r')) {
            line.chop(1);
        }
        const QString text = QString::fromUtf8(line);
        if (pendingLines.isEmpty()) {
            if (!isReplyCode(line)) {
                return; // not a reply of the server
            }
            if (line.size() > 3 && line[3] == '-') {
                pendingCode = line.left(3);
                pendingLines.append(text);
                return;
            }
            finishReply(text, line.left(3));
            return;
        }
        // Inside a multi-line reply: it ends with its code followed by a blank.
        if (line.startsWith(pendingCode) && (line.size() == 3 || line[3] == ' ')) {
            pendingLines.append(text);
            const QString whole = pendingLines.join(u' ');
            pendingLines.clear();
            finishReply(whole, pendingCode);
            return;
        }
        if (pendingLines.size() < maxReplyLines) {
            pendingLines.append(text);
        }
    }

    void finishReply(const QString& text, const QByteArray& code) {
        lastReply = text;
        callReply = text;
        callCode = code.toInt();
    }

    static size_t onReplyLine(char* data, size_t size, size_t count, void* user) {
        auto* session = static_cast<Session*>(user);
        session->takeReplyLine(QByteArray(data, static_cast<qsizetype>(size * count)));
        return size * count;
    }

    static size_t onRead(char* buffer, size_t size, size_t count, void* user) {
        auto* session = static_cast<Session*>(user);
        try {
            if (!session->transferStarted) {
                // curl asks for the first bytes once the server has accepted the file.
                session->transferStarted = true;
                if (session->observer) {
                    session->observer->transferBegin(session->sourceSize);
                }
            }
            const qint64 read = session->source->read(buffer, static_cast<qint64>(size * count));
            if (read < 0) {
                session->localError = u"Erro ao ler o arquivo \"%1\": %2"_s.arg(
                    session->source->fileName(), systemReason(session->source->errorString()));
                return CURL_READFUNC_ABORT;
            }
            return static_cast<size_t>(read);
        } catch (const std::exception& e) {
            session->localError = messageOf(e);
            return CURL_READFUNC_ABORT;
        }
    }

    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t sent) {
        auto* session = static_cast<Session*>(user);
        if (!session->observer) {
            return 0;
        }
        try {
            if (session->transferStarted) {
                const qint64 now = std::min<qint64>(sent, session->sourceSize);
                if (now != session->reported) {
                    session->reported = now;
                    session->observer->transferProgress(now);
                }
            }
            return 0;
        } catch (const std::exception& e) {
            session->localError = messageOf(e);
            return 1; // ends the call
        }
    }
};

FtpClient::FtpClient() {
    initialiseCurlOnce();
}

FtpClient::~FtpClient() {
    disconnect();
}

FtpClient::FtpClient(FtpClient&& other) noexcept = default;
FtpClient& FtpClient::operator=(FtpClient&& other) noexcept = default;

void FtpClient::setHost(const QString& host) {
    host_ = host;
}

void FtpClient::setPort(quint16 port) {
    port_ = port;
}

void FtpClient::setUserName(const QString& userName) {
    userName_ = userName;
}

void FtpClient::setPassword(const QString& password) {
    password_ = password;
}

void FtpClient::setTimeout(int milliseconds) {
    timeoutMs_ = std::max(1, milliseconds);
}

void FtpClient::setTransferObserver(FtpTransferObserver* observer) {
    observer_ = observer;
}

QString FtpClient::lastReply() const {
    return session_ ? session_->lastReply : QString();
}

namespace {

// curl takes the reply and transfer limits in whole seconds.
long wholeSeconds(int milliseconds) {
    return std::max(1L, static_cast<long>((milliseconds + 999) / 1000));
}

// The part of every URL before the path: "ftp://host:port/".
QByteArray serverUrl(const QString& host, quint16 port) {
    return "ftp://" + host.toUtf8() + ':' + QByteArray::number(port) + '/';
}

} // namespace

FtpClient::Session& FtpClient::prepare() {
    refuseLineBreaks(host_, u"O nome do servidor"_s);
    refuseLineBreaks(userName_, u"O nome do usuário"_s);
    refuseLineBreaks(password_, u"A senha"_s);
    if (!session_) {
        session_ = std::make_unique<Session>();
    }
    Session& s = *session_;
    s.host = host_;
    CURL* h = s.handle.get();
    // Every option back to its default; the connection itself stays open.
    curl_easy_reset(h);
    const long seconds = wholeSeconds(timeoutMs_);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs_));
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, seconds);
    curl_easy_setopt(h, CURLOPT_USERNAME, userName_.toUtf8().constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, password_.toUtf8().constData());
    // Passive data connections with PASV (IPv4), to the address of the control
    // connection whatever address the server's reply names (servers behind NAT).
    curl_easy_setopt(h, CURLOPT_FTP_USE_EPSV, 0L);
    curl_easy_setopt(h, CURLOPT_FTP_SKIP_PASV_IP, 1L);
    // Paths go to the server whole in one command, never as a walk of CWDs.
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &Session::onReplyLine);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &s);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Session::onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &s);

    s.pendingLines.clear();
    s.callReply.clear();
    s.callCode = 0;
    s.observer = observer_;
    s.source = nullptr;
    s.transferStarted = false;
    s.reported = -1;
    s.localError.clear();
    return s;
}

void FtpClient::perform(Session& s) {
    CURLM* multi = s.multi.get();
    CURL* h = s.handle.get();
    if (curl_multi_add_handle(multi, h) != CURLM_OK) {
        throw Error(u"Não foi possível iniciar a chamada da biblioteca curl"_s);
    }
    CURLcode result = CURLE_OK;
    {
        struct Detach {
            Session& s;
            CURLM* multi;
            CURL* h;
            ~Detach() {
                // Asked before the easy handle leaves: afterwards it no longer sees the
                // connection that the multi handle keeps.
                curl_socket_t socket = CURL_SOCKET_BAD;
                s.connectionOpen =
                    curl_easy_getinfo(h, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK &&
                    socket != CURL_SOCKET_BAD;
                curl_multi_remove_handle(multi, h);
            }
        } detach{s, multi, h};
        // Our own loop instead of curl_easy_perform: curl 7.88 may overlook the data
        // connection of a passive transfer and sleep a whole second before it goes on;
        // short polls bound that, and give a waiting window its turns.
        int running = 1;
        while (running) {
            CURLMcode code = curl_multi_perform(multi, &running);
            if (code == CURLM_OK && running) {
                code = curl_multi_poll(multi, nullptr, 0, pollIntervalMs, nullptr);
            }
            if (code != CURLM_OK) {
                throw Error(u"Erro %1 da biblioteca curl"_s.arg(static_cast<int>(code)));
            }
            if (running && !s.transferStarted && s.observer) {
                s.observer->waiting();
            }
        }
        int left = 0;
        while (const CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == h) {
                result = message->data.result;
            }
        }
    }
    if (result == CURLE_OK) {
        return;
    }
    if (!s.localError.isEmpty()) {
        throw Error(s.localError);
    }
    if (s.callCode >= 400) {
        throw Error(s.callReply);
    }
    throw Error(curlReason(result, s.host));
}

void FtpClient::connect() {
    disconnect();
    Session& s = prepare();
    CURL* h = s.handle.get();
    curl_easy_setopt(h, CURLOPT_URL, serverUrl(host_, port_).constData());
    // Connect and log in, nothing more.
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    perform(s);
    s.loggedIn = true;
}

bool FtpClient::isConnected() const {
    if (!session_ || !session_->loggedIn) {
        return false;
    }
    return session_->connectionOpen;
}

void FtpClient::disconnect() noexcept {
    if (!session_) {
        return;
    }
    // Cleaning the handle up sends QUIT on a sound connection, within the reply time-out
    // still set on it, and closes it.
    session_.reset();
}

void FtpClient::command(const QString& line) {
    refuseLineBreaks(line, u"O comando"_s);
    Session& s = prepare();
    CURL* h = s.handle.get();
    // "*": curl goes on when the server refuses, so that the connection stays open; the
    // reply is judged here instead.
    const QByteArray quoted = '*' + line.toUtf8();
    const CurlList commands(curl_slist_append(nullptr, quoted.constData()));
    curl_easy_setopt(h, CURLOPT_URL, serverUrl(host_, port_).constData());
    curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(h, CURLOPT_QUOTE, commands.get());
    // The handle must not keep the list past this call, whatever happens.
    struct ForgetCommands {
        CURL* h;
        ~ForgetCommands() { curl_easy_setopt(h, CURLOPT_QUOTE, nullptr); }
    } forgetCommands{h};
    perform(s);
    s.loggedIn = true;
    if (s.callCode == 0) {
        throw Error(u"O servidor não respondeu a %1"_s.arg(line.section(u' ', 0, 0)));
    }
    if (s.callCode >= 400) {
        throw Error(s.callReply);
    }
}

void FtpClient::makeDir(const QString& path) {
    command(u"MKD "_s + path);
}

void FtpClient::deleteFile(const QString& path) {
    command(u"DELE "_s + path);
}

void FtpClient::rename(const QString& from, const QString& to) {
    refuseLineBreaks(to, u"O nome remoto"_s);
    command(u"RNFR "_s + from);
    command(u"RNTO "_s + to);
}

void FtpClient::put(const QString& localPath, const QString& remotePath) {
    refuseLineBreaks(remotePath, u"O nome remoto"_s);
    QFile source(localPath);
    if (!source.open(QIODevice::ReadOnly)) {
        throw Error(u"Não foi possível abrir o arquivo \"%1\". %2"_s.arg(
            localPath, systemReason(source.errorString())));
    }
    Session& s = prepare();
    CURL* h = s.handle.get();
    s.source = &source;
    s.sourceSize = source.size();
    const long seconds = wholeSeconds(timeoutMs_);
    const QByteArray url = serverUrl(host_, port_) + QUrl::toPercentEncoding(remotePath);
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, &Session::onRead);
    curl_easy_setopt(h, CURLOPT_READDATA, &s);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(s.sourceSize));
    curl_easy_setopt(h, CURLOPT_UPLOAD_BUFFERSIZE, uploadBufferBytes);
    // A server that takes no byte for the whole time-out has stalled.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, seconds);

    struct EndOfTransfer {
        Session& s;
        ~EndOfTransfer() {
            s.source = nullptr;
            if (s.transferStarted && s.observer) {
                s.observer->transferEnd();
            }
        }
    } endOfTransfer{s};
    perform(s);
    s.loggedIn = true;
}
