#include "platform/text/text_rules.h"

#include "platform/system/error.h"

#include <climits>

using namespace Qt::StringLiterals;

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

QString upperWindows1252(const QString& value) {
    QString result = value;
    for (QChar& ch : result) {
        const char16_t c = ch.unicode();
        if ((c >= u'a' && c <= u'z') || (c >= u'\u00E0' && c <= u'\u00FE' && c != u'\u00F7')) {
            ch = QChar(c - 0x20);
        } else if (c == u'\u0161' || c == u'\u0153' || c == u'\u017E') { // š œ ž
            ch = QChar(c - 1);
        } else if (c == u'\u00FF') { // ÿ
            ch = QChar(u'\u0178');
        }
    }
    return result;
}

int toInteger(const QString& value) {
    QString digits = value;
    bool negative = false;
    if (digits.startsWith(u'-') || digits.startsWith(u'+')) {
        negative = digits.startsWith(u'-');
        digits.remove(0, 1);
    }
    int base = 10;
    if (digits.startsWith(u'$')) {
        base = 16;
        digits.remove(0, 1);
    } else if (digits.startsWith(u"0x"_s, Qt::CaseInsensitive)) {
        base = 16;
        digits.remove(0, 2);
    }
    bool allDigits = !digits.isEmpty();
    for (const QChar c : digits) {
        const bool decimal = c >= u'0' && c <= u'9';
        const bool hex = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        allDigits = allDigits && (decimal || (base == 16 && hex));
    }
    bool ok = false;
    const qlonglong magnitude = allDigits ? digits.toLongLong(&ok, base) : 0;
    const qlonglong number = negative ? -magnitude : magnitude;
    if (!ok || number < INT_MIN || number > INT_MAX) {
        throw Error(u"'%1' is not a valid integer value"_s.arg(value));
    }
    return static_cast<int>(number);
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
