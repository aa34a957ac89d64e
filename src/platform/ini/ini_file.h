#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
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
// The file is read once, when the object is made. A missing file reads as empty; a file
// that exists but cannot be read (no permission, a folder, an I/O error) throws Error with
// the reason.
class IniFile {
public:
    static constexpr qsizetype maxValueLength = 2047;

    explicit IniFile(const QString& path);

    const QString& path() const { return path_; }
    QString readString(const QString& section, const QString& key,
                       const QString& defaultValue = {}) const;
    // The value as a decimal or "0x" hexadecimal integer; the default when it is not one.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool sectionExists(const QString& section) const;
    // The numbered sections `prefix`1, `prefix`2, ... up to the first that does not exist
    // (numbered lists such as DOC1, DOC2 are read that way; a gap ends them).
    QStringList numberedSections(const QString& prefix) const;

private:
    // Offsets into bytes_ (section names: into folded_): the file is cut into pieces once, a
    // value is decoded only when it is read, and a key's name is compared where it lies.
    // 16 bytes a key, so that files of hundreds of thousands of keys stay small.
    struct Entry {
        std::uint32_t name;
        std::uint32_t nameLength;
        std::uint32_t value;
        std::uint16_t valueLength; // at most maxValueLength
        bool valueHoldsNul;        // text follows a NUL inside the value
    };
    struct Section {
        std::uint32_t name; // into folded_
        std::uint32_t nameLength;
        std::uint32_t firstEntry;
        std::uint32_t entryCount;
    };
    // One line of the file: [begin, end) without its line end; the first '=' and the first
    // NUL in it, or -1.
    struct Line {
        qsizetype begin;
        qsizetype end;
        qsizetype equals;
        qsizetype nul;
        int number;
    };

    void parse();
    // `inSection`: whether key lines have a section to go to (none before the first).
    void parseLine(Line line, bool& inSection);
    // Appends the section name at [begin, end) of bytes_ to folded_, case-folded; its offset.
    std::uint32_t foldName(qsizetype begin, qsizetype end);
    void indexSections();
    const Section* findSection(const QString& section) const;
    const Entry* find(const QString& section, const QString& key) const;
    QStringView foldedName(qsizetype offset, qsizetype length) const;

    QString path_;
    QByteArray bytes_; // the whole file, as Windows-1252 bytes
    QString folded_;   // section names, case-folded once for every lookup
    std::vector<Section> sections_;
    std::vector<Entry> entries_;
    // The first section of each case-folded name (views into folded_): files with thousands
    // of numbered sections are read key by key, so a lookup must not scan them all.
    QHash<QStringView, qsizetype> firstSectionByName_;
    // The last section looked up: readers ask for one key after another of the same section.
    // (So an IniFile is read from one thread at a time.)
    mutable QString lastSectionAsked_;
    mutable qsizetype lastSectionFound_ = -1; // an index into sections_, or -1 for none
};
