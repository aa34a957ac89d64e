#include "platform/report/pdf_renderer.h"

#include "platform/report/font_metrics.h"
#include "platform/report/hpdf_document.h"
#include "platform/system/error.h"
#include "platform/text/windows1252.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr double ptPerMm = 72.0 / 25.4;

// Draws the operations of one page, keeping the graphics state libharu already has so that
// unchanged fonts and colours are not written again for every line.
class PagePainter {
public:
    PagePainter(const report::HpdfDocument& doc, HPDF_Page page, double pageHeightMm,
                std::array<HPDF_Font, 12>& fonts,
                std::map<const report::PdfImage*, HPDF_Image>& images)
        : doc_(doc), page_(page), height_(pageHeightMm * ptPerMm), fonts_(fonts), images_(images) {}

    ~PagePainter() { endText(); }
    PagePainter(const PagePainter&) = delete;
    PagePainter& operator=(const PagePainter&) = delete;

    void operator()(const report::TextOp& op) {
        if (!inText_) {
            HPDF_Page_BeginText(page_);
            inText_ = true;
        }
        const int face = report::FontMetrics::faceIndex(op.font);
        HPDF_Font& font = fonts_[static_cast<std::size_t>(face)];
        if (font == nullptr) {
            font = HPDF_GetFont(doc_.get(), report::baseFontName(op.font), "WinAnsiEncoding");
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
    }

    void operator()(const report::LineOp& op) {
        endText();
        setStroke(op.color, op.widthPt);
        HPDF_Page_MoveTo(page_, x(op.x1), y(op.y1));
        HPDF_Page_LineTo(page_, x(op.x2), y(op.y2));
        HPDF_Page_Stroke(page_);
    }

    void operator()(const report::RectOp& op) {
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

    void operator()(const report::ImageOp& op) {
        endText();
        HPDF_Image& image = images_[op.image.get()];
        if (image == nullptr) {
            image = HPDF_LoadJpegImageFromMem(
                doc_.get(), reinterpret_cast<const HPDF_BYTE*>(op.image->jpeg.constData()),
                static_cast<HPDF_UINT>(op.image->jpeg.size()));
            doc_.check("Cannot place a picture in the PDF");
        }
        HPDF_Page_DrawImage(page_, image, x(op.box.x), y(op.box.y + op.box.height),
                            length(op.box.width), length(op.box.height));
    }

private:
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

    const report::HpdfDocument& doc_;
    HPDF_Page page_;
    double height_;
    std::array<HPDF_Font, 12>& fonts_;
    std::map<const report::PdfImage*, HPDF_Image>& images_;
    bool inText_ = false;
    int face_ = -1;
    double size_ = 0;
    double wordSpace_ = 0;
    QColor fill_ = Qt::black; // the PDF's initial colours and line width
    QColor stroke_ = Qt::black;
    double lineWidth_ = 1;
};

// Writes the finished PDF through a temporary file so that a failure leaves the old file.
void save(const report::HpdfDocument& doc, const QString& path) {
    const QFileInfo target(path);
    if (!target.absoluteDir().exists()) {
        throw Error(u"Cannot create the file \"%1\": the folder \"%2\" does not exist."_s.arg(
            QDir::toNativeSeparators(target.absoluteFilePath()),
            QDir::toNativeSeparators(target.absolutePath())));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        throw Error(u"Cannot create the file \"%1\". %2"_s.arg(
            QDir::toNativeSeparators(target.absoluteFilePath()), file.errorString()));
    }
    HPDF_SaveToStream(doc.get());
    doc.check("Cannot make the PDF");
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    while (true) {
        HPDF_UINT32 size = static_cast<HPDF_UINT32>(chunk.size());
        const HPDF_STATUS status =
            HPDF_ReadFromStream(doc.get(), reinterpret_cast<HPDF_BYTE*>(chunk.data()), &size);
        if (size > 0 && file.write(chunk.constData(), size) != static_cast<qint64>(size)) {
            throw Error(u"Cannot write the file \"%1\". %2"_s.arg(
                QDir::toNativeSeparators(target.absoluteFilePath()), file.errorString()));
        }
        if (status == HPDF_STREAM_EOF) {
            break;
        }
        if (status != HPDF_OK) {
            doc.check("Cannot make the PDF");
            throw Error(u"Cannot make the PDF."_s);
        }
    }
    if (!file.commit()) {
        throw Error(u"Cannot write the file \"%1\". %2"_s.arg(
            QDir::toNativeSeparators(target.absoluteFilePath()), file.errorString()));
    }
}

} // namespace

void PdfRenderer::write(const report::PagedReport& report, const QString& path) const {
    report::HpdfDocument doc;
    HPDF_SetCompressionMode(doc.get(), compression_ ? HPDF_COMP_ALL : HPDF_COMP_NONE);
    HPDF_SetInfoAttr(doc.get(), HPDF_INFO_CREATOR, engineName);
    HPDF_SetInfoAttr(doc.get(), HPDF_INFO_PRODUCER, engineName);
    doc.check("Cannot start the PDF");

    std::array<HPDF_Font, 12> fonts{};
    std::map<const report::PdfImage*, HPDF_Image> images;
    const auto width = static_cast<HPDF_REAL>(report.pageWidth * ptPerMm);
    const auto height = static_cast<HPDF_REAL>(report.pageHeight * ptPerMm);
    for (const report::Page& page : report.pages) {
        HPDF_Page pdfPage = HPDF_AddPage(doc.get());
        HPDF_Page_SetWidth(pdfPage, width);
        HPDF_Page_SetHeight(pdfPage, height);
        {
            PagePainter painter(doc, pdfPage, report.pageHeight, fonts, images);
            for (const report::PageOp& op : page.ops) {
                std::visit(painter, op);
            }
        }
        doc.check("Cannot draw a page of the PDF");
    }
    save(doc, path);
}
