#include "platform/ini/ini_file.h"

#include "platform/system/error.h"
#include "platform/system/system_reason.h"
#include "platform/text/windows1252.h"

#include <QFile>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// What Windows trims around names and values: blanks, tab to carriage return, and ^Z (the
// old end-of-file mark some writers still leave). Every one is the same byte in
// Windows-1252, so the file is cut up as bytes.
constexpr bool isTrimmed(char byte) {
    return byte == ' ' || (byte >= 0x09 && byte <= 0x0D) || byte == 0x1A;
}

// Narrows [begin, end) of `data` to leave out the trimmed characters at either end.
void trim(const char* data, qsizetype& begin, qsizetype& end) {
    while (begin < end && isTrimmed(data[begin])) {
        ++begin;
    }
    while (end > begin && isTrimmed(data[end - 1])) {
        --end;
    }
}

inline char16_t folded(char16_t ch) {
    if (ch < 0x80) {
        return ch >= u'A' && ch <= u'Z' ? static_cast<char16_t>(ch + (u'a' - u'A')) : ch;
    }
    return static_cast<char16_t>(QChar::toCaseFolded(static_cast<char32_t>(ch)));
}

// The case-folded character of every byte of the code page, as names are compared.
const std::array<char16_t, 256>& foldedBytes() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> folds{};
        for (std::size_t b = 0; b < folds.size(); ++b) {
            folds[b] = folded(windows1252::character(static_cast<unsigned char>(b)));
        }
        return folds;
    }();
    return table;
}

// A name asked for loses the blanks around it (blanks only: a tab stays and then matches
// nothing).
QStringView withoutBlanks(QStringView name) {
    while (!name.isEmpty() && name.front() == u' ') {
        name = name.sliced(1);
    }
    while (!name.isEmpty() && name.back() == u' ') {
        name.chop(1);
    }
    return name;
}

// A name asked for, case-folded as the file's names are.
class RequestedName {
public:
    explicit RequestedName(QStringView name) {
        name = withoutBlanks(name);
        folded_.resize(name.size());
        std::transform(name.begin(), name.end(), folded_.begin(),
                       [](QChar ch) { return folded(ch.unicode()); });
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
        throw Error(u"Não foi possível abrir o arquivo \"%1\". %2"_s.arg(
            path, systemReason(file.errorString())));
    }
    // Read into a buffer of the file's size: reading to the end grows one by doubling, which
    // costs half as much again for a large file.
    QByteArray bytes(file.size(), Qt::Uninitialized);
    const qint64 read = file.read(bytes.data(), bytes.size());
    if (read >= 0) {
        bytes.truncate(read);
        bytes.append(file.readAll()); // a file that grew since its size was taken
    }
    if (read < 0 || file.error() != QFileDevice::NoError) {
        throw Error(u"Não foi possível ler o arquivo \"%1\". %2"_s.arg(
            path, systemReason(file.errorString())));
    }
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) {
        throw Error(u"Não foi possível ler o arquivo \"%1\": ele tem mais de 4 GiB."_s.arg(path));
    }
    return bytes;
}

} // namespace

IniFile::IniFile(const QString& path) : path_(path), bytes_(profileBytes(path)) {
    parse();
    indexSections();
}

void IniFile::parse() {
    const char* const data = bytes_.constData();
    const qsizetype size = bytes_.size();
    // A key takes a line: room for one a line, so that the list never grows by copying.
    // Lines end at LF (CR LF included), or in files without one at CR.
    const auto lines = std::count(data, data + size, '\n');
    entries_.reserve(
        static_cast<std::size_t>((lines > 0 ? lines : std::count(data, data + size, '\r')) + 1));
    // Where to look for a byte in [from, to): its position, or -1.
    const auto position = [data](char byte, qsizetype from, qsizetype to) -> qsizetype {
        const void* found = std::memchr(data + from, byte, static_cast<std::size_t>(to - from));
        return found == nullptr ? -1 : static_cast<const char*>(found) - data;
    };
    bool inSection = false;
    int number = 1;
    qsizetype nextLf = -1; // the next LF at or after `begin`, found once for all lines before it
    for (qsizetype begin = 0; begin < size; ++number) {
        if (nextLf < begin) {
            nextLf = position('\n', begin, size);
            if (nextLf < 0) {
                nextLf = size;
            }
        }
        // A CR ends a line as an LF does; CR LF ends one line.
        const qsizetype cr = position('\r', begin, nextLf);
        const qsizetype end = cr < 0 ? nextLf : cr;
        parseLine({begin, end, position('=', begin, end), position('\0', begin, end), number},
                  inSection);
        begin = end + (cr >= 0 && cr + 1 == nextLf ? 2 : 1);
    }
}

void IniFile::parseLine(Line line, bool& inSection) {
    const char* const data = bytes_.constData();
    qsizetype begin = line.begin;
    qsizetype end = line.end;

    // Windows stops at the first NUL. When only NULs and trimmed characters follow, the line
    // simply ends there; when text follows, that text would be lost, so it is remembered.
    if (line.nul >= 0 &&
        std::all_of(data + line.nul, data + end, [](char b) { return b == 0 || isTrimmed(b); })) {
        end = line.nul;
        line.nul = -1;
        if (line.equals >= end) {
            line.equals = -1;
        }
    }

    trim(data, begin, end);
    if (begin == end || data[begin] == ';') {
        return;
    }

    const auto refuseNul = [&](const QString& what) {
        throw Error(
            u"\"%1\", linha %2: %3 contém um byte NUL (código 0) seguido de mais texto."_s.arg(
                path_, QString::number(line.number), what));
    };

    if (data[begin] == '[') {
        qsizetype close = end - 1;
        while (close > begin && data[close] != ']') {
            --close;
        }
        if (close > begin) {
            if (line.nul >= 0) {
                refuseNul(u"o cabeçalho de seção"_s);
            }
            qsizetype nameBegin = begin + 1;
            qsizetype nameEnd = close;
            trim(data, nameBegin, nameEnd);
            sections_.push_back({foldName(nameBegin, nameEnd),
                                 static_cast<std::uint32_t>(nameEnd - nameBegin),
                                 static_cast<std::uint32_t>(entries_.size()), 0});
            inSection = true;
            return;
        }
        // No ']': not a section header; Windows reads it as any other line.
    }

    if (line.equals < 0) {
        return; // not a key
    }
    qsizetype nameEnd = line.equals;
    while (nameEnd > begin && isTrimmed(data[nameEnd - 1])) {
        --nameEnd;
    }
    if (nameEnd == begin) {
        return; // nothing before the '=': not a key either
    }
    if (line.nul >= 0 && line.nul < line.equals) {
        refuseNul(u"o nome da chave"_s);
    }
    if (!inSection) {
        return; // keys before the first section belong to none
    }

    qsizetype value = line.equals + 1;
    while (value < end && isTrimmed(data[value])) {
        ++value;
    }
    qsizetype valueLength = end - value;
    if (valueLength >= 2 && (data[value] == '"' || data[value] == '\'') &&
        data[end - 1] == data[value]) {
        ++value;
        valueLength -= 2;
    }
    valueLength = std::min(valueLength, maxValueLength);

    entries_.push_back({static_cast<std::uint32_t>(begin),
                        static_cast<std::uint32_t>(nameEnd - begin),
                        static_cast<std::uint32_t>(value), static_cast<std::uint16_t>(valueLength),
                        line.nul >= value && line.nul < value + valueLength});
    ++sections_.back().entryCount;
}

std::uint32_t IniFile::foldName(qsizetype begin, qsizetype end) {
    const qsizetype offset = folded_.size();
    folded_.resize(offset + (end - begin));
    char16_t* out = reinterpret_cast<char16_t*>(folded_.data()) + offset;
    const std::array<char16_t, 256>& folds = foldedBytes();
    for (qsizetype i = begin; i < end; ++i) {
        *out++ = folds[static_cast<unsigned char>(bytes_[i])];
    }
    return static_cast<std::uint32_t>(offset);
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
    // The same text object as last time (readers pass the name they got once) is the
    // common case, told without comparing.
    const bool same = section.constData() == lastSectionAsked_.constData()
                          ? section.size() == lastSectionAsked_.size()
                          : section == lastSectionAsked_;
    if (lastSectionAsked_.isNull() || !same) {
        const auto found = firstSectionByName_.constFind(RequestedName(section).view());
        lastSectionFound_ = found == firstSectionByName_.cend() ? -1 : *found;
        lastSectionAsked_ = section.isNull() ? u""_s : section;
    }
    return lastSectionFound_ < 0 ? nullptr
                                 : &sections_[static_cast<std::size_t>(lastSectionFound_)];
}

const IniFile::Entry* IniFile::find(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    if (s == nullptr) {
        return nullptr;
    }
    const RequestedName wanted(key);
    const QStringView name = wanted.view();
    const std::array<char16_t, 256>& folds = foldedBytes();
    const auto* const bytes = reinterpret_cast<const unsigned char*>(bytes_.constData());
    const auto sameName = [&](const Entry& entry) {
        if (entry.nameLength != name.size()) {
            return false;
        }
        const unsigned char* const own = bytes + entry.name;
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (folds[own[i]] != name[i].unicode()) {
                return false;
            }
        }
        return true;
    };
    const auto first = entries_.begin() + s->firstEntry;
    const auto found = std::find_if(first, first + s->entryCount, sameName);
    return found == first + s->entryCount ? nullptr : &*found;
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const Entry* entry = find(section, key);
    if (entry == nullptr) {
        return defaultValue;
    }
    if (entry->valueHoldsNul) {
        throw Error(u"\"%1\": o valor da chave \"%2\" na seção [%3] contém um byte NUL (código 0) "
                    u"seguido de mais texto."_s.arg(path_, key, section));
    }
    return windows1252::decode(QByteArrayView(bytes_).sliced(entry->value, entry->valueLength));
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
    for (int number = 1;; ++number) {
        QString name = prefix + QString::number(number);
        if (!sectionExists(name)) {
            return sections;
        }
        sections.append(std::move(name));
    }
}
