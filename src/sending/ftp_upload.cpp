#include "sending/ftp_upload.h"

#include "platform/system/error.h"
#include "platform/system/event_guard.h"
#include "platform/system/folders.h"
#include "platform/system/windows_path.h"
#include "platform/text/text_file.h"
#include "platform/text/text_rules.h"
#include "routines/date_time_text.h"
#include "routines/file_routines.h"
#include "routines/status_files.h"
#include "sending/ftp_routines.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The vendor's server: its host name and its numeric address. Both are names reserved for
// documentation (RFC 2606, RFC 5737) until the vendor's own are filled in here, so that no
// backup can reach a stranger's server; VUZUVEVA_FTP_HOST / VUZUVEVA_FTP_FALLBACK point the
// upload at the real one (FtpServerSettings).
constexpr char16_t serverHost[] = u"ftp.tavrin.example";
constexpr char16_t serverAddress[] = u"192.0.2.10";
constexpr char16_t userName[] = u"tavrin";
constexpr char16_t builtInPassword[] = u"270k48";

const QColor green(0x00, 0x80, 0x00);
const QColor red(0xFF, 0x00, 0x00);

// The first line of a text file as a reader that stops at CR, LF or CR LF sees it.
QString firstLineOf(const QString& path) {
    const QString text = text_file::read(path);
    const qsizetype end = text.indexOf(QRegularExpression(u"[\r\n]"_s));
    return end < 0 ? text : text.left(end);
}

} // namespace

FtpServerSettings FtpServerSettings::fromEnvironment() {
    FtpServerSettings settings;
    settings.host = QString::fromUtf16(serverHost);
    settings.fallbackHost = QString::fromUtf16(serverAddress);
    if (const QString host = qEnvironmentVariable("VUZUVEVA_FTP_HOST"); !host.isEmpty()) {
        settings.host = host;
    }
    if (const QString fallback = qEnvironmentVariable("VUZUVEVA_FTP_FALLBACK");
        !fallback.isEmpty()) {
        settings.fallbackHost = fallback;
    }
    bool ok = false;
    const uint port = qEnvironmentVariable("VUZUVEVA_FTP_PORT").toUInt(&ok);
    if (ok && port >= 1 && port <= 65535) {
        settings.port = static_cast<quint16>(port);
    }
    return settings;
}

FtpUpload::FtpUpload(QStringList arguments, FtpUploadView& view, FtpServerSettings server)
    : arguments_(std::move(arguments)), view_(view), server_(std::move(server)) {}

void FtpUpload::run() noexcept {
    guardEvent([this] { upload(); });
    if (!ended_) {
        // Something failed that could not be reported in "RET.TXT": the error box has
        // shown it. Nobody may be there to close the window at night, so it closes now.
        close();
    }
}

void FtpUpload::close() {
    ended_ = true;
    view_.closeWindow();
}

void FtpUpload::upload() {
    ftpArquivo = arguments_.value(1);
    ftpNomeRemoto = arguments_.value(2);
    ftpCnpj = arguments_.value(3);
    ftpRotulo = arguments_.value(4);
    ftpSenha = arguments_.value(5);

    // Busy test: a waiting line in "RET.TXT" belongs to a send or an upload still at work.
    ftpOcupado = false;
    const QString ret = folders::executable() + u"RET.TXT"_s;
    if (QFileInfo::exists(ret)) {
        ftpOcupado = firstLineOf(ret).left(7) == u"AGUARDE"_s;
    } else {
        gravarRetorno(u"AGUARDE "_s + ftpRotulo + u' ' + dateTimeText());
    }
    if (ftpOcupado) {
        ended_ = true;
        view_.endProgram();
        return;
    }

    try {
        prepare();
    } catch (const std::exception& e) {
        failBeforeConnecting(messageOf(e));
        return;
    }
    if (!ended_) {
        connectAndSend();
    }
}

void FtpUpload::prepare() {
    gravarLogFtp(QString());
    gravarLogFtp(u"Incio: ------"_s);

    localFile_ = resolveWindowsPath(ftpArquivo);
    if (!QFileInfo(localFile_).isFile()) {
        gravarRetorno(u"ERRO: O ARQUIVO INDICADO ("_s + ftpArquivo + u") NÃO EXISTE!"_s);
        gravarLogFtp(u"erro: Arquivo nao existe -> "_s + ftpArquivo);
        close();
        return;
    }
    if (text::isBlank(ftpCnpj)) {
        gravarRetorno(u"ERRO: O PARAMETRO DE CNPJ ESTA VAZIO"_s);
        gravarLogFtp(u"erro: Cnpj vazio"_s);
        close();
        return;
    }

    gravarLogFtp(u"Gerando md5"_s);
    const QString digest = gerarMd5(localFile_);
    gravarArquivoMd5(digest, ftpNomeRemoto == u"FILE"_s ? windowsFileName(ftpArquivo) : QString());

    scale_ = ProgressScale(std::llround(tamanhoArquivo(localFile_, u"b"_s)));
    view_.setProgressMaximum(scale_.maximum());
    view_.showProgress();
    view_.processEvents();

    if (idftp1_.isConnected()) {
        idftp1_.disconnect();
    }
    idftp1_.setHost(server_.host);
    idftp1_.setPort(server_.port);
    idftp1_.setUserName(QString::fromUtf16(userName));
    idftp1_.setPassword(text::isBlank(ftpSenha) ? QString::fromUtf16(builtInPassword) : ftpSenha);
    idftp1_.setTimeout(server_.timeoutMs);
    idftp1_.setTransferObserver(this);
}

void FtpUpload::failBeforeConnecting(const QString& message) {
    // The status line first: the caller must never be left with the waiting line. The
    // log may be the very thing that failed, so its lines are only tried.
    view_.showOutcome(u"Erro!"_s, red, u"Erro ao enviar o arquivo"_s);
    gravarRetorno(u"ERRO: "_s + message);
    try {
        gravarLogFtp(u"Erro ao enviar o arquivo: "_s + message);
        gravarLogFtp(u"Fim: "_s + dateTimeText());
    } catch (const std::exception&) {
    }
    close();
}

void FtpUpload::fail(const QString& logPrefix, const QString& message) {
    view_.showOutcome(u"Erro!"_s, red, u"Erro ao enviar o arquivo"_s);
    gravarRetorno(u"ERRO: "_s + message);
    gravarLogFtp(logPrefix + message);
    gravarLogFtp(u"Fim: "_s + dateTimeText());
    close();
}

void FtpUpload::connectAndSend() {
    try {
        connectToServer();
        if (!idftp1_.isConnected()) {
            // The login went through but the connection is gone: nothing can be sent, and
            // the caller must not keep the waiting line.
            throw Error(u"A conexão com o servidor FTP foi fechada logo após o login"_s);
        }
        try {
            send();
        } catch (const std::exception& e) {
            fail(u"Erro ao enviar o arquivo: "_s, messageOf(e));
        }
    } catch (const std::exception& e) {
        fail(u"Erro ao conectar: "_s, messageOf(e));
    }
}

void FtpUpload::connectToServer() {
    gravarLogFtp(u"Conectando a "_s + server_.host);
    try {
        idftp1_.connect();
    } catch (const std::exception&) {
        gravarLogFtp(u"Falha ao conectar em "_s + server_.host);
        gravarLogFtp(u"Conectando a "_s + server_.fallbackHost);
        idftp1_.setHost(server_.fallbackHost);
        idftp1_.connect();
    }
    gravarLogFtp(u"Conectado"_s);
}

void FtpUpload::send() {
    const QString base = u"/www/ftpclientes/"_s + ftpCnpj;
    try {
        gravarLogFtp(u"Tentando criar diretorio"_s);
        idftp1_.makeDir(base);
    } catch (const std::exception&) {
        gravarLogFtp(u"Diretorio existente."_s);
    }

    if (ftpNomeRemoto == u"FILE"_s) {
        sendSingleFile(base);
    } else {
        sendMatriz(base);
    }

    view_.showOutcome(u"Pronto!"_s, green, u"Arquivo enviado com sucesso."_s);
    gravarLogFtp(u"Enviado com sucesso"_s);
    gravarLogFtp(u"Fim: "_s + dateTimeText());
    gravarRetorno(u"OK"_s);
    close();
}

void FtpUpload::sendSingleFile(const QString& base) {
    const QString fileName = windowsFileName(ftpArquivo);
    const QString companion = digestFilePath(fileName);
    gravarLogFtp(u"Enviando o arquivo."_s);
    idftp1_.put(companion, base + u'/' + QFileInfo(companion).fileName());
    idftp1_.put(localFile_, base + u'/' + fileName);
    QFile::remove(companion);
}

namespace {

// A step of the matriz rotation whose failure, its log line included, ends only that step.
template <typename Step> void tryStep(Step step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

} // namespace

void FtpUpload::sendMatriz(const QString& base) {
    const QString temporary = base + u'/' + ftpNomeRemoto;
    for (int i = 0; i <= 9; ++i) {
        const QString numbered = base + u"/matriz.00"_s + QString::number(i);
        tryStep([&] { idftp1_.deleteFile(numbered); });
        tryStep([&] { idftp1_.deleteFile(numbered + u".txt"_s); });
    }
    gravarLogFtp(u"Enviando o arquivo Temporario."_s);
    idftp1_.put(localFile_, temporary);
    gravarLogFtp(u"Enviando o arquivo TXT Temporario."_s);
    idftp1_.put(digestFilePath(QString()), temporary + u".txt"_s);

    tryStep([&] { idftp1_.deleteFile(base + u"/matriz.old"_s); });
    tryStep([&] { idftp1_.deleteFile(base + u"/matriz.txt.old"_s); });
    tryStep([&] {
        gravarLogFtp(u"Renomeando o arquivo Original para OLD."_s);
        idftp1_.rename(base + u"/matriz.rar"_s, base + u"/matriz.old"_s);
    });
    tryStep([&] {
        gravarLogFtp(u"Enviando o arquivo TXT original Temporario."_s);
        idftp1_.rename(base + u"/matriz.txt"_s, base + u"/matriz.txt.old"_s);
    });
    // The two renames that put the new pair in place are the upload itself: a refusal (the
    // server's reply) fails it, since matriz.rar was not replaced.
    gravarLogFtp(u"Renomeando o arquivo Temporario para Original."_s);
    idftp1_.rename(temporary, base + u"/matriz.rar"_s);
    gravarLogFtp(u"Enviando o arquivo TXT Temporario para original."_s);
    idftp1_.rename(temporary + u".txt"_s, base + u"/matriz.txt"_s);
}

void FtpUpload::transferBegin(qint64 /*size*/) {
    view_.processEvents();
}

void FtpUpload::transferProgress(qint64 sent) {
    view_.setProgressPosition(scale_.position(sent));
    view_.processEvents();
}

void FtpUpload::transferEnd() {
    view_.setProgressPosition(scale_.maximum());
}

void FtpUpload::waiting() {
    view_.processEvents();
}
