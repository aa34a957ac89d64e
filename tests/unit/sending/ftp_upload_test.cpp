// The FTP upload without its window, against a real FTP server on 127.0.0.1: what arrives
// on the server, "RET.TXT", the log and what the window is told.
#include "platform/text/windows1252.h"
#include "sending/ftp_upload.h"
#include "support/ftp_peer.h"
#include "support/run_folders.h"

#include "support/qstring_printer.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>

using namespace Qt::StringLiterals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Everything the upload asks of its window, in order.
struct RecordingView : FtpUploadView {
    int maximum = -1;
    QList<int> positions;
    bool progressShown = false;
    QString status;
    QColor color;
    QString message;
    int closed = 0;
    int ended = 0;
    int pumps = 0;
    // "RET.TXT" as it was the first time the window got its turn (the upload running).
    QByteArray retWhileRunning;
    QString retPath;

    void setProgressMaximum(int value) override { maximum = value; }
    void setProgressPosition(int value) override { positions << value; }
    void showProgress() override { progressShown = true; }
    void showOutcome(const QString& s, const QColor& c, const QString& m) override {
        status = s;
        color = c;
        message = m;
    }
    void processEvents() override {
        if (pumps++ == 0) {
            QFile file(retPath);
            retWhileRunning = file.open(QIODevice::ReadOnly) ? file.readAll() : "<missing>";
        }
    }
    void closeWindow() override { ++closed; }
    void endProgram() override { ++ended; }
};

// The vendor's server holds the folder of the clients' folders.
const QString clientsFolder = u"/www/ftpclientes"_s;

QByteArray md5Hex(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper();
}

} // namespace

class FtpUploadTest : public ::testing::Test {
protected:
    void SetUp() override { view_.retPath = bin_.file(u"RET.TXT"_s); }

    FtpServerSettings serverAt(const FtpPeer& peer) const {
        return {.host = u"127.0.0.1"_s,
                .fallbackHost = u"127.0.0.1"_s,
                .port = peer.port(),
                .timeoutMs = 10000};
    }
    void run(const QStringList& arguments, const FtpServerSettings& server) {
        FtpUpload upload(arguments, view_, server);
        upload.run();
    }
    QString writeWork(const QString& relative, const QByteArray& bytes) const {
        return work_.write(relative, bytes);
    }
    QByteArray binBytes(const QString& name) const { return bin_.read(name); }
    bool binHas(const QString& name) const { return QFile::exists(bin_.file(name)); }
    void writeRet(const QByteArray& bytes) const { bin_.write(u"RET.TXT"_s, bytes); }
    // The log's lines without the date-time in front (empty lines stay empty).
    QStringList logTexts() const {
        QFile file(work_.file(u"logFtp.txt"_s));
        if (!file.open(QIODevice::ReadOnly)) {
            return {u"<no log>"_s};
        }
        const QString date = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
        const QRegularExpression stamp(u"^"_s + QRegularExpression::escape(date) +
                                       u" [0-9:]+( [AP]M)? "_s);
        QStringList lines = windows1252::decode(file.readAll()).split(u"\r\n"_s);
        lines.removeLast(); // after the last line end
        for (QString& line : lines) {
            line.remove(stamp);
        }
        return lines;
    }

    RunFolders folders_;
    const TempFolder& bin_ = folders_.bin;
    const TempFolder& work_ = folders_.work;
    RecordingView view_;
};

// The single-file upload: the file and its companion arrive, the companion goes locally,
// "RET.TXT" goes from the waiting line to "OK", the log tells each step, and the bar
// follows the companion, then the file, and is full at the end of each.
TEST_F(FtpUploadTest, SingleFileUploadSendsTheFileAndItsCompanion) {
    FtpPeer peer({.folders = {clientsFolder}});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    const QByteArray data = QByteArray(200'000, 'd') + "\r\nfim";
    writeWork(u"dados/backup.zip"_s, data);

    run({u"FTP"_s, u".\\dados\\backup.zip"_s, u"FILE"_s, u" 123 "_s, u"Backup"_s}, serverAt(peer));

    const QString base = u"/www/ftpclientes/ 123 "_s; // the tax number with its blanks
    EXPECT_EQ(peer.readRemote(base + u"/backup.zip"_s), data);
    EXPECT_EQ(peer.readRemote(base + u"/backup.md5"_s), md5Hex(data) + "\r\n");
    EXPECT_THAT(peer.remoteNames(base), ElementsAre(u"backup.md5"_s, u"backup.zip"_s));
    EXPECT_FALSE(binHas(u"backup.md5"_s));
    EXPECT_THAT(QString::fromLatin1(view_.retWhileRunning).toStdString(),
                StartsWith("AGUARDE Backup "));
    EXPECT_EQ(binBytes(u"RET.TXT"_s), "OK\r\n");
    const QStringList log = logTexts();
    ASSERT_EQ(log.size(), 9);
    EXPECT_THAT(log.mid(0, 8), ElementsAre(u""_s, u"Incio: ------"_s, u"Gerando md5"_s,
                                           u"Conectando a 127.0.0.1"_s, u"Conectado"_s,
                                           u"Tentando criar diretorio"_s, u"Enviando o arquivo."_s,
                                           u"Enviado com sucesso"_s));
    EXPECT_THAT(log[8].toStdString(), StartsWith("Fim: "));

    EXPECT_EQ(view_.status, u"Pronto!"_s);
    EXPECT_EQ(view_.color, QColor(0, 128, 0));
    EXPECT_EQ(view_.message, u"Arquivo enviado com sucesso."_s);
    EXPECT_EQ(view_.closed, 1);
    EXPECT_TRUE(view_.progressShown);
    EXPECT_EQ(view_.maximum, data.size());
    // Companion (34 bytes), full; then the file, full.
    ASSERT_GE(view_.positions.size(), 4);
    EXPECT_EQ(view_.positions.first(), 34);
    EXPECT_EQ(view_.positions[1], data.size());
    EXPECT_EQ(view_.positions.last(), data.size());
    EXPECT_EQ(peer.commands(u"connect"_s).size(), 1);
}

namespace {

const QStringList numberedNames = [] {
    QStringList names;
    for (int i = 0; i <= 9; ++i) {
        names << u"matriz.00%1"_s.arg(i) << u"matriz.00%1.txt"_s.arg(i);
    }
    return names;
}();

} // namespace

// The matriz upload into an empty folder: every delete and the renames of the old
// generation fail quietly, the temporary names become matriz.rar / matriz.txt, and the
// local "matriz.txt" stays. A lower-case "file" is a temporary name like any other.
TEST_F(FtpUploadTest, MatrizUploadIntoAnEmptyFolder) {
    FtpPeer peer({.folders = {clientsFolder}});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    const QByteArray data = "RAR new generation";
    writeWork(u"matriz.rar"_s, data);

    run({u"FTP"_s, u"matriz.rar"_s, u"file"_s, u"55"_s, u"Matriz"_s, u"   "_s}, serverAt(peer));

    const QString base = u"/www/ftpclientes/55"_s;
    EXPECT_THAT(peer.remoteNames(base), ElementsAre(u"matriz.rar"_s, u"matriz.txt"_s));
    EXPECT_EQ(peer.readRemote(base + u"/matriz.rar"_s), data);
    EXPECT_EQ(peer.readRemote(base + u"/matriz.txt"_s), md5Hex(data) + "\r\n");
    EXPECT_EQ(binBytes(u"matriz.txt"_s), md5Hex(data) + "\r\n");
    EXPECT_EQ(binBytes(u"RET.TXT"_s), "OK\r\n");
    EXPECT_THAT(peer.commands(u"STOR"_s),
                ElementsAre(u"STOR "_s + base + u"/file"_s, u"STOR "_s + base + u"/file.txt"_s));
    EXPECT_EQ(peer.commands(u"DELE"_s).size(), 22);
    EXPECT_EQ(peer.commands(u"connect"_s).size(), 1);
    const QStringList log = logTexts();
    EXPECT_THAT(log.mid(5, 9),
                ElementsAre(u"Tentando criar diretorio"_s, u"Enviando o arquivo Temporario."_s,
                            u"Enviando o arquivo TXT Temporario."_s,
                            u"Renomeando o arquivo Original para OLD."_s,
                            u"Enviando o arquivo TXT original Temporario."_s,
                            u"Renomeando o arquivo Temporario para Original."_s,
                            u"Enviando o arquivo TXT Temporario para original."_s,
                            u"Enviado com sucesso"_s, log.value(13)));
}

// Into a folder that holds a generation, an older one and matriz.000 to matriz.009 with
// their digests: the numbered names go, the current generation becomes the .old one.
TEST_F(FtpUploadTest, MatrizUploadRotatesTheOldGeneration) {
    FtpPeer peer({.folders = {clientsFolder}});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    const QString base = u"/www/ftpclientes/77"_s;
    peer.writeRemote(base + u"/matriz.rar"_s, "current");
    peer.writeRemote(base + u"/matriz.txt"_s, "current digest");
    peer.writeRemote(base + u"/matriz.old"_s, "older");
    peer.writeRemote(base + u"/matriz.txt.old"_s, "older digest");
    for (const QString& name : numberedNames) {
        peer.writeRemote(base + u'/' + name, "numbered");
    }
    peer.writeRemote(base + u"/other.zip"_s, "not ours");
    const QByteArray data = "RAR newest";
    writeWork(u"m.rar"_s, data);

    run({u"FTP"_s, u"m.rar"_s, u"tmp.rar"_s, u"77"_s, u"Matriz"_s}, serverAt(peer));

    EXPECT_EQ(binBytes(u"RET.TXT"_s), "OK\r\n");
    EXPECT_THAT(peer.remoteNames(base),
                ElementsAre(u"matriz.old"_s, u"matriz.rar"_s, u"matriz.txt"_s, u"matriz.txt.old"_s,
                            u"other.zip"_s));
    EXPECT_EQ(peer.readRemote(base + u"/matriz.rar"_s), data);
    EXPECT_EQ(peer.readRemote(base + u"/matriz.txt"_s), md5Hex(data) + "\r\n");
    EXPECT_EQ(peer.readRemote(base + u"/matriz.old"_s), "current");
    EXPECT_EQ(peer.readRemote(base + u"/matriz.txt.old"_s), "current digest");
    EXPECT_EQ(logTexts().value(6), u"Diretorio existente."_s);
}

// The server refuses the files: the failure's reply reaches "RET.TXT" and the log, the
// window shows the error, and the single-file companion stays for the next try.
TEST_F(FtpUploadTest, RefusedUploadIsReportedWithTheServersReply) {
    FtpPeer peer({.readOnly = true, .folders = {clientsFolder}});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    writeWork(u"backup.zip"_s, "data");

    run({u"FTP"_s, u"backup.zip"_s, u"FILE"_s, u"123"_s, u"Backup"_s}, serverAt(peer));

    EXPECT_EQ(binBytes(u"RET.TXT"_s), "ERRO: 550 Not enough privileges.\r\n");
    const QStringList log = logTexts();
    ASSERT_EQ(log.size(), 10);
    EXPECT_EQ(log[5], u"Tentando criar diretorio"_s);
    EXPECT_EQ(log[6], u"Diretorio existente."_s);
    EXPECT_EQ(log[8], u"Erro ao enviar o arquivo: 550 Not enough privileges."_s);
    EXPECT_THAT(log[9].toStdString(), StartsWith("Fim: "));
    EXPECT_EQ(view_.status, u"Erro!"_s);
    EXPECT_EQ(view_.color, QColor(255, 0, 0));
    EXPECT_EQ(view_.message, u"Erro ao enviar o arquivo"_s);
    EXPECT_EQ(view_.closed, 1);
    EXPECT_TRUE(binHas(u"backup.md5"_s));
}

// Nothing listens on 127.0.0.2 or 127.0.0.3 (the peer is bound to 127.0.0.1).
TEST_F(FtpUploadTest, FallbackAddressIsTriedWhenTheHostFails) {
    FtpPeer peer({.folders = {clientsFolder}});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    writeWork(u"backup.zip"_s, "data");
    FtpServerSettings server = serverAt(peer);
    server.host = u"127.0.0.2"_s;

    run({u"FTP"_s, u"backup.zip"_s, u"FILE"_s, u"123"_s, u"Backup"_s}, server);

    EXPECT_EQ(binBytes(u"RET.TXT"_s), "OK\r\n");
    EXPECT_THAT(logTexts().mid(3, 4),
                ElementsAre(u"Conectando a 127.0.0.2"_s, u"Falha ao conectar em 127.0.0.2"_s,
                            u"Conectando a 127.0.0.1"_s, u"Conectado"_s));
    EXPECT_EQ(peer.readRemote(u"/www/ftpclientes/123/backup.zip"_s), "data");
}

TEST_F(FtpUploadTest, BothAddressesFailingIsAConnectionFailure) {
    FtpPeer peer({.folders = {clientsFolder}});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    writeWork(u"backup.zip"_s, "data");
    FtpServerSettings server = serverAt(peer);
    server.host = u"127.0.0.2"_s;
    server.fallbackHost = u"127.0.0.3"_s;

    run({u"FTP"_s, u"backup.zip"_s, u"FILE"_s, u"123"_s, u"Backup"_s}, server);

    const QString ret = QString::fromLatin1(binBytes(u"RET.TXT"_s));
    EXPECT_THAT(ret.toStdString(), StartsWith("ERRO: "));
    EXPECT_THAT(ret.toStdString(), HasSubstr("127.0.0.3"));
    const QStringList log = logTexts();
    ASSERT_EQ(log.size(), 8);
    EXPECT_EQ(log[6], u"Erro ao conectar: "_s + ret.mid(6).chopped(2));
    EXPECT_EQ(view_.status, u"Erro!"_s);
    EXPECT_EQ(view_.closed, 1);
}

// A server that accepts the connection and never answers: both attempts give up after the
// time-out and the run ends with an error.
TEST_F(FtpUploadTest, SilentServerEndsWithAnErrorInBoundedTime) {
    FtpPeer peer({.silent = true});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    writeWork(u"backup.zip"_s, "data");
    FtpServerSettings server = serverAt(peer);
    server.timeoutMs = 1000;
    QElapsedTimer clock;
    clock.start();

    run({u"FTP"_s, u"backup.zip"_s, u"FILE"_s, u"123"_s, u"Backup"_s}, server);

    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_THAT(QString::fromLatin1(binBytes(u"RET.TXT"_s)).toStdString(), StartsWith("ERRO: "));
    EXPECT_THAT(logTexts(), Contains(u"Falha ao conectar em 127.0.0.1"_s));
    EXPECT_EQ(view_.closed, 1);
}

// Argument 6: blank selects the built-in password; any other value is used as it is,
// blanks included.
TEST_F(FtpUploadTest, PasswordArgument) {
    const struct {
        const char16_t* serverPassword;
        const char16_t* argument;
        const char* ret;
    } cases[] = {
        {u"270k48", u" \t ", "OK\r\n"},
        {u" s3nha ", u" s3nha ", "OK\r\n"},
        {u"270k48", u"errada", "ERRO: 530 Authentication failed.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.argument).toStdString());
        FtpPeer peer(
            {.password = QString::fromUtf16(c.serverPassword), .folders = {clientsFolder}});
        ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
        writeWork(u"backup.zip"_s, "data");
        QFile::remove(bin_.file(u"RET.TXT"_s));
        run({u"FTP"_s, u"backup.zip"_s, u"FILE"_s, u"123"_s, u"B"_s,
             QString::fromUtf16(c.argument)},
            serverAt(peer));
        EXPECT_EQ(binBytes(u"RET.TXT"_s), c.ret);
    }
}

// The busy test reads only the first seven characters of the first line, exactly.
TEST_F(FtpUploadTest, OnlyAWaitingLineMakesTheUploadEndAtOnce) {
    const struct {
        QByteArray ret;
        bool busy;
    } cases[] = {
        {"AGUARDE ENVIANDO EMAIL...\r\n", true},
        {"AGUARDE", true},
        {"Aguarde x\r\n", false},
        {"OK\r\nAGUARDE\r\n", false},
        {"", false},
        {" AGUARDE\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ret.toStdString());
        view_ = RecordingView{};
        view_.retPath = bin_.file(u"RET.TXT"_s);
        writeRet(c.ret);
        QFile::remove(work_.file(u"logFtp.txt"_s));
        // A missing local file makes a run that goes on end quickly.
        run({u"FTP"_s, u"missing.zip"_s, u"FILE"_s, u"123"_s, u"B"_s}, {});
        if (c.busy) {
            EXPECT_EQ(binBytes(u"RET.TXT"_s), c.ret);
            EXPECT_FALSE(QFile::exists(work_.file(u"logFtp.txt"_s)));
            EXPECT_EQ(view_.ended, 1);
            EXPECT_EQ(view_.closed, 0);
        } else {
            EXPECT_EQ(binBytes(u"RET.TXT"_s),
                      "ERRO: O ARQUIVO INDICADO (missing.zip) N\xC3O EXISTE!\r\n");
            EXPECT_EQ(view_.ended, 0);
            EXPECT_EQ(view_.closed, 1);
        }
    }
}

// The checks before any connection, in their order; the labels stay as they were.
TEST_F(FtpUploadTest, MissingFileIsReportedBeforeABlankTaxNumber) {
    writeWork(u"backup.zip"_s, "data");
    const struct {
        QStringList arguments;
        const char* ret;
        const char16_t* log;
    } cases[] = {
        {{u"FTP"_s, u"nada.zip"_s, u"FILE"_s, u" "_s},
         "ERRO: O ARQUIVO INDICADO (nada.zip) N\xC3O EXISTE!\r\n",
         u"erro: Arquivo nao existe -> nada.zip"},
        {{u"FTP"_s, u"dados"_s, u"FILE"_s, u"1"_s},
         "ERRO: O ARQUIVO INDICADO (dados) N\xC3O EXISTE!\r\n",
         u"erro: Arquivo nao existe -> dados"}, // a folder is no file
        {{u"FTP"_s, u"backup.zip"_s, u"FILE"_s, u" \t"_s},
         "ERRO: O PARAMETRO DE CNPJ ESTA VAZIO\r\n",
         u"erro: Cnpj vazio"},
    };
    QDir(work_.path()).mkdir(u"dados"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ret);
        QFile::remove(work_.file(u"logFtp.txt"_s));
        run(c.arguments, {});
        EXPECT_EQ(binBytes(u"RET.TXT"_s), c.ret);
        EXPECT_THAT(logTexts(), ElementsAre(u""_s, u"Incio: ------"_s, QString::fromUtf16(c.log)));
        EXPECT_TRUE(view_.status.isEmpty());
        EXPECT_FALSE(binHas(u"backup.md5"_s));
    }
}

// A local file that another program holds locked cannot be digested: the caller gets an
// error line instead of a waiting line that would block every later upload, and the run
// ends.
TEST_F(FtpUploadTest, FailureBeforeConnectingEndsWithAnErrorLine) {
    const QString path = writeWork(u"backup.zip"_s, "data");
    QFile holder(path);
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);

    run({u"FTP"_s, u"backup.zip"_s, u"FILE"_s, u"123"_s, u"B"_s}, {});

    const std::string ret = QString::fromLatin1(binBytes(u"RET.TXT"_s)).toStdString();
    EXPECT_THAT(ret, StartsWith("ERRO: Não foi possível abrir o arquivo"));
    EXPECT_THAT(ret, HasSubstr("backup.zip"));
    EXPECT_THAT(logTexts().value(3).toStdString(), StartsWith("Erro ao enviar o arquivo: "));
    EXPECT_EQ(view_.status, u"Erro!"_s);
    EXPECT_EQ(view_.closed, 1);
}

// An empty temporary name leaves no file name to send to: the upload fails.
TEST_F(FtpUploadTest, EmptyTemporaryNameFailsTheMatrizUpload) {
    FtpPeer peer({.folders = {clientsFolder}});
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    writeWork(u"matriz.rar"_s, "data");

    run({u"FTP"_s, u"matriz.rar"_s, u""_s, u"9"_s, u"M"_s}, serverAt(peer));

    EXPECT_THAT(QString::fromLatin1(binBytes(u"RET.TXT"_s)).toStdString(), StartsWith("ERRO: "));
    EXPECT_THAT(peer.remoteNames(u"/www/ftpclientes/9"_s), ElementsAre());
    EXPECT_EQ(binBytes(u"matriz.txt"_s), md5Hex("data") + "\r\n");
}
