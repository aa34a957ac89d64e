#include "platform/ini/ini_file.h"

#include "platform/system/error.h"
#include "platform/text/windows1252.h"

#include <QFile>
#include <QVarLengthArray>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// What Windows trims around names and values: blanks, tab to carriage return, and ^Z (the
// old end-of-file mark some writers still leave).
constexpr bool isTrimmed(char16_t ch) {
    return ch == u' ' || (ch >= 0x09 && ch <= 0x0D) || ch == 0x1A;
}

constexpr bool isLineEnd(char16_t ch) {
    return ch == u'\n' || ch == u'\r';
}

char16_t folded(char16_t ch) {
    if (ch < 0x80) {
        return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch + (u'a' - u'A')) : ch;
    }
    return static_cast<char16_t>(QChar::toCaseFolded(static_cast<char32_t>(ch)));
}

// A name asked for, without the blanks around it (blanks only: a tab stays and then
// matches nothing), case-folded as the file's names are.
class RequestedName {
public:
    explicit RequestedName(QStringView name) {
        while (!name.isEmpty() && name.front() == u' ') {
            name = name.sliced(1);
        }
        while (!name.isEmpty() && name.back() == u' ') {
            name.chop(1);
        }
        folded_.reserve(name.size());
        for (const QChar ch : name) {
            folded_.append(folded(ch.unicode()));
        }
    }
    QStringView view() const { return QStringView(folded_.constData(), folded_.size()); }

private:
    QVarLengthArray<char16_t, 64> folded_;
};

// The file's bytes; empty when there is no such file. Anything else that keeps the file
// from being read is an error: reading it as empty would print blank documents and then
// delete the input.
QByteArray profileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        struct stat info {};
        const bool missing = ::stat(QFile::encodeName(path).constData(), &info) != 0 &&
                             (errno == ENOENT || errno == ENOTDIR);
        if (missing) {
            return {};
        }
        throw Error(u"Cannot open file \"%1\". %2"_s.arg(path, file.errorString()));
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw Error(u"Cannot read file \"%1\". %2"_s.arg(path, file.errorString()));
    }
    return bytes;
}

} // namespace

IniFile::IniFile(const QString& path)
    : path_(path), text_(windows1252::decode(profileBytes(path))) {
    parse();
    indexSections();
}

void IniFile::parse() {
    const char16_t* const text = reinterpret_cast<const char16_t*>(text_.constData());
    const qsizetype size = text_.size();
    bool inSection = false;
    int lineNumber = 1;
    qsizetype begin = 0;
    while (begin < size) {
        qsizetype end = begin;
        while (end < size && !isLineEnd(text[end])) {
            ++end;
        }
        parseLine(begin, end, lineNumber, inSection);
        // CR LF ends one line; any other CR or LF ends one too (a run of them leaves empty
        // lines, which count for nothing but the line numbers of messages).
        begin = end + (end + 1 < size && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
        ++lineNumber;
    }
}

void IniFile::parseLine(qsizetype begin, qsizetype end, int lineNumber, bool& inSection) {
    const char16_t* const text = reinterpret_cast<const char16_t*>(text_.constData());

    // Windows stops at the first NUL. When only NULs and trimmed characters follow, the line
    // simply ends there; when text follows, that text would be lost, so it is remembered.
    qsizetype nul = QStringView(text + begin, end - begin).indexOf(QChar(0));
    if (nul >= 0) {
        nul += begin;
        qsizetype rest = nul;
        while (rest < end && (text[rest] == 0 || isTrimmed(text[rest]))) {
            ++rest;
        }
        if (rest == end) {
            end = nul;
            nul = -1;
        }
    }

    while (begin < end && isTrimmed(text[begin])) {
        ++begin;
    }
    while (end > begin && isTrimmed(text[end - 1])) {
        --end;
    }
    if (begin == end || text[begin] == u';') {
        return;
    }

    const auto refuseNulInName = [&](const QString& what) {
        throw Error(u"\"%1\", line %2: %3 holds a NUL byte (code 0) with more text after it."_s.arg(
            path_, QString::number(lineNumber), what));
    };
    const auto foldName = [&](qsizetype nameBegin, qsizetype nameEnd) {
        const qsizetype offset = folded_.size();
        folded_.resize(offset + (nameEnd - nameBegin));
        char16_t* out = reinterpret_cast<char16_t*>(folded_.data()) + offset;
        for (qsizetype i = nameBegin; i < nameEnd; ++i) {
            *out++ = folded(text[i]);
        }
        return offset;
    };

    if (text[begin] == u'[') {
        qsizetype close = end - 1;
        while (close > begin && text[close] != u']') {
            --close;
        }
        if (close > begin) {
            if (nul >= 0) {
                refuseNulInName(u"a section header"_s);
            }
            qsizetype nameBegin = begin + 1;
            qsizetype nameEnd = close;
            while (nameBegin < nameEnd && isTrimmed(text[nameBegin])) {
                ++nameBegin;
            }
            while (nameEnd > nameBegin && isTrimmed(text[nameEnd - 1])) {
                --nameEnd;
            }
            const qsizetype name = foldName(nameBegin, nameEnd);
            sections_.push_back(
                {name, nameEnd - nameBegin, static_cast<qsizetype>(entries_.size()), 0});
            inSection = true;
            return;
        }
        // No ']': not a section header; Windows reads it as any other line.
    }

    const qsizetype equals = QStringView(text + begin, end - begin).indexOf(u'=');
    if (equals < 0) {
        return; // not a key
    }
    qsizetype nameEnd = begin + equals;
    while (nameEnd > begin && isTrimmed(text[nameEnd - 1])) {
        --nameEnd;
    }
    if (nameEnd == begin) {
        return; // nothing before the '=': not a key either
    }
    if (nul >= 0 && nul < begin + equals) {
        refuseNulInName(u"a key name"_s);
    }
    if (!inSection) {
        return; // keys before the first section belong to none
    }

    qsizetype value = begin + equals + 1;
    while (value < end && isTrimmed(text[value])) {
        ++value;
    }
    qsizetype valueLength = end - value;
    if (valueLength >= 2 && (text[value] == u'"' || text[value] == u'\'') &&
        text[end - 1] == text[value]) {
        ++value;
        valueLength -= 2;
    }
    valueLength = std::min(valueLength, maxValueLength);

    const qsizetype name = foldName(begin, nameEnd);
    entries_.push_back(
        {name, nameEnd - begin, value, valueLength, nul >= value && nul < value + valueLength});
    ++sections_.back().entryCount;
}

void IniFile::indexSections() {
    firstSectionByName_.reserve(static_cast<qsizetype>(sections_.size()));
    for (qsizetype i = 0; i < static_cast<qsizetype>(sections_.size()); ++i) {
        const Section& section = sections_[static_cast<std::size_t>(i)];
        const QStringView name = foldedName(section.name, section.nameLength);
        // Only the first section of a name is read; later ones of the same name are not seen.
        if (!firstSectionByName_.contains(name)) {
            firstSectionByName_.insert(name, i);
        }
    }
}

QStringView IniFile::foldedName(qsizetype offset, qsizetype length) const {
    return QStringView(folded_).sliced(offset, length);
}

const IniFile::Section* IniFile::findSection(const QString& section) const {
    const auto found = firstSectionByName_.constFind(RequestedName(section).view());
    return found == firstSectionByName_.cend() ? nullptr
                                               : &sections_[static_cast<std::size_t>(*found)];
}

const IniFile::Entry* IniFile::find(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    if (s == nullptr) {
        return nullptr;
    }
    const RequestedName wanted(key);
    const QStringView name = wanted.view();
    const auto first = entries_.begin() + s->firstEntry;
    for (auto entry = first; entry != first + s->entryCount; ++entry) {
        if (entry->nameLength == name.size() &&
            foldedName(entry->name, entry->nameLength) == name) {
            return &*entry;
        }
    }
    return nullptr;
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const Entry* entry = find(section, key);
    if (entry == nullptr) {
        return defaultValue;
    }
    if (entry->valueHoldsNul) {
        throw Error(
            u"\"%1\": the value of key \"%2\" in section [%3] holds a NUL byte (code 0) with more "
            u"text after it."_s.arg(path_, key, section));
    }
    return text_.sliced(entry->value, entry->valueLength);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const QString value = readString(section, key);
    bool ok = false;
    const int number = value.startsWith(u"0x", Qt::CaseInsensitive) ? value.mid(2).toInt(&ok, 16)
                                                                    : value.toInt(&ok, 10);
    return ok ? number : defaultValue;
}

bool IniFile::sectionExists(const QString& section) const {
    const Section* s = findSection(section);
    return s != nullptr && s->entryCount > 0;
}

QStringList IniFile::numberedSections(const QString& prefix) const {
    QStringList sections;
    for (int number = 1; sectionExists(prefix + QString::number(number)); ++number) {
        sections.append(prefix + QString::number(number));
    }
    return sections;
}
