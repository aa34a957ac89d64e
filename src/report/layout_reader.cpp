/*
 * Parses a report layout from XML in one forward pass over a single QXmlStreamReader, going from
 * <report> to <page> and the bands and then to each band's elements. Each read method starts with
 * the reader on its element's start tag and returns after consuming that element's end tag, so the
 * caller's loop resumes at the next sibling. Each attribute is checked as it is read: an unknown
 * name, a missing or out-of-range value or a repeated band throws Error through fail, tagged with
 * the file, line and column. `collapse-into` names are gathered while a band is read and checked
 * only once all its elements are known. Rules that span bands, and the margins, are checked after
 * </report>.
 */
#include "report/layout_reader.h"

#include "platform/system/error.h"
#include "platform/system/system_reason.h"
#include "report/band_growth.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// The bands that take no attributes of their own, by their element.
struct PlainBand {
    QStringView element;
    // A pointer to the Layout member that this tag fills, so readReport handles all five tags with
    // one branch, and its duplicate test is just has_value on that member.
    std::optional<Band> Layout::*band;
};
constexpr PlainBand plainBands[] = {
    {u"page-header", &Layout::pageHeader},     {u"title", &Layout::title},
    {u"detail-header", &Layout::detailHeader}, {u"summary", &Layout::summary},
    {u"page-footer", &Layout::pageFooter},
};

// Stands for a <br/> while the blanks around it are collapsed.
constexpr QChar lineBreakMark = QChar(0xE000);

// What a PDF page and its fonts may measure (the PDF writer refuses anything else when the
// pages are drawn, long after the layout was read): pages from 3 to 14400 points a side,
// fonts up to 600 points.
constexpr double minimumPageSide = 3 * mmPerPt;
// In millimetres these come to about 1.06 mm (3 × 25.4 / 72) and 5080 mm (14400 × 25.4 / 72),
// which is what the page-size message prints.
constexpr double maximumPageSide = 14400 * mmPerPt;
constexpr double maximumFontSize = 600;

// Attributes every element takes: its name in the band and when it is drawn.
const std::initializer_list<QStringView> ruleAttributes = {u"id", u"visible-if", u"collapse-into"};

// Wraps one document's stream reader; fail and failAt never return, so every helper below either
// yields a checked value or throws, and helpers such as boolean or choice need no return after
// their fail.
class Reader {
public:
    Reader(const QByteArray& xml, const QString& fileName) : xml_(xml), fileName_(fileName) {}

    Layout read();

private:
    struct Position {
        qint64 line = 0;
        qint64 column = 0;
    };
    // The reader's current position, which lies after the token last read, so a message about an
    // attribute points just past its element's start tag.
    Position position() const { return {xml_.lineNumber(), xml_.columnNumber()}; }

    [[noreturn]] void fail(const QString& reason) const { failAt(position(), reason); }
    [[noreturn]] void failAt(Position where, const QString& reason) const {
        throw Error(u"Erro no layout de relatório \"%1\" na linha %2, coluna %3: %4"_s.arg(
            fileName_, QString::number(where.line), QString::number(where.column), reason));
    }

    // Fails on an attribute of the current element that is in neither list.
    void allowOnly(std::initializer_list<QStringView> allowed,
                   std::initializer_list<QStringView> alsoAllowed = {}) {
        const auto listed = [](std::initializer_list<QStringView> names, QStringView name) {
            return std::find(names.begin(), names.end(), name) != names.end();
        };
        // Valid only while the reader is on a start element; the attributes are those of that tag.
        for (const QXmlStreamAttribute& attribute : xml_.attributes()) {
            const bool known =
                listed(allowed, attribute.name()) || listed(alsoAllowed, attribute.name());
            if (!known) {
                fail(u"atributo \"%1\" desconhecido em <%2>"_s.arg(attribute.name(), xml_.name()));
            }
        }
    }

    bool has(QStringView name) const { return xml_.attributes().hasAttribute(name.toString()); }
    QString attribute(QStringView name) const {
        // Values are trimmed, so " 12 " reads as 12 and an id made only of blanks becomes empty.
        return xml_.attributes().value(name.toString()).toString().trimmed();
    }

    // An empty `fallback` makes the attribute required; only coordinates pass mayBeNegative, so
    // x="-3" is accepted but width="-3" fails.
    double number(QStringView name, std::optional<double> fallback, bool mayBeNegative = false) {
        if (!has(name)) {
            if (!fallback) {
                fail(u"<%1> precisa do atributo \"%2\""_s.arg(xml_.name(), name));
            }
            // The fallback is returned without the range test, so callers' defaults must already
            // be valid.
            return *fallback;
        }
        bool ok = false;
        const double value = attribute(name).toDouble(&ok);
        // Besides text that does not parse, this turns away any non-finite result, so only finite
        // numbers reach the layout.
        if (!ok || !std::isfinite(value) || (!mayBeNegative && value < 0)) {
            fail(u"número inválido \"%1\" no atributo \"%2\""_s.arg(attribute(name), name));
        }
        return value;
    }

    // A font size in points, above 0 and at most what a PDF font may measure.
    double fontSize(QStringView name, double fallback) {
        // A missing attribute takes the default and still goes through the range test: size="600"
        // passes, size="600.5" and size="0" fail.
        const double size = number(name, fallback);
        if (size <= 0 || size > maximumFontSize) {
            fail(u"o tamanho de fonte \"%1\" deve ser maior que 0 e no máximo %2"_s.arg(
                attribute(name), QString::number(maximumFontSize)));
        }
        return size;
    }

    // Only the exact lowercase words after trimming count: "True", "1" or "yes" fail.
    bool boolean(QStringView name, bool fallback) {
        if (!has(name)) {
            return fallback;
        }
        const QString value = attribute(name);
        if (value == u"true"_s) {
            return true;
        }
        if (value == u"false"_s) {
            return false;
        }
        fail(u"valor inválido \"%1\" do atributo \"%2\" (true ou false)"_s.arg(value, name));
    }

    QColor color(QStringView name, const QColor& fallback) {
        if (!has(name)) {
            return fallback;
        }
        // Accepts whatever QColor can parse from a string, such as "#RRGGBB" or an SVG colour
        // name.
        const QColor value(attribute(name));
        if (!value.isValid()) {
            fail(u"cor inválida \"%1\" no atributo \"%2\""_s.arg(attribute(name), name));
        }
        return value;
    }

    template <typename T>
    T choice(QStringView name, T fallback,
             std::initializer_list<std::pair<QStringView, T>> values) {
        if (!has(name)) {
            return fallback;
        }
        const QString value = attribute(name);
        // The names are gathered only for the message; a match returns first, so on align="middle"
        // the message lists "left, center, right, justify".
        QStringList names;
        for (const auto& [text, result] : values) {
            if (value == text) {
                return result;
            }
            names.append(text.toString());
        }
        fail(u"valor inválido \"%1\" do atributo \"%2\" (%3)"_s.arg(value, name,
                                                                    names.join(u", "_s)));
    }

    // Re-throws a template syntax error through fail, so its text becomes the reason and gains the
    // file, line and column.
    TextTemplate parseTemplate(const QString& text) {
        try {
            return TextTemplate::parse(text);
        } catch (const Error& error) {
            fail(error.text());
        }
    }

    // All four are required. The elements of a braced list are evaluated left to right, so a
    // missing x is reported before a missing y. Width and height may be 0 but not negative.
    Box box() {
        return {number(u"x", {}, true), number(u"y", {}, true), number(u"width", {}),
                number(u"height", {})};
    }

    Layout readReport();
    void readPage(Layout& layout);
    Band readBand(std::initializer_list<QStringView> extraAttributes);
    // An element's `collapse-into` names, resolved once the whole band is read.
    struct Receivers {
        // An index into band.conditions, not into band.elements.
        std::size_t condition = 0;
        QStringList ids;
        // Where the element started, kept because resolve runs after the reader has moved past it.
        Position where;
    };
    void readRules(Band& band, QHash<QString, std::size_t>& ids, std::vector<Receivers>& receivers);
    void resolve(Band& band, const QHash<QString, std::size_t>& ids,
                 const std::vector<Receivers>& receivers) const;
    Element readElement();
    TextElement readText();
    ImageElement readImage();
    BarcodeElement readBarcode();
    LineElement readLine();
    RectElement readRect();
    QString readContent(bool allowLineBreaks);
    void expectEnd();

    // The one cursor that every read method moves; each relies on where the previous one left it.
    QXmlStreamReader xml_;
    QString fileName_;
};

Layout Reader::read() {
    // Skips the prolog (declaration, comments, blanks) up to the first start element, which must
    // be the root.
    while (!xml_.atEnd()) {
        xml_.readNext();
        if (xml_.isStartElement()) {
            if (xml_.name() != u"report"_s) {
                fail(u"o documento deve ser um <report>, não <%1>"_s.arg(xml_.name()));
            }
            Layout layout = readReport();
            // Reads to the end so that trailing garbage is reported too.
            while (!xml_.atEnd()) {
                xml_.readNext();
            }
            if (xml_.hasError()) {
                fail(xml_.errorString());
            }
            return layout;
        }
    }
    // Reached when the stream ends without any element; an XML error message, if there is one,
    // takes precedence over the generic one.
    fail(xml_.hasError() ? xml_.errorString() : u"o arquivo não contém <report>"_s);
}

Layout Reader::readReport() {
    allowOnly({u"version"});
    Layout layout;
    layout.fileName = fileName_;
    bool pageSeen = false;
    // readNextStartElement returns false at </report> and also on an XML error, which is why
    // hasError is checked after the loop.
    while (xml_.readNextStartElement()) {
        const QStringView name = xml_.name();
        // Fails with the current tag when that part was already read, e.g. a second <title>.
        const auto once = [&](bool taken) {
            if (taken) {
                fail(u"<%1> aparece mais de uma vez"_s.arg(name));
            }
        };
        const auto plain =
            std::find_if(std::begin(plainBands), std::end(plainBands),
                         [&name](const PlainBand& band) { return band.element == name; });
        // <page> is optional; without it the page size and margins keep Layout's own defaults.
        if (name == u"page") {
            once(pageSeen);
            pageSeen = true;
            readPage(layout);
        } else if (plain != std::end(plainBands)) {
            std::optional<Band>& band = layout.*(plain->band);
            once(band.has_value());
            band = readBand({});
        } else if (name == u"detail") {
            once(layout.detail.has_value());
            DetailBand detail;
            // The detail attributes are read here, before readBand, while the reader is still on
            // the <detail> start tag; readBand then accepts them as extras.
            detail.link = attribute(u"link");
            if (detail.link.isEmpty()) {
                fail(u"<detail> precisa do atributo \"link\""_s);
            }
            // Must be a whole number from 1 to 100: "2.5" fails the floor test and "0" fails the
            // lower bound, so the cast below cannot truncate.
            const double columns = number(u"columns", 1);
            if (columns < 1 || columns != std::floor(columns) || columns > 100) {
                fail(u"número de colunas inválido \"%1\""_s.arg(attribute(u"columns")));
            }
            detail.columns = static_cast<int>(columns);
            detail.columnWidth = number(u"column-width", 0);
            detail.columnGap = number(u"column-gap", 0);
            detail.rowGap = number(u"row-gap", 0);
            // Assigns only the Band part, keeping the link and column fields set above.
            static_cast<Band&>(detail) =
                readBand({u"link", u"columns", u"column-width", u"column-gap", u"row-gap"});
            layout.detail = std::move(detail);
        } else {
            fail(u"elemento <%1> desconhecido"_s.arg(name));
        }
    }
    if (xml_.hasError()) {
        fail(xml_.errorString());
    }
    // Checked after the loop because the bands may appear in any order.
    if (layout.detailHeader && !layout.detail) {
        fail(u"<detail-header> precisa de uma faixa <detail>"_s);
    }
    const Margins& m = layout.margins;
    // For example, A4 portrait (210 mm wide) with margin-left 100 and margin-right 110 fails,
    // since 210 >= 210; the 10 mm defaults leave 190 × 277 mm.
    if (m.left + m.right >= layout.pageWidth || m.top + m.bottom >= layout.pageHeight) {
        fail(u"as margens não deixam espaço na página"_s);
    }
    return layout;
}

void Reader::readPage(Layout& layout) {
    allowOnly({u"size", u"width", u"height", u"orientation", u"margin-left", u"margin-top",
               u"margin-right", u"margin-bottom"});
    enum class Size { A4, Letter, Custom };
    const Size size =
        choice<Size>(u"size", Size::A4,
                     {{u"A4", Size::A4}, {u"Letter", Size::Letter}, {u"custom", Size::Custom}});
    // A4 when no size is given.
    double width = 210.0;
    double height = 297.0;
    if (size == Size::Letter) {
        width = 215.9;
        height = 279.4;
    } else if (size == Size::Custom) {
        width = number(u"width", {});
        height = number(u"height", {});
        if (std::min(width, height) < minimumPageSide ||
            std::max(width, height) > maximumPageSide) {
            fail(u"a largura e a altura da página devem ficar entre %1 e %2 mm"_s.arg(
                QString::number(minimumPageSide, 'f', 2), QString::number(maximumPageSide)));
        }
    } else if (has(u"width") || has(u"height")) {
        fail(u"width e height só são aceitos com size=\"custom\""_s);
    }
    const bool landscape =
        choice<bool>(u"orientation", false, {{u"portrait", false}, {u"landscape", true}});
    // Landscape swaps the sides for every size: Letter becomes 279.4 × 215.9, and custom width
    // 100, height 50 becomes 50 × 100.
    layout.pageWidth = landscape ? height : width;
    layout.pageHeight = landscape ? width : height;
    layout.margins = {number(u"margin-left", 10), number(u"margin-top", 10),
                      number(u"margin-right", 10), number(u"margin-bottom", 10)};
    // <page> takes attributes only; anything inside it fails.
    expectEnd();
}

Band Reader::readBand(std::initializer_list<QStringView> extraAttributes) {
    allowOnly({u"height"}, extraAttributes);
    Band band;
    // Required and non-negative.
    band.height = number(u"height", {});
    QHash<QString, std::size_t> ids;
    std::vector<Receivers> receivers;
    // readRules runs while the reader is still on the child's start tag, before readElement moves
    // past it, so the child's index is the current element count.
    while (xml_.readNextStartElement()) {
        readRules(band, ids, receivers);
        band.elements.push_back(readElement());
    }
    // Runs only after the whole band is read, so `collapse-into` may name an element that comes
    // later in the band.
    resolve(band, ids, receivers);
    return band;
}

// The attributes `id`, `visible-if` and `collapse-into` of the element about to be read.
void Reader::readRules(Band& band, QHash<QString, std::size_t>& ids,
                       std::vector<Receivers>& receivers) {
    // The index the element will have once readBand appends it.
    const std::size_t index = band.elements.size();
    if (has(u"id")) {
        const QString id = attribute(u"id");
        // The trimmed value must be non-empty and contain no blank.
        if (id.isEmpty() || id.contains(u' ')) {
            fail(u"id inválido \"%1\" (um nome sem espaços)"_s.arg(id));
        }
        // Ids are unique only within a band; each readBand starts with an empty table.
        if (ids.contains(id)) {
            fail(u"o id \"%1\" foi dado a dois elementos da faixa"_s.arg(id));
        }
        ids.insert(id, index);
    }
    if (!has(u"visible-if")) {
        if (has(u"collapse-into")) {
            fail(u"\"collapse-into\" precisa de \"visible-if\""_s);
        }
        return;
    }
    Condition condition;
    condition.element = index;
    condition.visibleIf = parseTemplate(attribute(u"visible-if"));
    for (const TextTemplate::Part& part : condition.visibleIf.parts()) {
        if (part.kind == TextTemplate::Part::Kind::Page ||
            part.kind == TextTemplate::Part::Kind::Pages) {
            // A condition may not use the page number or the page count.
            fail(u"\"visible-if\" não pode ler ${page} nem ${pages}"_s);
        }
    }
    if (has(u"collapse-into")) {
        // Blanks between names are skipped, so "a  b" names two elements; a value of only blanks
        // is empty after trimming and fails below.
        const QStringList names = attribute(u"collapse-into").split(u' ', Qt::SkipEmptyParts);
        if (names.isEmpty()) {
            fail(u"\"collapse-into\" não nomeia nenhum elemento"_s);
        }
        // The index the condition gets by the push_back below, and the element's own position for
        // later messages.
        receivers.push_back({band.conditions.size(), names, position()});
    }
    band.conditions.push_back(std::move(condition));
}

// A receiver is another element of the band, on the same row as the element whose room it
// takes (sharing some of its height), beside it (not overlapping it) and with a width to
// widen.
void Reader::resolve(Band& band, const QHash<QString, std::size_t>& ids,
                     const std::vector<Receivers>& receivers) const {
    for (const Receivers& r : receivers) {
        Condition& condition = band.conditions[r.condition];
        // extentOf gives the box an element covers; the hidden element's box is compared with each
        // receiver's.
        const Extent hidden = extentOf(band.elements[condition.element]);
        for (const QString& id : r.ids) {
            const auto found = ids.constFind(id);
            if (found == ids.constEnd()) {
                failAt(r.where,
                       u"\"collapse-into\" nomeia \"%1\", que não é id desta faixa"_s.arg(id));
            }
            if (*found == condition.element) {
                failAt(r.where, u"um elemento não pode ceder espaço a si mesmo (\"%1\")"_s.arg(id));
            }
            const Extent receiver = extentOf(band.elements[*found]);
            if (receiver.right - receiver.left <= 0) {
                failAt(r.where,
                       u"\"%1\" não tem largura para ocupar o espaço de outro elemento"_s.arg(id));
            }
            // Rows must share some height; touching edges do not count. A hidden element at 10–15
            // mm and a receiver at 15–20 mm fail.
            if (receiver.top >= hidden.bottom || hidden.top >= receiver.bottom) {
                failAt(r.where,
                       u"\"%1\" não está na linha do elemento cujo espaço ocuparia"_s.arg(id));
            }
            // Columns must not overlap, but touching edges are allowed: a hidden element at x 0–30
            // and a receiver at 30–80 pass.
            if (receiver.left < hidden.right && hidden.left < receiver.right) {
                failAt(r.where, u"\"%1\" sobrepõe o elemento cujo espaço ocuparia"_s.arg(id));
            }
            condition.collapseInto.push_back(*found);
        }
    }
}

// Each branch consumes the element's end tag, either through readContent or through expectEnd.
Element Reader::readElement() {
    const QStringView name = xml_.name();
    if (name == u"text") {
        return readText();
    }
    if (name == u"image") {
        return readImage();
    }
    if (name == u"barcode") {
        return readBarcode();
    }
    if (name == u"line") {
        return readLine();
    }
    if (name == u"rect") {
        return readRect();
    }
    fail(u"elemento <%1> desconhecido"_s.arg(name));
}

TextElement Reader::readText() {
    allowOnly({u"x", u"y", u"width", u"height", u"font", u"size", u"min-size", u"grow", u"bold",
               u"italic", u"align", u"wrap", u"color", u"strike"},
              ruleAttributes);
    TextElement text;
    text.box = box();
    text.font.family = choice<FontFamily>(u"font", FontFamily::Helvetica,
                                          {{u"Helvetica", FontFamily::Helvetica},
                                           {u"Times", FontFamily::Times},
                                           {u"Courier", FontFamily::Courier}});
    text.font.sizePt = fontSize(u"size", 10);
    // Without min-size, minSizePt keeps its default; with it, min-size must not exceed size: size
    // 10 with min-size 12 fails.
    if (has(u"min-size")) {
        text.minSizePt = fontSize(u"min-size", 0);
        if (text.minSizePt > text.font.sizePt) {
            fail(u"o tamanho mínimo \"%1\" é maior que o tamanho"_s.arg(attribute(u"min-size")));
        }
    }
    text.grow = boolean(u"grow", false);
    text.font.bold = boolean(u"bold", false);
    text.font.italic = boolean(u"italic", false);
    text.alignment = choice<Alignment>(u"align", Alignment::Left,
                                       {{u"left", Alignment::Left},
                                        {u"center", Alignment::Center},
                                        {u"right", Alignment::Right},
                                        {u"justify", Alignment::Justify}});
    text.wrap = boolean(u"wrap", true);
    text.color = color(u"color", Qt::black);
    text.strike = boolean(u"strike", false);
    // Read last, because readContent moves past the start tag and the attributes can no longer be
    // read after that.
    text.text = parseTemplate(readContent(true));
    return text;
}

ImageElement Reader::readImage() {
    allowOnly({u"x", u"y", u"width", u"height", u"source"}, ruleAttributes);
    ImageElement image;
    image.box = box();
    if (!has(u"source")) {
        fail(u"<image> precisa do atributo \"source\""_s);
    }
    // Read before expectEnd for the same reason: afterwards the start tag's attributes are gone.
    image.source = parseTemplate(attribute(u"source"));
    expectEnd();
    return image;
}

BarcodeElement Reader::readBarcode() {
    allowOnly({u"x", u"y", u"width", u"height", u"type", u"text", u"text-size", u"color", u"dpi",
               u"max-module"},
              ruleAttributes);
    BarcodeElement barcode;
    barcode.box = box();
    barcode.type = choice<BarcodeType>(u"type", BarcodeType::Code128,
                                       {{u"code128", BarcodeType::Code128},
                                        {u"ean13", BarcodeType::Ean13},
                                        {u"ean13-or-code128", BarcodeType::Ean13OrCode128}});
    // Absent means 0; the 72–4800 range is checked only when dpi is given.
    barcode.dpi = number(u"dpi", 0);
    if (has(u"dpi") && (barcode.dpi < 72 || barcode.dpi > 4800)) {
        fail(u"a resolução \"%1\" deve ficar entre 72 e 4800 pontos por polegada"_s.arg(
            attribute(u"dpi")));
    }
    barcode.maxModule = number(u"max-module", 0);
    // A max-module value is accepted only together with dpi.
    if (has(u"max-module") && !has(u"dpi")) {
        fail(u"\"max-module\" só é aceito com \"dpi\""_s);
    }
    barcode.showText = boolean(u"text", true);
    barcode.textSizePt = fontSize(u"text-size", 8);
    barcode.color = color(u"color", Qt::black);
    // Text content without <br/>: a line break fails as an unknown element.
    barcode.data = parseTemplate(readContent(false));
    return barcode;
}

LineElement Reader::readLine() {
    allowOnly({u"x1", u"y1", u"x2", u"y2", u"width", u"color"}, ruleAttributes);
    LineElement line;
    line.x1 = number(u"x1", {}, true);
    line.y1 = number(u"y1", {}, true);
    line.x2 = number(u"x2", {}, true);
    line.y2 = number(u"y2", {}, true);
    // Here `width` is the stroke width in points, not a box width, and it defaults to 0.5.
    line.widthPt = number(u"width", 0.5);
    line.color = color(u"color", Qt::black);
    expectEnd();
    return line;
}

RectElement Reader::readRect() {
    allowOnly({u"x", u"y", u"width", u"height", u"stroke-width", u"stroke", u"fill"},
              ruleAttributes);
    RectElement rect;
    rect.box = box();
    rect.strokeWidthPt = number(u"stroke-width", 0.5);
    rect.stroke = color(u"stroke", Qt::black);
    // Without fill the rectangle has none; the black fallback below is never used because has was
    // checked first.
    if (has(u"fill")) {
        rect.fill = color(u"fill", Qt::black);
    }
    expectEnd();
    return rect;
}

// The text content of the current element: blanks and line ends collapsed to one blank,
// trimmed, <br/> (when allowed) as a line feed.
QString Reader::readContent(bool allowLineBreaks) {
    QString raw;
    // Collects character data, CDATA included, up to this element's end tag. A nested <br/>
    // consumes its own end tag through expectEnd, so the break at the end element stops at the
    // outer tag.
    while (!xml_.atEnd()) {
        xml_.readNext();
        if (xml_.isCharacters()) {
            raw += xml_.text();
        } else if (xml_.isStartElement()) {
            if (!allowLineBreaks || xml_.name() != u"br"_s) {
                fail(u"elemento <%1> desconhecido"_s.arg(xml_.name()));
            }
            allowOnly({});
            raw += lineBreakMark;
            expectEnd();
        } else if (xml_.isEndElement()) {
            break;
        }
    }
    if (xml_.hasError()) {
        fail(xml_.errorString());
    }
    QString collapsed;
    collapsed.reserve(raw.size());
    bool pendingBlank = false;
    // Runs of blanks become one space, with none at the start or the end and none on either side
    // of a break. Example: "  A \n B<br/>  C " gives "A B", then the mark, then "C".
    for (const QChar ch : raw) {
        if (ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n') {
            pendingBlank = !collapsed.isEmpty() && collapsed.back() != lineBreakMark;
            continue;
        }
        if (pendingBlank && ch != lineBreakMark) {
            collapsed += u' ';
        }
        pendingBlank = false;
        collapsed += ch;
    }
    // Replaced only after collapsing, so the line feeds it stands for are not themselves collapsed
    // as blanks.
    collapsed.replace(lineBreakMark, u'\n');
    return collapsed;
}

// Elements without content: anything inside them is a mistake.
void Reader::expectEnd() {
    // Copied because name() refers to the current token, which readNext replaces.
    const QString element = xml_.name().toString();
    // Comments and whitespace may sit before the end tag; any other token fails.
    while (xml_.readNext() != QXmlStreamReader::EndElement) {
        if (xml_.hasError()) {
            fail(xml_.errorString());
        }
        if (xml_.isStartElement()) {
            fail(u"elemento <%1> desconhecido"_s.arg(xml_.name()));
        }
        if (xml_.isCharacters() && !xml_.isWhitespace()) {
            fail(u"<%1> não contém texto"_s.arg(element));
        }
    }
}

} // namespace

Layout LayoutReader::readFile(const QString& path) {
    QFile file(path);
    // systemReason turns Qt's error string into the reason shown after the path.
    if (!file.open(QIODevice::ReadOnly)) {
        throw Error(u"Não foi possível ler o layout de relatório \"%1\": %2"_s.arg(
            path, systemReason(file.errorString())));
    }
    // The path also names the file in layout error messages.
    return read(file.readAll(), path);
}

Layout LayoutReader::read(const QByteArray& xml, const QString& fileName) {
    // A fresh Reader for each call, so no state carries over between documents.
    return Reader(xml, fileName).read();
}

} // namespace report
