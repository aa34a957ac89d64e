#include "platform/system/windows_path.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

QString dosDevicesFolder() {
    QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (prefix.isEmpty()) {
        prefix = QDir::homePath() + u"/.wine"_s;
    }
    return prefix + u"/dosdevices"_s;
}

QString driveMapping(QChar letter, const QString& dosDevices) {
    return dosDevices + u'/' + letter.toLower() + u':';
}

namespace {

bool isSeparator(QChar c) {
    return c == u'\\' || c == u'/';
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// "X:" at the start of `text`.
bool startsWithDrive(QStringView text) {
    return text.size() >= 2 && isAsciiLetter(text.at(0)) && text.at(1) == u':';
}

// Where a path starts: the folder its first component is looked up in (`lookup`), the
// same folder as the result writes it (`written`, empty for a relative path), and the
// components below it.
struct PathStart {
    QString lookup;
    QString written;
    QStringView rest;
    bool rooted = true; // ".." never climbs above the start
};

PathStart startOf(QStringView path, const QString& dosDevices) {
    if (path.size() >= 2 && isSeparator(path.at(0)) && isSeparator(path.at(1))) {
        QStringView rest = path.mid(2);
        const bool deviceSpace = rest.size() >= 2 && (rest.at(0) == u'?' || rest.at(0) == u'.') &&
                                 isSeparator(rest.at(1));
        if (!deviceSpace) {
            // "\\server\share\...": Wine keeps network shares under dosdevices/unc.
            const QString unc = dosDevices + u"/unc"_s;
            return {unc, unc, rest};
        }
        rest = rest.mid(2);
        if (!startsWithDrive(rest)) {
            // "\\?\UNC\server\share", "\\.\COM1": names of the device space itself.
            return {dosDevices, dosDevices, rest};
        }
        path = rest;
    }
    if (startsWithDrive(path)) {
        const QString drive = driveMapping(path.at(0), dosDevices);
        return {drive, drive, path.mid(2)};
    }
    if (!path.isEmpty() && isSeparator(path.at(0))) {
        return {u"/"_s, u"/"_s, path};
    }
    return {QDir::currentPath(), QString(), path, false};
}

// The components of `rest`, with empty and "." ones dropped and each ".." taking the one
// before it away. A ".." with nothing before it stays only in a relative path.
QStringList components(QStringView rest, bool rooted) {
    QStringList result;
    qsizetype begin = 0;
    while (begin <= rest.size()) {
        qsizetype end = begin;
        while (end < rest.size() && !isSeparator(rest.at(end))) {
            ++end;
        }
        const QStringView part = rest.mid(begin, end - begin);
        if (part == u"..") {
            if (!result.isEmpty() && result.last() != u".."_s) {
                result.removeLast();
            } else if (!rooted) {
                result.append(part.toString());
            }
        } else if (!part.isEmpty() && part != u".") {
            result.append(part.toString());
        }
        begin = end + 1;
    }
    return result;
}

// The entry of `folder` named `name`: the exact name when it exists, otherwise the first
// entry equal to it regardless of case; the empty text when there is none.
QString existingName(const QString& folder, const QString& name) {
    if (name.contains(QChar(0))) {
        return QString(); // no file system name holds one
    }
    const QFileInfo exact(folder + u'/' + name);
    if (exact.exists() || exact.isSymLink() || name == u".."_s) {
        return name;
    }
    const QStringList entries = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            return entry;
        }
    }
    return QString();
}

} // namespace

QString resolveWindowsPath(const QString& path, const QString& dosDevices) {
    if (path.isEmpty()) {
        return QString();
    }
    const PathStart start = startOf(path, dosDevices);
    QString lookup = start.lookup;
    QString result = start.written;
    bool found = true; // while every component so far exists
    for (const QString& given : components(start.rest, start.rooted)) {
        QString name = given;
        if (found) {
            const QString existing = existingName(lookup, given);
            found = !existing.isEmpty();
            if (found) {
                name = existing;
                lookup += u'/' + existing;
            }
        }
        if (!result.isEmpty() && !result.endsWith(u'/')) {
            result += u'/';
        }
        result += name;
    }
    if (result.isEmpty()) {
        return u"."_s; // the current directory itself: ".\" or "."
    }
    if (isSeparator(path.back()) && !result.endsWith(u'/')) {
        result += u'/';
    }
    return result;
}

QString resolveWindowsPath(const QString& path) {
    return resolveWindowsPath(path, dosDevicesFolder());
}

QString windowsFileName(const QString& path) {
    qsizetype start = path.size();
    while (start > 0 && !isSeparator(path.at(start - 1))) {
        --start;
    }
    if (start == 0 && startsWithDrive(path)) {
        start = 2;
    }
    return path.mid(start);
}

QString windowsSpelling(const QString& relativePath) {
    QString spelled = relativePath;
    spelled.replace(u'/', u'\\');
    return u".\\"_s + spelled;
}
