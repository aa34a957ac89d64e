#include "platform/report/pdf_writer.h"

#include "platform/report/font_metrics.h"
#include "platform/report/pdf_renderer.h"
#include "platform/system/error.h"
#include "platform/text/windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace report {

namespace {

constexpr double ptPerMm = 72.0 / 25.4;

// Saves the page's graphics state and brings it back when it goes, also after a drawing
// that failed half-way. libharu refuses every page operation while a fault is pending, and
// frees only the top graphics state of a page, so the states below it would be lost: the
// pending fault is cleared first (HpdfDocument has kept it for the caller), an open text or
// path object closed, then the state restored.
class GraphicsStateSave {
public:
    GraphicsStateSave(HPDF_Doc doc, HPDF_Page page) : doc_(doc), page_(page) {
        HPDF_Page_GSave(page_);
    }
    ~GraphicsStateSave() {
        HPDF_ResetError(doc_);
        if (HPDF_Page_GetGMode(page_) == HPDF_GMODE_TEXT_OBJECT) {
            HPDF_Page_EndText(page_);
        } else if (HPDF_Page_GetGMode(page_) == HPDF_GMODE_PATH_OBJECT) {
            HPDF_Page_EndPath(page_);
        }
        HPDF_Page_GRestore(page_);
    }
    GraphicsStateSave(const GraphicsStateSave&) = delete;
    GraphicsStateSave& operator=(const GraphicsStateSave&) = delete;

private:
    HPDF_Doc doc_;
    HPDF_Page page_;
};

// Draws the operations of one page, keeping the graphics state libharu already has so that
// unchanged fonts and colours are not written again for every line.
class PagePainter {
public:
    PagePainter(const HpdfDocument& doc, HPDF_Page page, double pageHeightMm,
                std::array<HPDF_Font, 12>& fonts, PdfWriter::Images& images)
        : doc_(doc), page_(page), height_(pageHeightMm * ptPerMm), fonts_(fonts), images_(images) {}

    ~PagePainter() { endText(); }
    PagePainter(const PagePainter&) = delete;
    PagePainter& operator=(const PagePainter&) = delete;

    void operator()(const TextOp& op) {
        if (!inText_) {
            HPDF_Page_BeginText(page_);
            inText_ = true;
        }
        const int face = FontMetrics::faceIndex(op.font);
        HPDF_Font& font = fonts_[static_cast<std::size_t>(face)];
        if (font == nullptr) {
            font = doc_.checked(HPDF_GetFont(doc_.get(), baseFontName(op.font), "WinAnsiEncoding"),
                                "Cannot load a font of the PDF");
        }
        if (face != face_ || op.font.sizePt != size_) {
            HPDF_Page_SetFontAndSize(page_, font, static_cast<HPDF_REAL>(op.font.sizePt));
            face_ = face;
            size_ = op.font.sizePt;
        }
        // A justified line followed by a long word can ask for wider blanks than a PDF allows;
        // it is then justified as far as the limit goes instead of failing the document.
        const double wordSpace =
            std::clamp(op.wordSpacingPt, double{HPDF_MIN_WORDSPACE}, double{HPDF_MAX_WORDSPACE});
        if (wordSpace != wordSpace_) {
            HPDF_Page_SetWordSpace(page_, static_cast<HPDF_REAL>(wordSpace));
            wordSpace_ = wordSpace;
        }
        setFill(op.color);
        const QByteArray bytes = windows1252::encode(op.text);
        HPDF_Page_TextOut(page_, x(op.x), y(op.baseline), bytes.constData());
        if (op.strikeWidth > 0) {
            strike(op);
        }
    }

    void operator()(const LineOp& op) {
        endText();
        setStroke(op.color, op.widthPt);
        HPDF_Page_MoveTo(page_, x(op.x1), y(op.y1));
        HPDF_Page_LineTo(page_, x(op.x2), y(op.y2));
        HPDF_Page_Stroke(page_);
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
        HPDF_Page_Rectangle(page_, x(op.box.x), y(op.box.y + op.box.height), length(op.box.width),
                            length(op.box.height));
        if (stroke && op.fill) {
            HPDF_Page_FillStroke(page_);
        } else if (op.fill) {
            HPDF_Page_Fill(page_);
        } else {
            HPDF_Page_Stroke(page_);
        }
    }

    void operator()(const ImageOp& op) {
        endText();
        auto& [kept, image] = images_[op.image.get()];
        if (image == nullptr) {
            kept = op.image; // the key's address stays taken while the PDF refers to it
            image = doc_.checked(HPDF_LoadJpegImageFromMem(
                                     doc_.get(),
                                     reinterpret_cast<const HPDF_BYTE*>(op.image->jpeg.constData()),
                                     static_cast<HPDF_UINT>(op.image->jpeg.size())),
                                 "Cannot place a picture in the PDF");
        }
        HPDF_Page_DrawImage(page_, image, x(op.box.x), y(op.box.y + op.box.height),
                            length(op.box.width), length(op.box.height));
    }

private:
    // A line through the middle of the small letters, as thick as a bold stem.
    void strike(const TextOp& op) {
        endText();
        const double middle = op.baseline - 0.28 * op.font.sizePt / ptPerMm;
        setStroke(op.color, op.font.sizePt / 12);
        HPDF_Page_MoveTo(page_, x(op.x), y(middle));
        HPDF_Page_LineTo(page_, x(op.x + op.strikeWidth), y(middle));
        HPDF_Page_Stroke(page_);
    }

    HPDF_REAL x(double mm) const { return static_cast<HPDF_REAL>(mm * ptPerMm); }
    HPDF_REAL y(double mm) const { return static_cast<HPDF_REAL>(height_ - mm * ptPerMm); }
    static HPDF_REAL length(double mm) { return static_cast<HPDF_REAL>(mm * ptPerMm); }
    static HPDF_REAL channel(int value) { return static_cast<HPDF_REAL>(value / 255.0); }

    void endText() {
        if (inText_) {
            HPDF_Page_EndText(page_);
            inText_ = false;
        }
    }
    void setFill(const QColor& color) {
        if (color != fill_) {
            HPDF_Page_SetRGBFill(page_, channel(color.red()), channel(color.green()),
                                 channel(color.blue()));
            fill_ = color;
        }
    }
    void setStroke(const QColor& color, double widthPt) {
        if (color != stroke_) {
            HPDF_Page_SetRGBStroke(page_, channel(color.red()), channel(color.green()),
                                   channel(color.blue()));
            stroke_ = color;
        }
        if (widthPt != lineWidth_) {
            HPDF_Page_SetLineWidth(page_, static_cast<HPDF_REAL>(widthPt));
            lineWidth_ = widthPt;
        }
    }

    const HpdfDocument& doc_;
    HPDF_Page page_;
    double height_;
    std::array<HPDF_Font, 12>& fonts_;
    PdfWriter::Images& images_;
    bool inText_ = false;
    int face_ = -1;
    double size_ = 0;
    double wordSpace_ = 0;
    QColor fill_ = Qt::black; // the PDF's initial colours and line width
    QColor stroke_ = Qt::black;
    double lineWidth_ = 1;
};

} // namespace

PdfWriter::PdfWriter(const PdfRenderer& renderer, double widthMm, double heightMm)
    : heightMm_(heightMm), widthPt_(static_cast<HPDF_REAL>(widthMm * ptPerMm)),
      heightPt_(static_cast<HPDF_REAL>(heightMm * ptPerMm)) {
    // Pages hang from a tree of page lists instead of one list, which libharu limits to
    // 32,767 entries: any page count fits.
    HPDF_SetPagesConfiguration(doc_.get(), PdfRenderer::pagesPerList);
    HPDF_SetCompressionMode(doc_.get(), renderer.compression() ? HPDF_COMP_ALL : HPDF_COMP_NONE);
    HPDF_SetInfoAttr(doc_.get(), HPDF_INFO_CREATOR, PdfRenderer::engineName);
    HPDF_SetInfoAttr(doc_.get(), HPDF_INFO_PRODUCER, PdfRenderer::engineName);
    doc_.check("Cannot start the PDF");
}

void PdfWriter::draw(HPDF_Page page, const std::vector<PageOp>& ops) {
    // Each drawing leaves the page's graphics state as it found it, so that what is added
    // later starts from the PDF's defaults, as the painter assumes.
    {
        const GraphicsStateSave saved(doc_.get(), page);
        PagePainter painter(doc_, page, heightMm_, fonts_, images_);
        for (const PageOp& op : ops) {
            std::visit(painter, op);
        }
    }
    doc_.check("Cannot draw a page of the PDF");
}

void PdfWriter::pageDone(int /*number*/, Page& page) {
    HPDF_Page pdfPage = doc_.checked(HPDF_AddPage(doc_.get()), "Cannot add a page to the PDF");
    HPDF_Page_SetWidth(pdfPage, widthPt_);
    HPDF_Page_SetHeight(pdfPage, heightPt_);
    doc_.check("Cannot size a page of the PDF");
    pages_.push_back(pdfPage);
    draw(pdfPage, page.ops);
}

void PdfWriter::addToPage(int number, std::vector<PageOp>& ops) {
    if (!ops.empty()) {
        draw(pages_.at(static_cast<std::size_t>(number - 1)), ops);
    }
}

void PdfWriter::save(const QString& path) const {
    const QFileInfo target(path);
    const QString shown = QDir::toNativeSeparators(target.absoluteFilePath());
    if (!target.absoluteDir().exists()) {
        throw Error(u"Cannot create the file \"%1\": the folder \"%2\" does not exist."_s.arg(
            shown, QDir::toNativeSeparators(target.absolutePath())));
    }
    // libharu writes the file itself, straight from its pages, to a new name beside the
    // target; only a complete file replaces the old one.
    QTemporaryFile temporary(target.absoluteFilePath() + u".XXXXXX"_s);
    if (!temporary.open()) {
        throw Error(u"Cannot create the file \"%1\". %2"_s.arg(shown, temporary.errorString()));
    }
    temporary.close();
    HPDF_SaveToFile(doc_.get(), QFile::encodeName(temporary.fileName()).constData());
    doc_.check("Cannot write the PDF");
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(),
                    QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        throw Error(u"Cannot write the file \"%1\". %2"_s.arg(
            shown, QString::fromLocal8Bit(std::strerror(errno))));
    }
    temporary.setAutoRemove(false); // renamed: nothing left to remove
}

} // namespace report
