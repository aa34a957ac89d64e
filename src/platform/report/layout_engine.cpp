#include "platform/report/layout_engine.h"

#include "platform/dataset/dataset.h"
#include "platform/report/barcode_builder.h"
#include "platform/report/font_metrics.h"
#include "platform/report/pdf_image_cache.h"
#include "platform/report/text_layout.h"
#include "platform/system/error.h"
#include "platform/text/text_rules.h"

using namespace Qt::StringLiterals;

namespace report {

namespace {

constexpr double tolerance = 1e-6;

// A template with its names looked up once per run.
struct BoundPart {
    TextTemplate::Part::Kind kind;
    QString text;                     // literal or parameter value
    const Dataset* dataset = nullptr; // Field
    int field = -1;
    bool blob = false;
};

struct BoundTemplate {
    std::vector<BoundPart> parts;
    bool usesPages = false;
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
};

// Where a band is being drawn: its origin on the page and the record of the detail link.
struct Placement {
    double x = 0;
    double y = 0;
    int record = 0;
    int page = 0;
};

class Run {
public:
    Run(const Layout& layout, const ReportParameters& parameters, const DataLinks& links,
        const FontMetrics& metrics)
        : layout_(layout), parameters_(parameters), links_(links), metrics_(metrics),
          text_(metrics) {}

    std::optional<PagedReport> execute(const LayoutEngine::PageStarted& pageStarted);

private:
    BoundTemplate bind(const TextTemplate& source) const;
    BoundBand bind(const Band& band) const;
    std::optional<BoundBand> bind(const std::optional<Band>& band) const {
        return band ? std::optional<BoundBand>(bind(*band)) : std::nullopt;
    }
    QString evaluate(const BoundTemplate& value, int record, int page, int pages) const;

    bool startPage();
    void placeBand(const BoundBand& band, double x, double y, int record);
    void draw(const BoundElement& bound, const Placement& at, int pages, std::vector<PageOp>& out);

    const Layout& layout_;
    const ReportParameters& parameters_;
    const DataLinks& links_;
    const FontMetrics& metrics_;
    TextLayout text_;
    PdfImageCache images_;

    const Dataset* detailData_ = nullptr;
    std::optional<BoundBand> header_, title_, detail_, summary_, footer_;
    LayoutEngine::PageStarted pageStarted_;

    PagedReport report_;
    double y_ = 0;
    double footerTop_ = 0;
    bool bodyUsed_ = false;
    // Elements that print the page count, drawn once it is known.
    struct Deferred {
        const BoundElement* element;
        Placement at;
    };
    std::vector<Deferred> deferred_;
};

BoundTemplate Run::bind(const TextTemplate& source) const {
    BoundTemplate bound;
    bound.usesPages = source.usesPageCount();
    for (const TextTemplate::Part& part : source.parts()) {
        BoundPart b{part.kind, {}, nullptr, -1, false};
        switch (part.kind) {
        case TextTemplate::Part::Kind::Literal:
            b.text = part.text;
            break;
        case TextTemplate::Part::Kind::Parameter:
            // Parameters do not change during a run: read once.
            b.text = parameters_.value(part.text);
            break;
        case TextTemplate::Part::Kind::Field: {
            b.dataset = links_.find(part.text);
            if (b.dataset == nullptr) {
                throw Error(u"The report layout \"%1\" reads the data link \"%2\", which the "
                            u"project does not offer."_s.arg(layout_.fileName, part.text));
            }
            b.field = b.dataset->requireField(part.field);
            b.blob = b.dataset->fields()[static_cast<std::size_t>(b.field)].kind ==
                     Dataset::FieldKind::Blob;
            break;
        }
        case TextTemplate::Part::Kind::Page:
        case TextTemplate::Part::Kind::Pages:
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
        if (const auto* text = std::get_if<TextElement>(&element)) {
            b.value = bind(text->text);
        } else if (const auto* image = std::get_if<ImageElement>(&element)) {
            b.value = bind(image->source);
        } else if (const auto* barcode = std::get_if<BarcodeElement>(&element)) {
            b.value = bind(barcode->data);
        }
        bound.elements.push_back(std::move(b));
    }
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
            const int row = part.dataset == detailData_ ? record : 0;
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

void Run::draw(const BoundElement& bound, const Placement& at, int pages,
               std::vector<PageOp>& out) {
    const auto placed = [&](const Box& box) {
        return Box{at.x + box.x, at.y + box.y, box.width, box.height};
    };
    std::visit(
        [&](const auto& element) {
            using T = std::decay_t<decltype(element)>;
            if constexpr (std::is_same_v<T, TextElement>) {
                text_.place(evaluate(bound.value, at.record, at.page, pages), element,
                            placed(element.box), out);
            } else if constexpr (std::is_same_v<T, ImageElement>) {
                std::shared_ptr<const PdfImage> image;
                if (bound.value.singleBlob()) {
                    const BoundPart& part = bound.value.parts[0];
                    const int row = part.dataset == detailData_ ? at.record : 0;
                    if (row < part.dataset->recordCount()) {
                        image = images_.fromBytes(part.dataset->bytes(row, part.field));
                    }
                } else {
                    image = images_.fromFile(evaluate(bound.value, at.record, at.page, pages));
                }
                if (!image || image->pixelWidth <= 0 || image->pixelHeight <= 0) {
                    return;
                }
                const Box box = placed(element.box);
                const double scale =
                    std::min(box.width / image->pixelWidth, box.height / image->pixelHeight);
                const double w = image->pixelWidth * scale;
                const double h = image->pixelHeight * scale;
                out.emplace_back(ImageOp{
                    {box.x + (box.width - w) / 2, box.y + (box.height - h) / 2, w, h}, image});
            } else if constexpr (std::is_same_v<T, BarcodeElement>) {
                appendBarcode(element, evaluate(bound.value, at.record, at.page, pages),
                              placed(element.box), metrics_, out);
            } else if constexpr (std::is_same_v<T, LineElement>) {
                out.emplace_back(LineOp{at.x + element.x1, at.y + element.y1, at.x + element.x2,
                                        at.y + element.y2, element.widthPt, element.color});
            } else if constexpr (std::is_same_v<T, RectElement>) {
                out.emplace_back(RectOp{placed(element.box), element.strokeWidthPt, element.stroke,
                                        element.fill});
            }
        },
        *bound.element);
}

void Run::placeBand(const BoundBand& band, double x, double y, int record) {
    const Placement at{x, y, record, static_cast<int>(report_.pages.size())};
    std::vector<PageOp>& ops = report_.pages.back().ops;
    for (const BoundElement& element : band.elements) {
        if (element.value.usesPages) {
            deferred_.push_back({&element, at});
        } else {
            draw(element, at, 0, ops);
        }
    }
}

bool Run::startPage() {
    const int number = static_cast<int>(report_.pages.size()) + 1;
    if (pageStarted_ && !pageStarted_(number)) {
        return false;
    }
    report_.pages.emplace_back();
    y_ = layout_.margins.top;
    if (header_) {
        placeBand(*header_, layout_.margins.left, y_, 0);
        y_ += header_->band->height;
    }
    footerTop_ = layout_.pageHeight - layout_.margins.bottom;
    if (footer_) {
        footerTop_ -= footer_->band->height;
        placeBand(*footer_, layout_.margins.left, footerTop_, 0);
    }
    bodyUsed_ = false;
    return true;
}

std::optional<PagedReport> Run::execute(const LayoutEngine::PageStarted& pageStarted) {
    pageStarted_ = pageStarted;
    report_.pageWidth = layout_.pageWidth;
    report_.pageHeight = layout_.pageHeight;
    if (layout_.detail) {
        detailData_ = links_.find(layout_.detail->link);
        if (detailData_ == nullptr) {
            throw Error(u"The report layout \"%1\" reads the data link \"%2\", which the project "
                        u"does not offer."_s.arg(layout_.fileName, layout_.detail->link));
        }
    }
    header_ = bind(layout_.pageHeader);
    title_ = bind(layout_.title);
    summary_ = bind(layout_.summary);
    footer_ = bind(layout_.pageFooter);
    if (layout_.detail) {
        detail_ = bind(static_cast<const Band&>(*layout_.detail));
    }

    // A band goes on the current page when it fits above the footer, or when nothing but the
    // header is on the page yet (a band taller than a page would otherwise never be placed).
    const auto makeRoom = [&](double height) {
        if (bodyUsed_ && y_ + height > footerTop_ + tolerance) {
            return startPage();
        }
        return true;
    };

    if (!startPage()) {
        return std::nullopt;
    }
    const double left = layout_.margins.left;
    if (title_) {
        placeBand(*title_, left, y_, 0);
        y_ += title_->band->height;
        bodyUsed_ = true;
    }
    if (detail_) {
        const DetailBand& band = *layout_.detail;
        const double printable = layout_.pageWidth - layout_.margins.left - layout_.margins.right;
        const double columnWidth =
            band.columnWidth > 0 ? band.columnWidth
                                 : (printable - band.columnGap * (band.columns - 1)) / band.columns;
        const int records = detailData_->recordCount();
        int column = 0;
        double rowTop = y_;
        for (int record = 0; record < records; ++record) {
            if (column == 0) {
                if (!makeRoom(band.height)) {
                    return std::nullopt;
                }
                rowTop = y_;
                y_ += band.height + band.rowGap;
                bodyUsed_ = true;
            }
            placeBand(*detail_, left + column * (columnWidth + band.columnGap), rowTop, record);
            column = (column + 1) % band.columns;
        }
    }
    if (summary_) {
        if (!makeRoom(summary_->band->height)) {
            return std::nullopt;
        }
        placeBand(*summary_, left, y_, 0);
        y_ += summary_->band->height;
    }

    const int pages = static_cast<int>(report_.pages.size());
    for (const Deferred& deferred : deferred_) {
        draw(*deferred.element, deferred.at, pages,
             report_.pages[static_cast<std::size_t>(deferred.at.page - 1)].ops);
    }
    return std::move(report_);
}

} // namespace

LayoutEngine::LayoutEngine(const Layout& layout, const ReportParameters& parameters,
                           const DataLinks& links, const FontMetrics* metrics)
    : layout_(layout), parameters_(parameters), links_(links),
      metrics_(metrics != nullptr ? metrics : &FontMetrics::pdf()) {}

std::optional<PagedReport> LayoutEngine::run(const PageStarted& pageStarted) {
    return Run(layout_, parameters_, links_, *metrics_).execute(pageStarted);
}

} // namespace report
