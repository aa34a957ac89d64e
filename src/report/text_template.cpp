/*
 * Scans a layout text once, left to right, into literal and substitution parts, gathering
 * neighbouring literal characters into one part and noting whether the page count is asked for.
 */
#include "report/text_template.h"

#include "platform/system/error.h"

using namespace Qt::StringLiterals;

namespace report {

TextTemplate TextTemplate::parse(const QString& source) {
    TextTemplate result;
    result.source_ = source;
    QString literal;
    // Adds the gathered literal only when it is non-empty, so a substitution at the start or two
    // substitutions side by side leave no empty literal parts; it is called before each
    // substitution and once at the end.
    const auto flushLiteral = [&] {
        if (!literal.isEmpty()) {
            result.parts_.push_back({Part::Kind::Literal, literal, {}});
            literal.clear();
        }
    };
    qsizetype i = 0;
    while (i < source.size()) {
        const QChar ch = source[i];
        // "$$" is tested before "${", so "$${x}" reads as the literal "${x}": the pair gives '$',
        // then '{', 'x' and '}' go in as plain characters.
        if (ch == u'$' && i + 1 < source.size() && source[i + 1] == u'$') {
            literal += u'$';
            i += 2;
            continue;
        }
        if (ch != u'$' || i + 1 >= source.size() || source[i + 1] != u'{') {
            literal += ch;
            ++i;
            continue;
        }
        // The first '}' after "${" closes it: "${a}b}" gives parameter "a" followed by the literal
        // "b}".
        const qsizetype close = source.indexOf(u'}', i + 2);
        if (close < 0) {
            throw Error(u"\"${\" sem fechamento em \"%1\""_s.arg(source));
        }
        const QString name = source.mid(i + 2, close - i - 2).trimmed();
        if (name.isEmpty()) {
            throw Error(u"nome vazio em \"%1\""_s.arg(source));
        }
        flushLiteral();
        // Only the first dot splits the name, and each side is trimmed: "${ cli . nome.x }" gives
        // link "cli" and field "nome.x".
        const qsizetype dot = name.indexOf(u'.');
        if (dot >= 0) {
            const QString link = name.left(dot).trimmed();
            const QString field = name.mid(dot + 1).trimmed();
            if (link.isEmpty() || field.isEmpty()) {
                throw Error(u"nome de campo incompleto \"%1\""_s.arg(name));
            }
            result.parts_.push_back({Part::Kind::Field, link, field});
        } else if (name.compare(u"page"_s, Qt::CaseInsensitive) == 0) {
            result.parts_.push_back({Part::Kind::Page, {}, {}});
        } else if (name.compare(u"pages"_s, Qt::CaseInsensitive) == 0) {
            result.parts_.push_back({Part::Kind::Pages, {}, {}});
            result.usesPages_ = true;
        } else {
            result.parts_.push_back({Part::Kind::Parameter, name, {}});
        }
        i = close + 1;
    }
    flushLiteral();
    return result;
}

} // namespace report
