#include "sending/ftp_routines.h"

#include "platform/system/error.h"
#include "platform/system/file_lock.h"
#include "platform/system/system_reason.h"
#include "platform/text/text_rules.h"
#include "routines/date_time_text.h"
#include "routines/file_routines.h"
#include "routines/status_files.h"

#include <QCryptographicHash>
#include <QFile>

using namespace Qt::StringLiterals;

void gravarLogFtp(const QString& texto) {
    const QString log = u"logFtp.txt"_s;
    if (QFile::exists(log) && tamanhoArquivo(log, u"Mb"_s) > 1) {
        // A log that cannot be removed is appended to all the same.
        QFile::remove(log);
    }
    const QString line = text::isBlank(texto) ? texto : dateTimeText() + u' ' + texto;
    appendLineToFile(log, line);
}

QString gerarMd5(const QString& arquivo) {
    LockedReadFile file(arquivo, LockedReadFile::Sharing::DenyWriters);
    QCryptographicHash hash(QCryptographicHash::Md5);
    // Large reads: the files are database backups of hundreds of megabytes.
    QByteArray buffer(1024 * 1024, Qt::Uninitialized);
    qint64 read = 0;
    while ((read = file.file().read(buffer.data(), buffer.size())) > 0) {
        hash.addData(QByteArrayView(buffer.constData(), read));
    }
    if (read < 0) {
        throw Error(u"Erro ao ler o arquivo \"%1\": %2"_s.arg(
            arquivo, systemReason(file.file().errorString())));
    }
    return QString::fromLatin1(hash.result().toHex().toUpper());
}
