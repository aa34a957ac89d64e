#include "platform/report/pdf_writer.h"

#include "platform/report/font_metrics.h"
#include "platform/report/pdf_renderer.h"
#include "platform/system/error.h"
#include "platform/system/folders.h"
#include "platform/system/replacing_file.h"

#include <QFileInfo>
#include <algorithm>
#include <hpdf_pages.h>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// Draws the operations of one page into its content stream, keeping the graphics state the
// stream already has so that unchanged fonts and colours are not written again for every line.
class PagePainter {
public:
    PagePainter(PdfResources& resources, ContentStream& out, double pageHeightMm)
        : resources_(resources), out_(out), height_(pageHeightMm * ptPerMm) {}

    ~PagePainter() { endText(); }
    PagePainter(const PagePainter&) = delete;
    PagePainter& operator=(const PagePainter&) = delete;

    void operator()(const TextOp& op) {
        if (!inText_) {
            out_.beginText();
            inText_ = true;
        }
        const int face = FontMetrics::faceIndex(op.font);
        if (!(op.font.sizePt > 0 && op.font.sizePt <= HPDF_MAX_FONTSIZE)) {
            throw Error(
                u"Não foi possível desenhar uma página do PDF: o tamanho de fonte %1 pt está "
                u"fora do intervalo de 0 a %2 pt que um PDF permite."_s.arg(
                    QString::number(op.font.sizePt), QString::number(HPDF_MAX_FONTSIZE)));
        }
        if (face != face_ || op.font.sizePt != size_) {
            out_.setFont(resources_.font(op.font), op.font.sizePt);
            face_ = face;
            size_ = op.font.sizePt;
        }
        // A justified line followed by a long word can ask for wider blanks than a PDF allows;
        // it is then justified as far as the limit goes instead of failing the document.
        const double wordSpace =
            std::clamp(op.wordSpacingPt, double{HPDF_MIN_WORDSPACE}, double{HPDF_MAX_WORDSPACE});
        if (wordSpace != wordSpace_) {
            out_.setWordSpacing(wordSpace);
            wordSpace_ = wordSpace;
        }
        setFill(op.color);
        out_.showTextAt(x(op.x), y(op.baseline), op.text);
        if (op.strikeWidth > 0) {
            strike(op);
        }
    }

    void operator()(const LineOp& op) {
        endText();
        setStroke(op.color, op.widthPt);
        out_.moveTo(x(op.x1), y(op.y1));
        out_.lineTo(x(op.x2), y(op.y2));
        out_.stroke();
    }

    void operator()(const RectOp& op) {
        const bool stroke = op.strokeWidthPt > 0;
        if (!stroke && !op.fill) {
            return;
        }
        endText();
        if (stroke) {
            setStroke(op.stroke, op.strokeWidthPt);
        }
        if (op.fill) {
            setFill(*op.fill);
        }
        out_.rectangle(x(op.box.x), y(op.box.y + op.box.height), length(op.box.width),
                       length(op.box.height));
        if (stroke && op.fill) {
            out_.fillAndStroke();
        } else if (op.fill) {
            out_.fill();
        } else {
            out_.stroke();
        }
    }

    void operator()(const ImageOp& op) {
        endText();
        out_.drawImage(resources_.image(op.image), x(op.box.x), y(op.box.y + op.box.height),
                       length(op.box.width), length(op.box.height));
    }

private:
    // A line through the middle of the small letters, as thick as a bold stem.
    void strike(const TextOp& op) {
        endText();
        const double middle = op.baseline - 0.28 * op.font.sizePt / ptPerMm;
        setStroke(op.color, op.font.sizePt / 12);
        out_.moveTo(x(op.x), y(middle));
        out_.lineTo(x(op.x + op.strikeWidth), y(middle));
        out_.stroke();
    }

    double x(double mm) const { return mm * ptPerMm; }
    double y(double mm) const { return height_ - mm * ptPerMm; }
    static double length(double mm) { return mm * ptPerMm; }
    static double channel(int value) { return value / 255.0; }

    void endText() {
        if (inText_) {
            out_.endText();
            inText_ = false;
        }
    }
    void setFill(const QColor& color) {
        if (color != fill_) {
            out_.setFillRgb(channel(color.red()), channel(color.green()), channel(color.blue()));
            fill_ = color;
        }
    }
    void setStroke(const QColor& color, double widthPt) {
        if (color != stroke_) {
            out_.setStrokeRgb(channel(color.red()), channel(color.green()), channel(color.blue()));
            stroke_ = color;
        }
        if (widthPt != lineWidth_) {
            if (widthPt < 0) {
                throw Error(
                    u"Não foi possível desenhar uma página do PDF: uma linha de %1 pt de largura."_s
                        .arg(QString::number(widthPt)));
            }
            out_.setLineWidth(widthPt);
            lineWidth_ = widthPt;
        }
    }

    PdfResources& resources_;
    ContentStream& out_;
    double height_;
    bool inText_ = false;
    int face_ = -1;
    double size_ = 0;
    double wordSpace_ = 0;
    QColor fill_ = Qt::black; // the PDF's initial colours and line width
    QColor stroke_ = Qt::black;
    double lineWidth_ = 1;
};

// Where the pages' drawing waits: in `preferred` when it takes a file, else in the
// temporary folder; in memory when neither does or no folder is given.
std::unique_ptr<ContentSpill> makeSpill(const QString& preferred, const QString& shownName) {
    if (preferred.isEmpty()) {
        return nullptr;
    }
    for (const QString& folder : {preferred, folders::temp()}) {
        if (!QFileInfo(folder).isDir()) {
            continue;
        }
        try {
            // Beside the output, a full disk is the output's; elsewhere it is a temporary file's.
            return std::make_unique<ContentSpill>(folder,
                                                  folder == preferred ? shownName : QString());
        } catch (const Error&) {
            // a read-only folder, a file system without room: the next one, or memory
        }
    }
    return nullptr;
}

} // namespace

PdfWriter::PdfWriter(const PdfRenderer& renderer, double widthMm, double heightMm,
                     const QString& scratchFolder, const QString& outputShownName)
    : resources_(doc_), spill_(makeSpill(scratchFolder, outputShownName)), heightMm_(heightMm),
      widthPt_(static_cast<HPDF_REAL>(widthMm * ptPerMm)),
      heightPt_(static_cast<HPDF_REAL>(heightMm * ptPerMm)) {
    // Pages hang from a tree of page lists instead of one list, which libharu limits to
    // 32,767 entries: any page count fits.
    HPDF_SetPagesConfiguration(doc_.get(), PdfRenderer::pagesPerList);
    HPDF_SetCompressionMode(doc_.get(), renderer.compression() ? HPDF_COMP_ALL : HPDF_COMP_NONE);
    HPDF_SetInfoAttr(doc_.get(), HPDF_INFO_CREATOR, PdfRenderer::engineName);
    HPDF_SetInfoAttr(doc_.get(), HPDF_INFO_PRODUCER, PdfRenderer::engineName);
    doc_.check("Não foi possível iniciar o PDF");
}

void PdfWriter::draw(std::size_t index, const std::vector<PageOp>& ops) {
    // Each drawing leaves the page's graphics state as it found it, so that what is added
    // later starts from the PDF's defaults, as the painter assumes.
    const HPDF_Page page = pages_[index];
    content_.clear();
    content_.saveState();
    {
        PagePainter painter(resources_, content_, heightMm_);
        for (const PageOp& op : ops) {
            std::visit(painter, op);
        }
    }
    content_.restoreState();
    doc_.check("Não foi possível desenhar uma página do PDF");
    const QByteArrayView bytes = content_.bytes();
    if (spill_) {
        spill_->append(index, page, bytes);
    } else {
        HPDF_Stream_Write(static_cast<HPDF_PageAttr>(page->attr)->stream,
                          reinterpret_cast<const HPDF_BYTE*>(bytes.constData()),
                          static_cast<HPDF_UINT>(bytes.size()));
        doc_.check("Não foi possível desenhar uma página do PDF");
    }
}

void PdfWriter::pageDone(int /*number*/, Page& page) {
    HPDF_Page pdfPage =
        doc_.checked(HPDF_AddPage(doc_.get()), "Não foi possível acrescentar uma página ao PDF");
    HPDF_Page_SetWidth(pdfPage, widthPt_);
    HPDF_Page_SetHeight(pdfPage, heightPt_);
    doc_.check("Não foi possível dimensionar uma página do PDF");
    resources_.attachTo(pdfPage);
    pages_.push_back(pdfPage);
    draw(pages_.size() - 1, page.ops);
}

void PdfWriter::addToPage(int number, std::vector<PageOp>& ops) {
    if (!ops.empty()) {
        draw(static_cast<std::size_t>(number - 1), ops);
    }
}

void PdfWriter::save(ReplacingFile& file) const {
    if (spill_) {
        spill_->flush();
    }
    // libharu writes the file itself, straight from its pages, into the unnamed file; only
    // a complete file replaces the old one.
    file.writeThroughPath(
        [this](const QByteArray& path) {
            if (HPDF_SaveToFile(doc_.get(), path.constData()) == HPDF_OK) {
                return true;
            }
            if (doc_.errorCode() != HPDF_FILE_IO_ERROR &&
                doc_.errorCode() != HPDF_FILE_OPEN_ERROR) {
                doc_.check("Não foi possível gravar o PDF");
            }
            return false; // the system's reason is given by the file
        },
        "%%EOF\n");
    file.commit();
}

} // namespace report
