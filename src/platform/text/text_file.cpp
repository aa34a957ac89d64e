#include "platform/text/text_file.h"

#include "platform/text/windows1252.h"

#include "platform/system/error.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace text_file {

void writeLines(const QString& path, const QStringList& lines, Mode mode) {
    QFile file(path);
    const QIODevice::OpenMode openMode =
        QIODevice::WriteOnly | (mode == Mode::Append ? QIODevice::Append : QIODevice::Truncate);
    if (!file.open(openMode)) {
        throw Error(u"I/O error writing \"%1\": %2"_s.arg(path, file.errorString()));
    }
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += windows1252::encode(line);
        bytes += "\r\n";
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        throw Error(u"I/O error writing \"%1\": %2"_s.arg(path, file.errorString()));
    }
}

QString read(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(u"Cannot open file \"%1\": %2"_s.arg(path, file.errorString()));
    }
    return windows1252::decode(file.readAll());
}

} // namespace text_file
