/*
 * Maps a requested font family to the one to lay out with. A fixed table of common Windows names
 * is checked first. If the name is not in it, an installed family of the same name is used, in the
 * font database's own spelling. Failing that, the style hint chooses a face. Both lookups use the
 * requested name trimmed and lower-cased, and both tables are built once, on first use, and kept
 * for the program's life.
 */
#include "platform/richtext/font_mapping.h"

#include <QFontDatabase>
#include <QHash>

using namespace Qt::StringLiterals;

namespace {

const QString mono = u"Liberation Mono"_s;
const QString sans = u"Liberation Sans"_s;
const QString serif = u"Liberation Serif"_s;

const QHash<QString, QString>& knownFamilies() {
    static const QHash<QString, QString> families = {
        {u"courier new"_s, mono},
        {u"courier"_s, mono},
        {u"lucida console"_s, mono},
        {u"consolas"_s, mono},
        {u"fixedsys"_s, mono},
        {u"terminal"_s, mono},
        {u"monospace"_s, mono},
        {u"arial"_s, sans},
        {u"ms sans serif"_s, sans},
        {u"microsoft sans serif"_s, sans},
        {u"ms shell dlg"_s, sans},
        {u"ms shell dlg 2"_s, sans},
        {u"system"_s, sans},
        {u"tahoma"_s, sans},
        {u"verdana"_s, sans},
        {u"calibri"_s, sans},
        {u"segoe ui"_s, sans},
        {u"helvetica"_s, sans},
        {u"sans serif"_s, sans},
        {u"sans-serif"_s, sans},
        {u"arial narrow"_s, u"Liberation Sans Narrow"_s},
        {u"times new roman"_s, serif},
        {u"times"_s, serif},
        {u"ms serif"_s, serif},
        {u"georgia"_s, serif},
        {u"cambria"_s, serif},
        {u"garamond"_s, serif},
        {u"book antiqua"_s, serif},
        {u"serif"_s, serif},
    };
    return families;
}

// Monospace and TypeWriter hints give Liberation Mono and Serif gives Liberation Serif; AnyStyle
// and every other hint give Liberation Sans.
QString byHint(QFont::StyleHint hint) {
    switch (hint) {
    case QFont::Monospace:
    case QFont::TypeWriter:
        return mono;
    case QFont::Serif:
        return serif;
    default:
        return sans;
    }
}

} // namespace

QString FontMapping::familyFor(const QString& requestedFamily, QFont::StyleHint hint) {
    const QString key = requestedFamily.trimmed().toLower();
    // The table is checked before the installed fonts, so " Arial " becomes Liberation Sans even
    // where Arial itself is installed.
    if (const auto it = knownFamilies().constFind(key); it != knownFamilies().constEnd()) {
        return it.value();
    }
    if (key.isEmpty()) {
        return byHint(hint);
    }
    // The installed families, read once: asking the font database name by name is slow, and
    // a font table may name thousands of faces.
    static const QHash<QString, QString> installed = [] {
        QHash<QString, QString> families;
        for (const QString& family : QFontDatabase::families()) {
            // Keyed in lower case so lookups ignore case; when two families differ only in case,
            // the one inserted later is kept.
            families.insert(family.toLower(), family);
        }
        return families;
    }();
    const auto it = installed.constFind(key);
    return it != installed.constEnd() ? it.value() : byHint(hint);
}

QFont FontMapping::mapped(QFont font) {
    font.setFamilies(QStringList{familyFor(font.family(), font.styleHint())});
    return font;
}
