#include "report/layout_engine.h"

#include "platform/dataset/dataset.h"
#include "platform/system/error.h"
#include "platform/text/text_rules.h"
#include "report/band_content.h"
#include "report/band_growth.h"
#include "report/band_visibility.h"
#include "report/barcode_builder.h"
#include "report/font_metrics.h"
#include "report/overloaded.h"
#include "report/pdf_image_cache.h"
#include "report/text_layout.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// A template with its names looked up once per run.
struct BoundPart {
    TextTemplate::Part::Kind kind;
    QString text;                     // literal or parameter value
    QString name;                     // the parameter or "link.field", for messages
    const Dataset* dataset = nullptr; // Field
    int field = -1;
    bool blob = false;
};

struct BoundTemplate {
    std::vector<BoundPart> parts;
    bool usesPageNumbers = false; // `${page}` or `${pages}`
    // The whole template is one blob field: an image reads its bytes.
    bool singleBlob() const { return parts.size() == 1 && parts[0].blob; }
};

struct BoundElement {
    const Element* element = nullptr;
    BoundTemplate value; // the text, image source or bar-code value; empty for shapes
};

struct BoundBand {
    const Band* band = nullptr;
    std::vector<BoundElement> elements;
    std::vector<BoundTemplate> conditions; // one per condition of the band, in its order
    std::vector<Extent> designed;          // where each element lies as designed
};

// A text that prints page numbers, drawn when its page and the page count are known.
struct Pending {
    const BoundElement* element = nullptr;
    const TextElement* text = nullptr;
    int record = 0;
    int page = 0; // 1-based, set when placed
    Box box;      // on the page, set when placed
};

QString millimetres(double value) {
    return QString::number(value, 'g', 4);
}

class Run {
public:
    Run(const Layout& layout, const ReportParameters& parameters, const DataLinks& links,
        const FontMetrics& metrics)
        : layout_(layout), parameters_(parameters), links_(links), metrics_(metrics),
          text_(metrics) {}

    // False when `pageStarted` stopped the run.
    bool execute(PageSink& sink, const LayoutEngine::PageStarted& pageStarted);

private:
    BoundTemplate bind(const TextTemplate& source) const;
    BoundBand bind(const Band& band) const;
    std::optional<BoundBand> bind(const std::optional<Band>& band) const {
        return band ? std::optional<BoundBand>(bind(*band)) : std::nullopt;
    }
    QString evaluate(const BoundTemplate& value, int record, int page, int pages) const;
    int rowOf(const BoundPart& part, int record) const {
        return part.dataset == detailData_ ? record : 0;
    }

    std::vector<Extent> placeShown(const BoundBand& band, int record) const;
    class BandComposition;
    BandContent compose(const BoundBand& band, double x, int record);
    // The text set for its box; valid until the element is set again.
    const TextLayout::Fitted& fitText(const BoundElement& bound, const TextElement& element,
                                      const QString& value, const Box& box, int record);
    [[noreturn]] void failOverflow(const BoundElement& bound, int record,
                                   const TextLayout::Fitted& fitted, const Box& box) const;

    void bindBands();
    bool placeDetail();
    BandContent composeRow(int first, double columnWidth);
    void drawPageNumbers();

    bool startPage();
    double room() const { return footerTop_ - y_; }
    // The room on a page that holds only its header (and the detail header while the rows
    // go on).
    double emptyPageRoom() const {
        return emptyPageRoom_ - (detailGoesOn_ && detailHeader_ ? detailHeaderHeight_ : 0);
    }
    bool place(BandContent content);
    void put(BandContent content);
    // Gives the page laid out to the sink and starts an empty one, which keeps the room of
    // the last one's list (pages of a document take about as many operations each).
    void handOverPage() {
        sink_->pageDone(pageNumber_, page_);
        std::vector<PageOp> ops = std::move(page_.ops);
        ops.clear();
        page_ = Page();
        page_.ops = std::move(ops);
    }

    const Layout& layout_;
    const ReportParameters& parameters_;
    const DataLinks& links_;
    const FontMetrics& metrics_;
    TextLayout text_;
    PdfImageCache images_;

    const Dataset* detailData_ = nullptr;
    std::optional<BoundBand> header_, title_, detailHeader_, detail_, summary_, footer_;
    LayoutEngine::PageStarted pageStarted_;

    PageSink* sink_ = nullptr;
    Page page_; // the page being laid out
    int pageNumber_ = 0;
    double y_ = 0;
    double footerTop_ = 0;
    double emptyPageRoom_ = 0;
    double detailHeaderHeight_ = 0;
    bool detailGoesOn_ = false;
    bool pageEmpty_ = true; // nothing but the page's headers yet
    std::vector<Pending> pending_;
    // The last text each element was set with, and how.
    struct LastFit {
        QString value;
        double width = 0;
        double height = 0;
        std::optional<TextLayout::Fitted> fitted;
    };
    std::unordered_map<const BoundElement*, LastFit> lastFits_;
    std::vector<TextOp> placedLines_; // the lines of one text, on their way into its band
};

BoundTemplate Run::bind(const TextTemplate& source) const {
    BoundTemplate bound;
    for (const TextTemplate::Part& part : source.parts()) {
        BoundPart b{part.kind, {}, {}, nullptr, -1, false};
        switch (part.kind) {
        case TextTemplate::Part::Kind::Literal:
            b.text = part.text;
            break;
        case TextTemplate::Part::Kind::Parameter:
            // Parameters do not change during a run: read once.
            b.text = parameters_.value(part.text);
            b.name = part.text;
            break;
        case TextTemplate::Part::Kind::Field: {
            b.dataset = links_.find(part.text);
            if (b.dataset == nullptr) {
                throw Error(u"O layout de relatório \"%1\" lê a ligação de dados \"%2\", que o "
                            u"projeto não oferece."_s.arg(layout_.fileName, part.text));
            }
            b.field = b.dataset->requireField(part.field);
            b.blob = b.dataset->fields()[static_cast<std::size_t>(b.field)].kind ==
                     Dataset::FieldKind::Blob;
            b.name = part.text + u'.' + part.field;
            break;
        }
        case TextTemplate::Part::Kind::Page:
        case TextTemplate::Part::Kind::Pages:
            bound.usesPageNumbers = true;
            break;
        }
        bound.parts.push_back(std::move(b));
    }
    return bound;
}

BoundBand Run::bind(const Band& band) const {
    BoundBand bound;
    bound.band = &band;
    for (const Element& element : band.elements) {
        BoundElement b;
        b.element = &element;
        b.value = std::visit(Overloaded{
                                 [&](const TextElement& text) { return bind(text.text); },
                                 [&](const ImageElement& image) { return bind(image.source); },
                                 [&](const BarcodeElement& barcode) { return bind(barcode.data); },
                                 [](const LineElement&) { return BoundTemplate{}; },
                                 [](const RectElement&) { return BoundTemplate{}; },
                             },
                             element);
        bound.elements.push_back(std::move(b));
    }
    for (const Condition& condition : band.conditions) {
        bound.conditions.push_back(bind(condition.visibleIf));
    }
    bound.designed = extentsOf(band.elements);
    return bound;
}

QString Run::evaluate(const BoundTemplate& value, int record, int page, int pages) const {
    QString result;
    for (const BoundPart& part : value.parts) {
        switch (part.kind) {
        case TextTemplate::Part::Kind::Literal:
        case TextTemplate::Part::Kind::Parameter:
            result += part.text;
            break;
        case TextTemplate::Part::Kind::Field: {
            // The detail link's current record inside its band, the first record elsewhere.
            const int row = rowOf(part, record);
            if (row < part.dataset->recordCount()) {
                result += part.dataset->text(row, part.field);
            }
            break;
        }
        case TextTemplate::Part::Kind::Page:
            result += QString::number(page);
            break;
        case TextTemplate::Part::Kind::Pages:
            result += QString::number(pages);
            break;
        }
    }
    return result;
}

void Run::failOverflow(const BoundElement& bound, int record, const TextLayout::Fitted& fitted,
                       const Box& box) const {
    QStringList names;
    const BoundPart* firstField = nullptr;
    QString literal;
    for (const BoundPart& part : bound.value.parts) {
        if (!part.name.isEmpty()) {
            names.append(part.name);
        } else if (part.kind == TextTemplate::Part::Kind::Literal) {
            literal += part.text;
        }
        if (part.kind == TextTemplate::Part::Kind::Field && firstField == nullptr) {
            firstField = &part;
        }
    }
    QString what = names.isEmpty() ? u"o texto \"%1\""_s.arg(literal.left(40))
                                   : u"o valor de %1"_s.arg(names.join(u", "_s));
    if (firstField != nullptr) {
        what += u" no registro %1 da ligação de dados \"%2\""_s.arg(
            QString::number(rowOf(*firstField, record) + 1), firstField->name.section(u'.', 0, 0));
    }
    throw Error(u"O layout de relatório \"%1\" não consegue mostrar %2: não cabe na sua caixa de "
                u"%3 x %4 mm nem com %5 pt."_s.arg(layout_.fileName, what, millimetres(box.width),
                                                   millimetres(box.height),
                                                   QString::number(fitted.font.sizePt, 'g', 4)));
}

const TextLayout::Fitted& Run::fitText(const BoundElement& bound, const TextElement& element,
                                       const QString& value, const Box& box, int record) {
    // The same text in a box of the same size sets the same way: captions are set once,
    // not once a record.
    LastFit& last = lastFits_[&bound];
    if (!last.fitted || last.value != value || last.width != box.width ||
        last.height != box.height) {
        last.fitted = text_.fit(value, element, box);
        last.value = value;
        last.width = box.width;
        last.height = box.height;
    }
    const TextLayout::Fitted& fitted = *last.fitted;
    if (!fitted.fits && !(element.grow && fitted.fitsWidth)) {
        failOverflow(bound, record, fitted, box);
    }
    return fitted;
}

// Where the band's elements lie for one record: those whose condition gives a blank text
// are left out, and their room goes to the elements named to take it.
std::vector<Extent> Run::placeShown(const BoundBand& band, int record) const {
    std::vector<Extent> placed = band.designed;
    const std::vector<Condition>& conditions = band.band->conditions;
    for (std::size_t c = 0; c < conditions.size(); ++c) {
        placed[conditions[c].element].shown =
            !text::isBlank(evaluate(band.conditions[c], record, pageNumber_, 0));
    }
    closeUpHidden(placed, conditions);
    return placed;
}

// One band laid out for one record: the state its elements share while they are set, and one
// step for each kind of element. Lives for one call of `Run::compose`.
class Run::BandComposition {
public:
    BandComposition(Run& run, const BoundBand& band, double x, int record)
        : run_(run), band_(band), x_(x), record_(record), page_(run.pageNumber_),
          placed_(band.conditions.empty() ? std::vector<Extent>() : run.placeShown(band, record)),
          extents_(placed_.empty() ? band.designed : placed_),
          fitted_(band.elements.size(), nullptr), growth_(band.elements.size(), 0.0) {}
    BandComposition(const BandComposition&) = delete;
    BandComposition& operator=(const BandComposition&) = delete;

    BandContent compose() {
        if (fitTexts()) {
            geometry_ = pushDown(extents_, band_.band->height, growth_);
        }
        content_.height = band_.band->height + geometry_.heightGrowth;
        content_.items.reserve(band_.elements.size() * 2);
        for (std::size_t i = 0; i < band_.elements.size(); ++i) {
            if (shown(i)) {
                std::visit([this, i](const auto& element) { layOut(i, element); },
                           *band_.elements[i].element);
            }
        }
        return std::move(content_);
    }

private:
    // Sets the texts first, to know how much each grows; true when one does.
    bool fitTexts();

    void layOut(std::size_t i, const TextElement& element);
    void layOut(std::size_t i, const ImageElement& element);
    void layOut(std::size_t i, const BarcodeElement& element);
    void layOut(std::size_t i, const LineElement& element);
    void layOut(std::size_t i, const RectElement& element);

    bool shown(std::size_t i) const { return extents_[i].shown; }
    // How far an element's left and right edges moved sideways.
    double leftMove(std::size_t i) const { return extents_[i].left - band_.designed[i].left; }
    double rightMove(std::size_t i) const { return extents_[i].right - band_.designed[i].right; }
    Box across(std::size_t i, const Box& designed) const {
        return Box{x_ + designed.x + leftMove(i), designed.y,
                   designed.width + rightMove(i) - leftMove(i), designed.height};
    }
    // Where a designed height lies after the texts above it grew: a top, or a frame's bottom.
    double moved(std::size_t i, double y) const {
        return geometry_.shifts.empty() ? y : y + geometry_.shifts[i];
    }
    double movedBottom(std::size_t i, double y) const {
        return geometry_.shifts.empty() ? y : y + geometry_.bottomShifts[i];
    }
    // `box` at its place across the band and moved down.
    Box placedBox(std::size_t i, const Box& designed) const {
        Box box = across(i, designed);
        box.y = moved(i, designed.y);
        return box;
    }
    QString value(std::size_t i) const {
        return run_.evaluate(band_.elements[i].value, record_, page_, 0);
    }
    // Builds the item in its place in the list: moving a finished one in costs a move of
    // its operation.
    void add(PageOp op, double top, double bottom, bool breakable) {
        BandItem& item = content_.items.emplace_back();
        item.content.emplace<PageOp>(std::move(op));
        item.top = top;
        item.bottom = bottom;
        item.breakable = breakable;
    }

    Run& run_;
    const BoundBand& band_;
    const double x_;
    const int record_;
    const int page_;
    // Where each element lies across the band: as designed unless the band has conditions.
    const std::vector<Extent> placed_;
    const std::vector<Extent>& extents_;
    std::vector<const TextLayout::Fitted*> fitted_; // null for page numbers and non-texts
    std::vector<double> growth_;
    BandGeometry geometry_;
    BandContent content_;
};

bool Run::BandComposition::fitTexts() {
    bool grows = false;
    for (std::size_t i = 0; i < band_.elements.size(); ++i) {
        const BoundElement& bound = band_.elements[i];
        const auto* text = std::get_if<TextElement>(bound.element);
        if (text == nullptr || !shown(i) || bound.value.usesPageNumbers) {
            continue; // only texts grow; page numbers are set into their box at the end
        }
        const Box box = across(i, text->box);
        fitted_[i] = &run_.fitText(bound, *text, value(i), box, record_);
        if (fitted_[i]->height > box.height + tolerance) {
            growth_[i] = fitted_[i]->height - box.height;
            grows = true;
        }
    }
    return grows;
}

void Run::BandComposition::layOut(std::size_t i, const TextElement& element) {
    const Box box = placedBox(i, element.box);
    const double top = box.y;
    if (!fitted_[i]) {
        std::vector<Pending>& pending = run_.pending_;
        pending.push_back({&band_.elements[i], &element, record_, 0, box});
        BandItem& item = content_.items.emplace_back();
        item.content = PendingText{static_cast<int>(pending.size() - 1), box};
        item.top = top;
        item.bottom = top + box.height;
        return;
    }
    const TextLayout::Fitted& fitted = *fitted_[i];
    std::vector<TextOp>& lines = run_.placedLines_;
    lines.clear();
    run_.text_.place(fitted, element, box, lines);
    const double ascent = run_.metrics_.ascent(fitted.font);
    const double size = fitted.font.sizePt / ptPerMm;
    for (TextOp& line : lines) {
        const double lineTop = line.baseline - ascent;
        content_.items.push_back(
            {std::move(line), lineTop, lineTop + size, false, static_cast<int>(i)});
    }
}

void Run::BandComposition::layOut(std::size_t i, const ImageElement& element) {
    const BoundTemplate& source = band_.elements[i].value;
    std::shared_ptr<const PdfImage> image;
    if (source.singleBlob()) {
        const BoundPart& part = source.parts[0];
        const int row = run_.rowOf(part, record_);
        if (row < part.dataset->recordCount()) {
            image = run_.images_.fromBytes(part.dataset->bytes(row, part.field));
        }
    } else {
        image = run_.images_.fromFile(value(i));
    }
    if (!image || image->pixelWidth <= 0 || image->pixelHeight <= 0) {
        return;
    }
    const Box box = placedBox(i, element.box);
    const double scale = std::min(box.width / image->pixelWidth, box.height / image->pixelHeight);
    const double w = image->pixelWidth * scale;
    const double h = image->pixelHeight * scale;
    add(ImageOp{{box.x + (box.width - w) / 2, box.y + (box.height - h) / 2, w, h}, image}, box.y,
        box.y + box.height, false);
}

void Run::BandComposition::layOut(std::size_t i, const BarcodeElement& element) {
    const Box box = placedBox(i, element.box);
    std::vector<PageOp> ops;
    appendBarcode(element, value(i), box, run_.metrics_, ops);
    for (PageOp& op : ops) {
        add(std::move(op), box.y, box.y + box.height, false);
    }
}

void Run::BandComposition::layOut(std::size_t i, const LineElement& element) {
    // A vertical line stretches like a frame; any other moves whole.
    const bool vertical = element.x1 == element.x2;
    const bool downwards = element.y2 >= element.y1;
    const double y1 = vertical && !downwards ? movedBottom(i, element.y1) : moved(i, element.y1);
    const double y2 = !vertical   ? moved(i, element.y2)
                      : downwards ? movedBottom(i, element.y2)
                                  : moved(i, element.y2);
    // The end on the left follows the left edge, the other the right one.
    const bool rightwards = element.x2 >= element.x1;
    const double x1 = x_ + element.x1 + (rightwards ? leftMove(i) : rightMove(i));
    const double x2 = x_ + element.x2 + (rightwards ? rightMove(i) : leftMove(i));
    add(LineOp{x1, y1, x2, y2, element.widthPt, element.color}, std::min(y1, y2), std::max(y1, y2),
        vertical);
}

void Run::BandComposition::layOut(std::size_t i, const RectElement& element) {
    const double top = moved(i, element.box.y);
    const double bottom = movedBottom(i, element.box.y + element.box.height);
    const Box box = across(i, element.box);
    add(RectOp{{box.x, top, box.width, bottom - top},
               element.strokeWidthPt,
               element.stroke,
               element.fill},
        top, bottom, true);
}

// Lays out one band for one record at `x` on the page: elements left out by their condition
// and their room given away, texts set and grown, everything below a grown text moved down,
// shapes across its designed bottom stretched.
BandContent Run::compose(const BoundBand& band, double x, int record) {
    return BandComposition(*this, band, x, record).compose();
}

bool Run::startPage() {
    if (pageNumber_ > 0) {
        handOverPage();
    }
    if (pageStarted_ && !pageStarted_(pageNumber_ + 1)) {
        return false;
    }
    ++pageNumber_;
    y_ = layout_.margins.top;
    footerTop_ = layout_.pageHeight - layout_.margins.bottom;
    if (footer_) {
        BandContent footer = compose(*footer_, layout_.margins.left, 0);
        footerTop_ -= footer.height;
        const double headerTop = y_;
        y_ = footerTop_;
        put(std::move(footer));
        y_ = headerTop;
    }
    if (header_) {
        put(compose(*header_, layout_.margins.left, 0));
    }
    emptyPageRoom_ = room();
    if (detailGoesOn_ && detailHeader_) {
        put(compose(*detailHeader_, layout_.margins.left, 0));
    }
    if (room() < -tolerance) {
        throw Error(u"O layout de relatório \"%1\" não deixa espaço entre o cabeçalho e o "
                    u"rodapé da página."_s.arg(layout_.fileName));
    }
    pageEmpty_ = true;
    return true;
}

// Draws a band at the current height of the page and moves below it.
void Run::put(BandContent content) {
    content.moveDown(y_);
    Page& page = page_;
    const int number = pageNumber_;
    for (BandItem& item : content.items) {
        std::visit(Overloaded{
                       [&page](PageOp& op) { page.ops.push_back(std::move(op)); },
                       [&](PendingText& text) {
                           Pending& pending = pending_[static_cast<std::size_t>(text.index)];
                           ++page.additions;
                           pending.page = number;
                           pending.box = text.box;
                       },
                   },
                   item.content);
    }
    y_ += content.height;
    pageEmpty_ = pageEmpty_ && content.items.empty() && content.height <= tolerance;
}

// Places a body band: on this page when it fits, on the next when it fits an empty page, else
// cut across as many pages as it needs. False when the page callback stopped the run.
bool Run::place(BandContent content) {
    const auto itemsBottom = [](const BandContent& band) {
        double bottom = 0;
        for (const BandItem& item : band.items) {
            bottom = std::max(bottom, item.bottom);
        }
        return bottom;
    };
    if (!pageEmpty_ && content.height > room() + tolerance &&
        content.height <= emptyPageRoom() + tolerance) {
        if (!startPage()) {
            return false;
        }
    }
    while (content.height > room() + tolerance) {
        if (itemsBottom(content) <= room() + tolerance) {
            // Only empty room goes past the page end: it is dropped.
            content.height = room();
            break;
        }
        const double cut = content.cutAt(room());
        if (cut <= 0) {
            if (pageEmpty_) {
                throw Error(u"O layout de relatório \"%1\" tem um elemento mais alto que o espaço "
                            u"de uma página (%2 mm)."_s.arg(layout_.fileName,
                                                            millimetres(emptyPageRoom())));
            }
            if (!startPage()) {
                return false;
            }
            continue;
        }
        put(content.takeTop(cut));
        if (content.items.empty()) {
            return true; // the rest is empty room
        }
        if (!startPage()) {
            return false;
        }
    }
    put(std::move(content));
    return true;
}

bool Run::execute(PageSink& sink, const LayoutEngine::PageStarted& pageStarted) {
    sink_ = &sink;
    pageStarted_ = pageStarted;
    bindBands();
    if (!startPage()) {
        return false;
    }
    const double left = layout_.margins.left;
    if (title_ && !place(compose(*title_, left, 0))) {
        return false;
    }
    if (detail_ && !placeDetail()) {
        return false;
    }
    if (summary_ && !place(compose(*summary_, left, 0))) {
        return false;
    }
    handOverPage();
    drawPageNumbers();
    return true;
}

// Finds the detail's records and looks up the names of every band once.
void Run::bindBands() {
    if (layout_.detail) {
        detailData_ = links_.find(layout_.detail->link);
        if (detailData_ == nullptr) {
            throw Error(u"O layout de relatório \"%1\" lê a ligação de dados \"%2\", que o projeto "
                        u"não oferece."_s.arg(layout_.fileName, layout_.detail->link));
        }
    }
    header_ = bind(layout_.pageHeader);
    title_ = bind(layout_.title);
    detailHeader_ = bind(layout_.detailHeader);
    summary_ = bind(layout_.summary);
    footer_ = bind(layout_.pageFooter);
    if (layout_.detail) {
        detail_ = bind(static_cast<const Band&>(*layout_.detail));
    }
}

// The detail band's records side by side in its columns, starting at record `first`.
BandContent Run::composeRow(int first, double columnWidth) {
    const DetailBand& band = *layout_.detail;
    const int records = detailData_->recordCount();
    BandContent result;
    for (int column = 0; column < band.columns && first + column < records; ++column) {
        BandContent cell =
            compose(*detail_, layout_.margins.left + column * (columnWidth + band.columnGap),
                    first + column);
        if (column == 0) {
            // The row starts as its first cell (most rows have only that one).
            cell.height = std::max(result.height, cell.height);
            result = std::move(cell);
            continue;
        }
        result.height = std::max(result.height, cell.height);
        std::move(cell.items.begin(), cell.items.end(), std::back_inserter(result.items));
    }
    return result;
}

// The detail header, then the detail band once a row of records. False when the page callback
// stopped the run.
bool Run::placeDetail() {
    const DetailBand& band = *layout_.detail;
    const double printable = layout_.pageWidth - layout_.margins.left - layout_.margins.right;
    const double columnWidth =
        band.columnWidth > 0 ? band.columnWidth
                             : (printable - band.columnGap * (band.columns - 1)) / band.columns;
    const int records = detailData_->recordCount();
    if (detailHeader_) {
        BandContent header = compose(*detailHeader_, layout_.margins.left, 0);
        detailHeaderHeight_ = header.height;
        // The header stays with the first row: both go to a new page when they fit one.
        const double firstRow = records > 0 ? composeRow(0, columnWidth).height : 0;
        if (!pageEmpty_ && header.height + firstRow > room() + tolerance &&
            header.height + firstRow <= emptyPageRoom() + tolerance) {
            detailGoesOn_ = true;
            if (!startPage()) {
                return false;
            }
        } else if (!place(std::move(header))) {
            return false;
        }
    }
    detailGoesOn_ = true;
    for (int first = 0; first < records; first += band.columns) {
        if (!place(composeRow(first, columnWidth))) {
            return false;
        }
        y_ = std::min(y_ + band.rowGap, footerTop_);
    }
    detailGoesOn_ = false;
    return true;
}

// Sets the texts that print page numbers, now that the page count is known, into the pages
// already handed over.
void Run::drawPageNumbers() {
    const int pages = pageNumber_;
    for (const Pending& pending : pending_) {
        if (pending.page == 0) {
            continue; // composed for a page the run never placed it on
        }
        const QString value = evaluate(pending.element->value, pending.record, pending.page, pages);
        // Known only now, page numbers cannot move what lies below them: they keep their box.
        const TextLayout::Fitted fitted = text_.fit(value, *pending.text, pending.box);
        if (!fitted.fits) {
            failOverflow(*pending.element, pending.record, fitted, pending.box);
        }
        std::vector<TextOp> lines;
        text_.place(fitted, *pending.text, pending.box, lines);
        std::vector<PageOp> ops(std::make_move_iterator(lines.begin()),
                                std::make_move_iterator(lines.end()));
        sink_->addToPage(pending.page, ops);
    }
}

} // namespace

LayoutEngine::LayoutEngine(const Layout& layout, const ReportParameters& parameters,
                           const DataLinks& links, const FontMetrics* metrics)
    : layout_(layout), parameters_(parameters), links_(links),
      metrics_(metrics != nullptr ? metrics : &FontMetrics::pdf()) {}

bool LayoutEngine::run(PageSink& sink, const PageStarted& pageStarted) {
    return Run(layout_, parameters_, links_, *metrics_).execute(sink, pageStarted);
}

std::optional<PagedReport> LayoutEngine::run(const PageStarted& pageStarted) {
    // Keeps every page.
    class Collector : public PageSink {
    public:
        explicit Collector(PagedReport& report) : report_(report) {}
        void pageDone(int /*number*/, Page& page) override {
            report_.pages.push_back(std::move(page));
        }
        void addToPage(int number, std::vector<PageOp>& ops) override {
            std::vector<PageOp>& page = report_.pages[static_cast<std::size_t>(number - 1)].ops;
            std::move(ops.begin(), ops.end(), std::back_inserter(page));
        }

    private:
        PagedReport& report_;
    };
    PagedReport report;
    report.pageWidth = layout_.pageWidth;
    report.pageHeight = layout_.pageHeight;
    Collector collector(report);
    if (!run(collector, pageStarted)) {
        return std::nullopt;
    }
    return report;
}

} // namespace report
