#include "platform/text/text_file.h"

#include "platform/system/system_reason.h"
#include "platform/text/windows1252.h"

#include "platform/system/error.h"
#include "platform/system/replacing_file.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace text_file {

namespace {

QByteArray encodedLine(const QString& line) {
    return windows1252::encode(line) + "\r\n";
}

[[noreturn]] void failWriting(const QString& path, const QString& reason) {
    throw Error(u"Erro ao gravar o arquivo \"%1\": %2"_s.arg(path, systemReason(reason)));
}

} // namespace

void writeLines(const QString& path, const QStringList& lines, Mode mode) {
    if (mode == Mode::Rewrite) {
        QByteArray bytes;
        for (const QString& line : lines) {
            bytes += encodedLine(line);
        }
        replaceFileContents(path, bytes);
        return;
    }
    // Unbuffered: each write below is one write call of the system.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        failWriting(path, file.errorString());
    }
    for (const QString& line : lines) {
        const QByteArray bytes = encodedLine(line);
        if (file.write(bytes) != bytes.size()) {
            failWriting(path, file.errorString());
        }
    }
}

QString read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(u"Não foi possível abrir o arquivo \"%1\": %2"_s.arg(
            path, systemReason(file.errorString())));
    }
    return windows1252::decode(file.readAll());
}

} // namespace text_file
