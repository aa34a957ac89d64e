#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A profile (INI) file read with the Windows profile rules that the calling program's
// files are written for:
// - section and key names match regardless of case; the first matching one wins (a later
//   section of the same name is not read);
// - names and values are trimmed of blanks, tabs and vertical tabs; a value then loses one
//   pair of matching quotes around it; the names asked for lose their blanks;
// - a value is at most 2047 characters long;
// - a missing key reads as the default; a section exists only when it holds a key;
// - lines starting with ';' are comments; CR LF or LF line ends; Windows-1252 text.
// The file is read once, when the object is made; a missing file reads as empty.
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
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };

    const Section* findSection(const QString& section) const;
    const Entry* find(const QString& section, const QString& key) const;

    QString path_;
    QList<Section> sections_;
    // The first section of each case-folded name: files with thousands of numbered
    // sections are read key by key, so the lookup must not scan them all.
    QHash<QString, qsizetype> firstSectionByName_;
};
