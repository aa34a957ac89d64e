#include "platform/ini/ini_file.h"

#include "platform/text/windows1252.h"

#include <QFile>

namespace {

// Blanks, tabs and vertical tabs around names and values do not count.
QString trimBlanksAndTabs(QStringView value) {
    qsizetype begin = 0;
    qsizetype end = value.size();
    auto isBlank = [](QChar ch) { return ch == u' ' || ch == u'\t' || ch == u'\v'; };
    while (begin < end && isBlank(value.at(begin))) {
        ++begin;
    }
    while (end > begin && isBlank(value.at(end - 1))) {
        --end;
    }
    return value.mid(begin, end - begin).toString();
}

QString profileValue(QStringView raw) {
    QString value = trimBlanksAndTabs(raw);
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front()) {
        value = value.mid(1, value.size() - 2);
    }
    return value.left(IniFile::maxValueLength);
}

// A section or key name asked for loses the blanks around it (blanks only: a tab stays
// and then matches nothing).
QString requestedName(const QString& name) {
    qsizetype begin = 0;
    qsizetype end = name.size();
    while (begin < end && name.at(begin) == u' ') {
        ++begin;
    }
    while (end > begin && name.at(end - 1) == u' ') {
        --end;
    }
    return name.mid(begin, end - begin);
}

} // namespace

IniFile::IniFile(const QString& path) : path_(path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QString content = windows1252::decode(file.readAll());
    Section* current = nullptr;
    for (QStringView line : QStringView(content).split(u'\n')) {
        if (line.endsWith(u'\r')) {
            line.chop(1);
        }
        const QString trimmed = trimBlanksAndTabs(line);
        if (trimmed.isEmpty() || trimmed.startsWith(u';')) {
            continue;
        }
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            const QString name =
                trimBlanksAndTabs(QStringView(trimmed).mid(1, close < 0 ? -1 : close - 1));
            const QString folded = name.toCaseFolded();
            if (!firstSectionByName_.contains(folded)) {
                firstSectionByName_.insert(folded, sections_.size());
            }
            sections_.append(Section{name, {}});
            current = &sections_.last();
            continue;
        }
        if (current == nullptr) {
            continue; // keys before the first section belong to none
        }
        const qsizetype equals = trimmed.indexOf(u'=');
        if (equals < 0) {
            current->entries.append(Entry{trimmed, QString()});
        } else {
            current->entries.append(Entry{trimBlanksAndTabs(QStringView(trimmed).left(equals)),
                                          profileValue(QStringView(trimmed).mid(equals + 1))});
        }
    }
}

const IniFile::Section* IniFile::findSection(const QString& section) const {
    // Only the first section of a name is read; later ones of the same name are not seen.
    const auto found = firstSectionByName_.constFind(requestedName(section).toCaseFolded());
    return found == firstSectionByName_.cend() ? nullptr : &sections_.at(found.value());
}

const IniFile::Entry* IniFile::find(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    if (s == nullptr) {
        return nullptr;
    }
    const QString wanted = requestedName(key);
    for (const Entry& e : s->entries) {
        if (e.key.compare(wanted, Qt::CaseInsensitive) == 0) {
            return &e;
        }
    }
    return nullptr;
}

QString IniFile::readString(const QString& section, const QString& key,
                            const QString& defaultValue) const {
    const Entry* entry = find(section, key);
    return entry ? entry->value : defaultValue;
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
    return s != nullptr && !s->entries.isEmpty();
}

QStringList IniFile::numberedSections(const QString& prefix) const {
    QStringList sections;
    for (int number = 1; sectionExists(prefix + QString::number(number)); ++number) {
        sections.append(prefix + QString::number(number));
    }
    return sections;
}
