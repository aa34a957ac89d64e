#include "platform/richtext/page_engine.h"

#include "platform/system/error.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Layout resolution in dots per inch. Fonts are measured with their design metrics at this
// resolution, so rounding to whole dots costs at most a thousandth of a line.
constexpr double layoutDpi = 1200.0;
// Documents hold lengths in pixels at 96 dpi (RtfReader, ReportTextLoader).
constexpr double documentDpi = 96.0;
constexpr double lengthScale = layoutDpi / documentDpi;
constexpr double millimetresPerInch = 25.4;

double dots(double millimetres) {
    return millimetres / millimetresPerInch * layoutDpi;
}

// A paint device that does nothing but give the layout its resolution.
QImage makeLayoutDevice() {
    QImage device(1, 1, QImage::Format_Mono);
    const int dotsPerMetre = static_cast<int>(std::lround(layoutDpi / 0.0254));
    device.setDotsPerMeterX(dotsPerMetre);
    device.setDotsPerMeterY(dotsPerMetre);
    return device;
}

QImage& layoutDevice() {
    static QImage device = makeLayoutDevice();
    return device;
}

// Scales the lengths of the blocks' formats from document pixels to layout dots. (Tab stops
// need no scaling: the layout scales them by the device's resolution itself.)
void scaleBlockLengths(QTextDocument& document) {
    QTextBlockFormat previous;
    QTextBlockFormat previousScaled;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        const bool lineHeightInPixels = format.lineHeightType() == QTextBlockFormat::FixedHeight ||
                                        format.lineHeightType() == QTextBlockFormat::MinimumHeight;
        if (format.leftMargin() == 0 && format.rightMargin() == 0 && format.textIndent() == 0 &&
            format.topMargin() == 0 && format.bottomMargin() == 0 && !lineHeightInPixels) {
            continue;
        }
        if (format != previous) {
            previous = format;
            format.setLeftMargin(format.leftMargin() * lengthScale);
            format.setRightMargin(format.rightMargin() * lengthScale);
            format.setTextIndent(format.textIndent() * lengthScale);
            format.setTopMargin(format.topMargin() * lengthScale);
            format.setBottomMargin(format.bottomMargin() * lengthScale);
            if (lineHeightInPixels) {
                format.setLineHeight(format.lineHeight() * lengthScale, format.lineHeightType());
            }
            previousScaled = format;
        }
        QTextCursor(block).setBlockFormat(previousScaled);
    }
}

} // namespace

PageEngine::PageEngine(const QTextDocument& document, const PageSetup& setup)
    : setup_(setup), document_(document.clone()) {
    layOut();
}

PageEngine::PageEngine(std::unique_ptr<QTextDocument> document, const PageSetup& setup)
    : setup_(setup), document_(std::move(document)) {
    if (!document_) {
        document_ = std::make_unique<QTextDocument>();
    }
    layOut();
}

PageEngine::~PageEngine() = default;

void PageEngine::layOut() {
    document_->setUndoRedoEnabled(false);
    scaleBlockLengths(*document_);
    document_->setUseDesignMetrics(true);
    document_->setDocumentMargin(0);
    document_->documentLayout()->setPaintDevice(&layoutDevice());
    const QSizeF paper = setup_.pageSize.size(QPageSize::Millimeter);
    const QMarginsF& m = setup_.marginsMm;
    // A page keeps at least a millimetre for text, whatever the margins say.
    const double width = std::max(dots(1), dots(paper.width() - m.left() - m.right()));
    const double height = std::max(dots(1), dots(paper.height() - m.top() - m.bottom()));
    document_->setPageSize(QSizeF(width, height));
    pageCount_ = std::max(1, document_->pageCount());
}

int PageEngine::pageCount() const {
    return pageCount_;
}

int PageEngine::paint(QPagedPaintDevice& device, PageRange range) const {
    QPainter painter;
    if (!painter.begin(&device)) {
        throw Error(u"The pages cannot be painted: the printer or file could not be started."_s);
    }
    const int painted = paint(painter, device, range);
    painter.end();
    return painted;
}

int PageEngine::paint(QPainter& painter, QPagedPaintDevice& device, PageRange range) const {
    const int first = std::max(1, range.first);
    const int last = range.last <= 0 ? pageCount_ : std::min(range.last, pageCount_);
    const double deviceDpi = device.logicalDpiX();
    // The painter's origin is the corner of the device's printable area; the text is placed
    // from the paper's corner.
    const QRectF printable = device.pageLayout().paintRect(QPageLayout::Millimeter);
    const QPointF origin(
        (setup_.marginsMm.left() - printable.left()) / millimetresPerInch * deviceDpi,
        (setup_.marginsMm.top() - printable.top()) / millimetresPerInch * deviceDpi);
    int painted = 0;
    for (int page = first; page <= last; ++page) {
        if (painted > 0 && !device.newPage()) {
            throw Error(u"Page %1 could not be started."_s.arg(page));
        }
        paintPage(painter, page - 1, origin, deviceDpi);
        ++painted;
    }
    return painted;
}

void PageEngine::paintPage(QPainter& painter, int index, QPointF origin, double deviceDpi) const {
    const QSizeF page = document_->pageSize();
    const QRectF view(0, index * page.height(), page.width(), page.height());
    painter.save();
    painter.translate(origin);
    painter.scale(deviceDpi / layoutDpi, deviceDpi / layoutDpi);
    painter.translate(0, -view.top());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    context.palette.setColor(QPalette::Text, Qt::black);
    document_->documentLayout()->draw(&painter, context);
    painter.restore();
}

void PageEngine::exportPdf(const QString& path, const QString& title) const {
    QPdfWriter writer(path);
    writer.setResolution(static_cast<int>(layoutDpi));
    writer.setTitle(title);
    writer.setCreator(u"Vuzuveva"_s);
    writer.setPageLayout(
        QPageLayout(setup_.pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    try {
        paint(writer);
    } catch (const Error&) {
        throw Error(u"Cannot write the PDF file %1."_s.arg(path));
    }
}
