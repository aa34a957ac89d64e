#include "platform/richtext/page_engine.h"

#include "platform/richtext/fixed_column_fit.h"
#include "platform/richtext/layout_device.h"
#include "platform/richtext/plain_text_document.h"
#include "platform/richtext/plain_text_layout.h"
#include "platform/richtext/plain_text_pdf_writer.h"
#include "platform/richtext/rich_text_pdf_writer.h"
#include "platform/richtext/tab_leaders.h"
#include "platform/system/error.h"
#include "platform/system/replacing_file.h"
#include "platform/text/windows1252.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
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

// Documents hold lengths in pixels at 96 dpi (RtfReader, ReportTextLoader).
constexpr double documentDpi = 96.0;
constexpr double lengthScale = layoutDpi / documentDpi;
constexpr double millimetresPerInch = 25.4;
constexpr double pointsPerMillimetre = 72.0 / millimetresPerInch;

double dots(double millimetres) {
    return millimetres / millimetresPerInch * layoutDpi;
}

// The size of the area that text fills on a page, in millimetres; at least a millimetre
// each way, whatever the margins say.
QSizeF bodySize(const PageSetup& setup) {
    const QSizeF paper = setup.pageSize.size(QPageSize::Millimeter);
    const QMarginsF& m = setup.marginsMm;
    return {std::max(1.0, paper.width() - m.left() - m.right()),
            std::max(1.0, paper.height() - m.top() - m.bottom())};
}

// Scales the horizontal lengths of the blocks' formats (margins, first-line indent) from
// document pixels to layout dots. Vertical lengths (spacing, line heights) and tab stops need
// no scaling: the layout scales them by the device's resolution itself.
void scaleBlockLengths(QTextDocument& document) {
    QTextBlockFormat previous;
    QTextBlockFormat previousScaled;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (format.leftMargin() == 0 && format.rightMargin() == 0 && format.textIndent() == 0) {
            continue;
        }
        if (format != previous) {
            previous = format;
            format.setLeftMargin(format.leftMargin() * lengthScale);
            format.setRightMargin(format.rightMargin() * lengthScale);
            format.setTextIndent(format.textIndent() * lengthScale);
            previousScaled = format;
        }
        QTextCursor(block).setBlockFormat(previousScaled);
    }
}

} // namespace

// The size a plain-text report is laid out at on pages of `setup`.
std::optional<double> fittedSize(const QTextDocument& document, const PageSetup& setup) {
    return FixedColumnFit::pointSize(document, bodySize(setup).width() * pointsPerMillimetre);
}

PageEngine::PageEngine(const QTextDocument& document, const PageSetup& setup) : setup_(setup) {
    const std::optional<double> size = fittedSize(document, setup_);
    if (!layOutPlain(document, size)) {
        document_.reset(document.clone());
        layOutRich(size);
    }
}

PageEngine::PageEngine(std::unique_ptr<QTextDocument> document, const PageSetup& setup)
    : setup_(setup), document_(std::move(document)) {
    if (!document_) {
        document_ = std::make_unique<QTextDocument>();
    }
    const std::optional<double> size = fittedSize(*document_, setup_);
    if (layOutPlain(*document_, size)) {
        document_.reset(); // its text is in the plain form now
    } else {
        layOutRich(size);
    }
}

PageEngine::~PageEngine() = default;

bool PageEngine::layOutPlain(const QTextDocument& document, std::optional<double> fittedSize) {
    std::optional<PlainTextDocument> plain = PlainTextDocument::from(document);
    if (!plain) {
        return false;
    }
    if (fittedSize) {
        plain->setPointSize(*fittedSize);
    }
    plain_ = std::make_unique<PlainTextDocument>(std::move(*plain));
    plainLayout_ =
        std::make_unique<PlainTextLayout>(*plain_, bodySize(setup_) * pointsPerMillimetre);
    pageCount_ = plainLayout_->pageCount();
    return true;
}

void PageEngine::layOutRich(std::optional<double> fittedSize) {
    document_->setUndoRedoEnabled(false);
    if (fittedSize) {
        QFont font = document_->defaultFont();
        font.setPointSizeF(*fittedSize);
        document_->setDefaultFont(font);
    }
    scaleBlockLengths(*document_);
    document_->setUseDesignMetrics(true);
    document_->setDocumentMargin(0);
    document_->documentLayout()->setPaintDevice(&layoutDevice());
    const QSizeF body = bodySize(setup_);
    document_->setPageSize(QSizeF(dots(body.width()), dots(body.height())));
    pageCount_ = std::max(1, document_->pageCount());
    leaderBlocks_ = TabLeaders::blocksWithLeaders(*document_);
}

int PageEngine::pageCount() const {
    return pageCount_;
}

int PageEngine::paint(QPagedPaintDevice& device, PageRange range) const {
    QPainter painter;
    if (!painter.begin(&device)) {
        throw Error(
            u"Não foi possível desenhar as páginas: a impressora ou o arquivo não pôde ser iniciado."_s);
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
            throw Error(u"Não foi possível iniciar a página %1."_s.arg(page));
        }
        if (plainLayout_) {
            paintPlainPage(painter, page - 1, origin, deviceDpi);
        } else {
            paintPage(painter, page - 1, origin, deviceDpi);
        }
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
    TabLeaders::paint(painter, *document_, leaderBlocks_, view);
    painter.restore();
}

void PageEngine::paintPlainPage(QPainter& painter, int index, QPointF origin,
                                double deviceDpi) const {
    QFont font = plain_->font();
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    const double scale = deviceDpi / 72.0; // points to device pixels
    const auto [first, last] = plainLayout_->pageLines(index);
    const char* const text = plain_->text().constData();
    double top = 0;
    for (std::size_t i = first; i < last; ++i) {
        const double baseline = origin.y() + (top + plainLayout_->ascent()) * scale;
        for (const auto& piece : plainLayout_->pieces(plainLayout_->lines()[i])) {
            // Word by word: Qt draws at a whole number of device pixels per em, which would
            // drift from the layout's widths along a line.
            double x = piece.x;
            qsizetype word = -1;
            for (qsizetype at = piece.start; at <= piece.start + piece.length; ++at) {
                const bool end = at == piece.start + piece.length || text[at] == ' ';
                if (end && word >= 0) {
                    painter.drawText(QPointF(origin.x() + x * scale, baseline),
                                     windows1252::decode(QByteArray(text + word, at - word)));
                    for (qsizetype k = word; k < at; ++k) {
                        x += plainLayout_->advance(static_cast<unsigned char>(text[k]));
                    }
                    word = -1;
                }
                if (at == piece.start + piece.length) {
                    break;
                }
                if (text[at] == ' ') {
                    x += plainLayout_->advance(' ');
                } else if (word < 0) {
                    word = at;
                }
            }
        }
        top += plainLayout_->lineHeight();
    }
    painter.restore();
}

void PageEngine::exportPdf(const QString& path, const QString& title,
                           const QString& shownName) const {
    // The file is opened first: a target that cannot be replaced fails before any page is
    // written, and the old file stays as it is until the new one is complete.
    ReplacingFile file(path, shownName);
    // Three routes, the fastest that writes the document faithfully: plain text and rich
    // text our own PDF writer can draw (base-14 fonts in WinAnsiEncoding, nothing embedded)
    // go through it; anything else (text outside Windows-1252, other fonts, tables, pictures,
    // raised or lowered text) goes through Qt's PDF engine, which embeds the fonts it shapes
    // the text with.
    const QSizeF paperPoints = setup_.pageSize.size(QPageSize::Millimeter) * pointsPerMillimetre;
    if (plainLayout_) {
        PlainTextPdfWriter::write(*plainLayout_, paperPoints,
                                  setup_.marginsMm * pointsPerMillimetre, file, title);
        return;
    }
    if (RichTextPdfWriter::canWrite(*document_)) {
        RichTextPdfWriter::write(*document_, pageCount_, paperPoints,
                                 QPointF(setup_.marginsMm.left(), setup_.marginsMm.top()) *
                                     pointsPerMillimetre,
                                 file, title);
        return;
    }
    file.writeThroughPath(
        [&](const QByteArray& openPath) {
            QPdfWriter writer(QFile::decodeName(openPath));
            writer.setResolution(static_cast<int>(layoutDpi));
            writer.setTitle(title);
            writer.setCreator(u"Vuzuveva"_s);
            writer.setPageLayout(
                QPageLayout(setup_.pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            try {
                paint(writer);
            } catch (const Error&) {
                return false; // the file could not be opened or written
            }
            return true;
        },
        "%%EOF\n");
    file.commit();
}
