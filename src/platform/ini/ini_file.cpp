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
#include <memory>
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

// The file open for reading; none when there is no such file. Anything else that keeps the
// file from being read is an error: reading it as empty would print blank documents and then
// delete the input.
std::unique_ptr<QFile> openProfile(const QString& path) {
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        struct stat info {};
        const bool missing = ::stat(QFile::encodeName(path).constData(), &info) != 0 &&
                             (errno == ENOENT || errno == ENOTDIR);
        if (missing) {
            return nullptr;
        }
        throw Error(u"Não foi possível abrir o arquivo \"%1\". %2"_s.arg(
            path, systemReason(file->errorString())));
    }
    return file;
}

[[noreturn]] void throwReadError(const QFile& file) {
    throw Error(u"Não foi possível ler o arquivo \"%1\". %2"_s.arg(
        file.fileName(), systemReason(file.errorString())));
}

// Reads into [data, data + size) from the file's current position up to its end; the count read.
qsizetype readFully(QFile& file, char* data, qsizetype size) {
    qsizetype filled = 0;
    while (filled < size) {
        const qint64 read = file.read(data + filled, size - filled);
        if (read < 0 || file.error() != QFileDevice::NoError) {
            throwReadError(file);
        }
        if (read == 0) {
            break;
        }
        filled += read;
    }
    return filled;
}

// How much of a large file is held at once.
constexpr qsizetype windowCapacity = qsizetype{1} << 20;

// Calls line(begin, end) for every line of [0, size) of `data`, [begin, end) without its line
// end; the offset where the lines not yet handed over begin. A CR, an LF or CR LF ends a
// line. Unless `atEnd`, a last line without its line end (or ending at a CR that an LF may
// follow) is left for a later call with more bytes.
template <typename LineHandler>
qsizetype forEachLine(const char* data, qsizetype size, bool atEnd, LineHandler&& line) {
    // Where to look for a byte in [from, to): its position, or -1.
    const auto position = [data](char byte, qsizetype from, qsizetype to) -> qsizetype {
        const void* found = std::memchr(data + from, byte, static_cast<std::size_t>(to - from));
        return found == nullptr ? -1 : static_cast<const char*>(found) - data;
    };
    qsizetype begin = 0;
    qsizetype nextLf = -1; // the next LF at or after `begin`, found once for all lines before it
    while (begin < size) {
        if (nextLf < begin) {
            nextLf = position('\n', begin, size);
            if (nextLf < 0) {
                nextLf = size;
            }
        }
        const qsizetype cr = position('\r', begin, nextLf);
        const qsizetype end = cr < 0 ? nextLf : cr;
        if (!atEnd && (end == size || end + 1 == size)) {
            return begin; // its line end is not all there yet
        }
        line(begin, end);
        begin = end + (cr >= 0 && cr + 1 == nextLf ? 2 : 1);
    }
    return size;
}

// What one line of a profile file is.
struct ProfileLine {
    enum class Kind {
        Nothing,
        Section,
        Key,
        NulInSectionName, // text after a NUL that Windows would drop
        NulInKeyName,
    };
    Kind kind = Kind::Nothing;
    qsizetype nameBegin = 0; // of the section or key name, trimmed
    qsizetype nameEnd = 0;
    qsizetype value = 0; // keys: the value, trimmed, unquoted and cut
    qsizetype valueLength = 0;
    bool valueHoldsNul = false;
};

// Reads the line [begin, end) of `data` (without its line end) by the profile rules.
ProfileLine profileLine(const char* data, qsizetype begin, qsizetype end) {
    const auto position = [data](char byte, qsizetype from, qsizetype to) -> qsizetype {
        const void* found = std::memchr(data + from, byte, static_cast<std::size_t>(to - from));
        return found == nullptr ? -1 : static_cast<const char*>(found) - data;
    };
    qsizetype equals = position('=', begin, end);
    qsizetype nul = position('\0', begin, end);

    // Windows stops at the first NUL. When only NULs and trimmed characters follow, the line
    // simply ends there; when text follows, that text would be lost, so it is remembered.
    if (nul >= 0 &&
        std::all_of(data + nul, data + end, [](char b) { return b == 0 || isTrimmed(b); })) {
        end = nul;
        nul = -1;
        if (equals >= end) {
            equals = -1;
        }
    }

    trim(data, begin, end);
    ProfileLine line;
    if (begin == end || data[begin] == ';') {
        return line;
    }

    if (data[begin] == '[') {
        qsizetype close = end - 1;
        while (close > begin && data[close] != ']') {
            --close;
        }
        if (close > begin) {
            if (nul >= 0) {
                line.kind = ProfileLine::Kind::NulInSectionName;
                return line;
            }
            line.kind = ProfileLine::Kind::Section;
            line.nameBegin = begin + 1;
            line.nameEnd = close;
            trim(data, line.nameBegin, line.nameEnd);
            return line;
        }
        // No ']': not a section header; Windows reads it as any other line.
    }

    if (equals < 0) {
        return line; // not a key
    }
    qsizetype nameEnd = equals;
    while (nameEnd > begin && isTrimmed(data[nameEnd - 1])) {
        --nameEnd;
    }
    if (nameEnd == begin) {
        return line; // nothing before the '=': not a key either
    }
    if (nul >= 0 && nul < equals) {
        line.kind = ProfileLine::Kind::NulInKeyName;
        return line;
    }

    qsizetype value = equals + 1;
    while (value < end && isTrimmed(data[value])) {
        ++value;
    }
    qsizetype valueLength = end - value;
    if (valueLength >= 2 && (data[value] == '"' || data[value] == '\'') &&
        data[end - 1] == data[value]) {
        ++value;
        valueLength -= 2;
    }
    line.kind = ProfileLine::Kind::Key;
    line.nameBegin = begin;
    line.nameEnd = nameEnd;
    line.value = value;
    line.valueLength = std::min(valueLength, IniFile::maxValueLength);
    line.valueHoldsNul = nul >= value && nul < value + line.valueLength;
    return line;
}

} // namespace

IniFile::IniFile(const QString& path) : path_(path), file_(openProfile(path)) {
    if (file_ != nullptr) {
        scanSections(*file_);
    }
    indexSections();
}

IniFile::~IniFile() = default;

void IniFile::scanSections(QFile& file) {
    // The file goes through window_ once, a window at a time; a file that fits in one stays
    // there, and the file is closed.
    window_.resize(windowCapacity);
    qsizetype filled = 0;
    std::uint64_t base = 0; // the file offset of window_'s first byte
    bool atEnd = false;
    int number = 1;
    const std::array<char16_t, 256>& folds = foldedBytes();
    for (;;) {
        const qsizetype read = readFully(file, window_.data() + filled, window_.size() - filled);
        filled += read;
        atEnd = filled < window_.size();
        if (base + static_cast<std::uint64_t>(filled) > std::numeric_limits<std::uint32_t>::max()) {
            throw Error(
                u"Não foi possível ler o arquivo \"%1\": ele tem mais de 4 GiB."_s.arg(path_));
        }
        const char* const data = window_.constData();
        const qsizetype consumed =
            forEachLine(data, filled, atEnd, [&](qsizetype begin, qsizetype end) {
                const ProfileLine line = profileLine(data, begin, end);
                switch (line.kind) {
                case ProfileLine::Kind::Nothing:
                    break;
                case ProfileLine::Kind::Section: {
                    const auto at =
                        static_cast<std::uint32_t>(base + static_cast<std::uint64_t>(begin));
                    if (!sections_.empty()) {
                        sections_.back().end = at;
                    }
                    // Its keys begin with the header's line end, which reads as an empty line.
                    const qsizetype offset = folded_.size();
                    folded_.resize(offset + (line.nameEnd - line.nameBegin));
                    char16_t* out = reinterpret_cast<char16_t*>(folded_.data()) + offset;
                    for (qsizetype i = line.nameBegin; i < line.nameEnd; ++i) {
                        *out++ = folds[static_cast<unsigned char>(data[i])];
                    }
                    const auto keysBegin =
                        static_cast<std::uint32_t>(base + static_cast<std::uint64_t>(end));
                    sections_.push_back({static_cast<std::uint32_t>(offset),
                                         static_cast<std::uint32_t>(line.nameEnd - line.nameBegin),
                                         0, keysBegin, keysBegin});
                    break;
                }
                case ProfileLine::Kind::Key:
                    // Keys before the first section belong to none.
                    if (!sections_.empty()) {
                        sections_.back().holdsKey = 1;
                    }
                    break;
                case ProfileLine::Kind::NulInSectionName:
                case ProfileLine::Kind::NulInKeyName:
                    throw Error(
                        u"\"%1\", linha %2: %3 contém um byte NUL (código 0) seguido de mais texto."_s
                            .arg(path_, QString::number(number),
                                 line.kind == ProfileLine::Kind::NulInSectionName
                                     ? u"o cabeçalho de seção"_s
                                     : u"o nome da chave"_s));
                }
                ++number;
            });
        if (atEnd) {
            break;
        }
        if (consumed == 0) {
            window_.resize(window_.size() * 2); // a line longer than the window
        } else {
            std::memmove(window_.data(), window_.constData() + consumed,
                         static_cast<std::size_t>(filled - consumed));
            base += static_cast<std::uint64_t>(consumed);
            filled -= consumed;
        }
    }
    const auto size = static_cast<std::uint32_t>(base + static_cast<std::uint64_t>(filled));
    if (!sections_.empty()) {
        sections_.back().end = size;
    }
    if (base == 0) {
        window_.truncate(filled);
        window_.squeeze();
        windowBegin_ = 0;
        file_.reset();
    } else {
        window_ = QByteArray();
    }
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

QByteArrayView IniFile::fileBytes(std::uint32_t begin, std::uint32_t end) const {
    const std::uint64_t windowEnd = std::uint64_t{windowBegin_} + std::uint64_t(window_.size());
    if (begin >= windowBegin_ && end <= windowEnd) {
        return QByteArrayView(window_).sliced(begin - windowBegin_, end - begin);
    }
    // Only a file larger than one window is still open. Sections are mostly read in the order
    // of the file: a window from this one on serves the next ones too.
    Q_ASSERT(file_ != nullptr);
    window_.resize(std::max<qsizetype>(end - begin, windowCapacity));
    windowBegin_ = 0;
    if (!file_->seek(begin)) {
        window_.clear();
        throwReadError(*file_);
    }
    const qsizetype read = readFully(*file_, window_.data(), window_.size());
    window_.truncate(read);
    windowBegin_ = begin;
    if (read < end - begin) {
        throw Error(
            u"Não foi possível ler o arquivo \"%1\": ele foi alterado durante a leitura."_s.arg(
                path_));
    }
    return QByteArrayView(window_).first(end - begin);
}

void IniFile::readSectionKeys(const Section& section) const {
    keysOf_ = nullptr;
    entries_.clear();
    sectionBytes_ = fileBytes(section.begin, section.end);
    const char* const data = sectionBytes_.data();
    forEachLine(data, sectionBytes_.size(), true, [&](qsizetype begin, qsizetype end) {
        const ProfileLine line = profileLine(data, begin, end);
        if (line.kind == ProfileLine::Kind::Key) {
            entries_.push_back({static_cast<std::uint32_t>(line.nameBegin),
                                static_cast<std::uint32_t>(line.nameEnd - line.nameBegin),
                                static_cast<std::uint32_t>(line.value),
                                static_cast<std::uint16_t>(line.valueLength), line.valueHoldsNul});
        }
    });
    keysOf_ = &section;
}

const IniFile::Entry* IniFile::find(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    if (s == nullptr || s->holdsKey == 0) {
        return nullptr;
    }
    if (keysOf_ != s) {
        readSectionKeys(*s);
    }
    // Folded character by character as compared: a lookup makes no folded copy of the name.
    const QStringView name = withoutBlanks(key);
    const std::array<char16_t, 256>& folds = foldedBytes();
    const auto* const bytes = reinterpret_cast<const unsigned char*>(sectionBytes_.data());
    const auto sameName = [&](const Entry& entry) {
        if (entry.nameLength != name.size()) {
            return false;
        }
        const unsigned char* const own = bytes + entry.name;
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (folds[own[i]] != folded(name[i].unicode())) {
                return false;
            }
        }
        return true;
    };
    const auto found = std::find_if(entries_.begin(), entries_.end(), sameName);
    return found == entries_.end() ? nullptr : &*found;
}

QByteArrayView IniFile::valueBytes(const Entry& entry, const QString& section,
                                   const QString& key) const {
    if (entry.valueHoldsNul) {
        throw Error(u"\"%1\": o valor da chave \"%2\" na seção [%3] contém um byte NUL (código 0) "
                    u"seguido de mais texto."_s.arg(path_, key, section));
    }
    return sectionBytes_.sliced(entry.value, entry.valueLength);
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const Entry* entry = find(section, key);
    return entry == nullptr ? defaultValue : windows1252::decode(valueBytes(*entry, section, key));
}

QByteArrayView IniFile::readBytes(const QString& section, const QString& key) const {
    const Entry* entry = find(section, key);
    return entry == nullptr ? QByteArrayView() : valueBytes(*entry, section, key);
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
    return s != nullptr && s->holdsKey != 0;
}

QStringList IniFile::numberedSections(const QString& prefix) const {
    QStringList sections;
    forEachNumberedSection(prefix, [&sections](const QString& name) { sections.append(name); });
    return sections;
}
