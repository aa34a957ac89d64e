#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <vector>

// A profile (INI) file read with the Windows profile rules that the calling program's
// files are written for:
// - Windows-1252 text. A line ends at a CR, at an LF or at any run of them (CR LF, a lone
//   CR, CR CR LF).
// - A line "[name]" starts a section; the name runs from the '[' to the last ']' of the
//   line. A line starting with '[' but holding no ']' starts no section and is read as any
//   other line.
// - A line "name=value" is a key of the section above it; keys before the first section
//   belong to none. A line without '=', or with nothing before its '=', is not a key.
//   Lines starting with ';' are comments.
// - Names and values are trimmed of blanks, of the controls 0x09 to 0x0D and of ^Z (0x1A).
//   A value then loses one pair of matching quotes (" or ') around it, and is at most 2047
//   characters long.
// - Section and key names match regardless of case; the first matching section and key
//   win (a later section of the same name is never read). The names asked for lose the
//   blanks around them.
// - A missing key reads as the default; a section exists only when it holds a key.
//
// NUL bytes. Windows reads a line only up to its first NUL. Where nothing but NULs and
// trimmed characters follow it (a NUL that ends a value, a file padded with NULs at its
// end), nothing is lost, and the line reads as Windows reads it. Where text follows it,
// Windows would drop that text without a word; this reader refuses instead: reading such a
// value throws Error naming the file, the section and the key, and a section header or a
// key name holding one makes the file fail to load (Error naming the file and the line).
//
// The file is read through once, when the object is made, to find its sections; a section's
// keys are read from the file when that section is first asked for, so that a large file of
// numbered sections is never held whole (at most one window of it, 1 MiB; a smaller file is
// kept from the first reading). A missing file reads as empty; a file that exists but cannot
// be read (no permission, a folder, an I/O error) throws Error with the reason, when the
// object is made or when a section is read.
class IniFile {
public:
    static constexpr qsizetype maxValueLength = 2047;

    explicit IniFile(const QString& path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const QString& path() const { return path_; }
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
    // The value as the file's Windows-1252 bytes (empty for a missing key), for readers that
    // keep bytes; the same errors as readString. It lies in the reader's own memory and is
    // valid until the next read from this object.
    QByteArrayView readBytes(const QString& section, const QString& key) const;
    // The value as a decimal or "0x" hexadecimal integer; the default when it is not one.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool sectionExists(const QString& section) const;
    // The numbered sections `prefix`1, `prefix`2, ... up to the first that does not exist
    // (numbered lists such as DOC1, DOC2 are read that way; a gap ends them).
    QStringList numberedSections(const QString& prefix) const;
    // The same sections handed one by one to `use` (void(const QString& section)), without a
    // list of them all.
    template <typename UseSection>
    void forEachNumberedSection(const QString& prefix, UseSection&& use) const {
        for (int number = 1;; ++number) {
            const QString name = prefix + QString::number(number);
            if (!sectionExists(name)) {
                return;
            }
            use(name);
        }
    }

private:
    // A section: its name (into folded_) and the bytes of the lines below its header,
    // [begin, end) of the file.
    struct Section {
        std::uint32_t name;
        std::uint32_t nameLength : 31;
        std::uint32_t holdsKey : 1;
        std::uint32_t begin;
        std::uint32_t end;
    };
    // A key of the section being read: offsets into sectionBytes_.
    struct Entry {
        std::uint32_t name;
        std::uint32_t nameLength;
        std::uint32_t value;
        std::uint16_t valueLength; // at most maxValueLength
        bool valueHoldsNul;        // text follows a NUL inside the value
    };

    void scanSections(QFile& file);
    void indexSections();
    const Section* findSection(const QString& section) const;
    const Entry* find(const QString& section, const QString& key) const;
    // The bytes of a value found; throws Error when text follows a NUL in it.
    QByteArrayView valueBytes(const Entry& entry, const QString& section, const QString& key) const;
    // Makes `section` the one whose keys entries_ holds.
    void readSectionKeys(const Section& section) const;
    // The file's bytes [begin, end), read into window_ unless it holds them already.
    QByteArrayView fileBytes(std::uint32_t begin, std::uint32_t end) const;
    QStringView foldedName(qsizetype offset, qsizetype length) const;

    QString path_;
    QString folded_; // section names, case-folded once for every lookup
    std::vector<Section> sections_;
    // The first section of each case-folded name (views into folded_): files with thousands
    // of numbered sections are read key by key, so a lookup must not scan them all.
    QHash<QStringView, qsizetype> firstSectionByName_;

    // What reading keeps. (So an IniFile is read from one thread at a time.)
    // The file, open while parts of it may still have to be read; none when window_ holds it.
    std::unique_ptr<QFile> file_;
    mutable QByteArray window_;
    mutable std::uint32_t windowBegin_ = 0; // the file offset of window_'s first byte
    // The keys of the section last read, and its bytes (a view into window_).
    mutable const Section* keysOf_ = nullptr;
    mutable QByteArrayView sectionBytes_;
    mutable std::vector<Entry> entries_;
    // The last section looked up: readers ask for one key after another of the same section.
    mutable QString lastSectionAsked_;
    mutable qsizetype lastSectionFound_ = -1; // an index into sections_, or -1 for none
};
