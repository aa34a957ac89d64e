#include "platform/text/text_rules.h"

namespace text {

QString upperAscii(const QString& value) {
    QString result = value;
    for (QChar& ch : result) {
        if (ch >= u'a' && ch <= u'z') {
            ch = QChar(ch.unicode() - u'a' + u'A');
        }
    }
    return result;
}

QString trimControl(const QString& value) {
    qsizetype begin = 0;
    qsizetype end = value.size();
    while (begin < end && value.at(begin).unicode() <= 32) {
        ++begin;
    }
    while (end > begin && value.at(end - 1).unicode() <= 32) {
        --end;
    }
    return value.mid(begin, end - begin);
}

bool isBlank(const QString& value) {
    for (const QChar ch : value) {
        if (ch.unicode() > 32) {
            return false;
        }
    }
    return true;
}

QString fileExtension(const QString& path) {
    const qsizetype nameStart = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot >= nameStart ? path.mid(dot) : QString();
}

} // namespace text
