/*
 * Text helpers for the jobs: bar-to-carriage-return conversion, a field splitter that keeps quoted
 * runs whole, and a character check on which the e-mail address test is built. extrairCampo and
 * extractFields share one scanner, so asking for a single field still splits the whole text.
 */
#include "routines/text_routines.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString trocarSeparadorLinha(const QString& text) {
    QString result = text;
    result.replace(u'|', u'\r');
    return result;
}

namespace {

bool endsItem(QChar ch, QChar separator) {
    // Carriage returns and line feeds always end an item; a separator whose code is 256 or more
    // never does.
    return ch == u'\r' || ch == u'\n' || (separator.unicode() < 256 && ch == separator);
}

QStringList itemsOf(const QString& text, QChar separator) {
    QStringList items;
    const qsizetype size = text.size();
    qsizetype pos = 0;
    while (true) {
        // Only blanks, carriage returns and line feeds before an item are skipped; blanks at the
        // end of an item stay in it.
        while (pos < size &&
               (text.at(pos) == u' ' || text.at(pos) == u'\r' || text.at(pos) == u'\n')) {
            ++pos;
        }
        const qsizetype start = pos;
        while (pos < size && !endsItem(text.at(pos), separator)) {
            const QChar ch = text.at(pos++);
            // With ';' as separator, `a "x;y";b` gives `a "x;y"` and `b`: the ';' inside the
            // quotes is stepped over.
            if (ch == u'"' || ch == u'\'') {
                // A quoted run takes everything up to its closing quote, which it keeps.
                while (pos < size && text.at(pos) != ch) {
                    ++pos;
                }
                if (pos < size) {
                    ++pos;
                }
            }
        }
        // Empty items are dropped, so "a;;b" gives two items, not three.
        if (pos > start) {
            items.append(text.mid(start, pos - start));
        }
        if (pos >= size) {
            return items;
        }
        // Steps past the character that ended the item so that the next scan starts after it.
        ++pos; // the character that ended the item
    }
}

} // namespace

QString extrairCampo(const QString& text, int index, QChar separator) {
    const QStringList items = extractFields(text, separator);
    return index >= 0 && index < items.size() ? items.at(index) : QString();
}

QStringList extractFields(const QString& text, QChar separator) {
    QString scanned = text;
    // Only the first apostrophe goes: "it's 'x'" is scanned as "its 'x'", where the remaining
    // apostrophes open a quoted run.
    const qsizetype apostrophe = scanned.indexOf(u'\'');
    if (apostrophe >= 0) {
        scanned.remove(apostrophe, 1);
    }
    return itemsOf(scanned, separator);
}

bool caracteresValidos(const QString& text) {
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        const bool valid = (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'a' && c <= u'z') || c == u'-' || c == u'.' || c == u'_';
        if (!valid) {
            return false;
        }
    }
    return true;
}

bool emailValido(const QString& address) {
    const qsizetype at = address.indexOf(u'@');
    if (at < 0) {
        return false;
    }
    const QString local = address.left(at);
    const QString domain = address.mid(at + 1);
    if (local.isEmpty() || domain.size() < 5) {
        return false;
    }
    // At least two characters must follow the domain's first dot.
    const qsizetype dot = domain.indexOf(u'.');
    // The test fails when fewer than two characters follow the dot: "ab.cd" passes (dot 2, 3 > 3
    // is false), "mail.x" fails (dot 4, 5 > 4).
    if (dot < 0 || dot + 1 > domain.size() - 2) {
        return false;
    }
    return caracteresValidos(local) && caracteresValidos(domain);
}
