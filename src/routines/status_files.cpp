#include "routines/status_files.h"

#include "platform/system/folders.h"
#include "platform/text/text_file.h"
#include "platform/text/text_rules.h"

using namespace Qt::StringLiterals;

void gravarRetorno(const QString& status) {
    text_file::writeLines(folders::executable() + u"RET.TXT"_s, {status});
}

void gravarRetornoSms(const QString& status) {
    appendLineToFile(folders::executable() + u"RETSMS.TXT"_s, status);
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
