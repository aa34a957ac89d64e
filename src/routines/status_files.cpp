#include "routines/status_files.h"

#include "platform/system/error.h"
#include "platform/system/folders.h"
#include "platform/system/replacing_file.h"
#include "platform/system/system_reason.h"
#include "platform/text/text_file.h"
#include "platform/text/text_rules.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QString retornoPath() {
    return folders::executable() + u"RET.TXT"_s;
}

QString retornoSmsPath() {
    return folders::executable() + u"RETSMS.TXT"_s;
}

} // namespace

QString statusLine(const QString& status) {
    QString line = status.left(maxStatusLineLength);
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control) {
            c = u' ';
        }
    }
    return line;
}

void gravarRetorno(const QString& status) {
    text_file::writeLines(retornoPath(), {statusLine(status)});
}

void gravarRetornoSms(const QString& status) {
    appendLineToFile(retornoSmsPath(), statusLine(status));
}

void requireRetornoWritable() {
    // The file is replaced through an unnamed file in its folder: making one (and dropping
    // it unwritten) proves both the target and the folder.
    const ReplacingFile probe(retornoPath());
}

void requireRetornoSmsWritable() {
    const QString path = retornoSmsPath();
    if (!QFileInfo::exists(path)) {
        // A new file is created in the folder: the same proof as for a replaced file.
        const ReplacingFile probe(path);
        return;
    }
    if (!QFileInfo(path).isFile()) {
        throw Error(
            u"Não foi possível gravar o arquivo \"%1\": o caminho não é um arquivo comum."_s.arg(
                path));
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) {
        throw Error(
            u"Não foi possível gravar o arquivo \"%1\": %2."_s.arg(path, systemReason(errno)));
    }
    ::close(fd);
}

void appendLineToFile(const QString& path, const QString& line) {
    text_file::writeLines(path, {line}, text_file::Mode::Append);
}

QString digestFilePath(const QString& fileName) {
    if (text::isBlank(fileName)) {
        return folders::executable() + u"matriz.txt"_s;
    }
    // The name is used as given, blanks included: only its last four characters go.
    return folders::executable() + fileName.chopped(std::min<qsizetype>(4, fileName.size())) +
           u".md5"_s;
}

void gravarArquivoMd5(const QString& text, const QString& fileName) {
    text_file::writeLines(digestFilePath(fileName), {text});
}
