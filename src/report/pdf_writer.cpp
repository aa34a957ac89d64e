/*
 * Turns each page's operations into a PDF content stream through PagePainter and passes it to
 * pdf::DocumentWriter. pageDone writes a page at once. When the page expects additions, a later
 * stream is kept open for it: addToPage gathers the additions' drawings until the announced count
 * is reached and then writes them, and finish writes whatever is still waiting before closing the
 * document. Pictures are added to the document the first time a page uses them and are then
 * referred to by name.
 */
#include "report/pdf_writer.h"

#include "platform/pdf/base14_fonts.h"
#include "platform/system/error.h"
#include "report/font_metrics.h"
#include "report/pdf_renderer.h"

#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// The limits of font sizes and word spacing the reports have always been written within.
constexpr double maxFontSizePt = 600;
constexpr double minWordSpacingPt = -30;
constexpr double maxWordSpacingPt = 300;

// Draws the operations of one page into its content stream, keeping the graphics state the
// stream already has so that unchanged fonts and colours are not written again for every line.
class PagePainter {
public:
    using ImageName = std::function<const char*(const std::shared_ptr<const PdfImage>&)>;

    // The page height is kept in points to flip y, since PDF measures upward from the bottom-left
    // corner.
    PagePainter(pdf::DocumentWriter& document, ImageName imageName, pdf::ContentStream& out,
                double pageHeightMm)
        : document_(document), imageName_(std::move(imageName)), out_(out),
          height_(pageHeightMm * ptPerMm) {}

    // Closes any open text object; draw depends on this happening before its restoreState.
    ~PagePainter() { endText(); }
    PagePainter(const PagePainter&) = delete;
    PagePainter& operator=(const PagePainter&) = delete;

    // The text object is opened lazily and stays open across consecutive texts; only non-text
    // drawing or the destructor closes it.
    void operator()(const TextOp& op) {
        if (!inText_) {
            out_.beginText();
            inText_ = true;
        }
        const int face = FontMetrics::faceIndex(op.font);
        if (!(op.font.sizePt > 0 && op.font.sizePt <= maxFontSizePt)) {
            throw Error(
                u"Não foi possível desenhar uma página do PDF: o tamanho de fonte %1 pt está "
                u"fora do intervalo de 0 a %2 pt que um PDF permite."_s.arg(
                    QString::number(op.font.sizePt), QString::number(maxFontSizePt)));
        }
        // Font and size are written only when they change, and the cached values carry over
        // between text objects within one drawing.
        if (face != face_ || op.font.sizePt != size_) {
            out_.setFont(document_.font(face), op.font.sizePt);
            face_ = face;
            size_ = op.font.sizePt;
        }
        // A justified line followed by a long word can ask for wider blanks than a PDF allows;
        // it is then justified as far as the limit goes instead of failing the document.
        const double wordSpace = std::clamp(op.wordSpacingPt, minWordSpacingPt, maxWordSpacingPt);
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

    // With neither stroke nor fill nothing is drawn, and an open text object stays open.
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
        // A PDF rectangle starts at its lower-left corner, hence y of the box's bottom edge: on an
        // A4 page (297 mm), y 10 and height 5 give y(15), about 841.89 − 42.52 = 799.37 pt.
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
        out_.drawImage(imageName_(op.image), x(op.box.x), y(op.box.y + op.box.height),
                       length(op.box.width), length(op.box.height));
    }

private:
    // A line through the middle of the small letters, as thick as a bold stem.
    void strike(const TextOp& op) {
        endText();
        // The middle of the small letters lies 0.28 em above the baseline, and y grows downward,
        // so it is subtracted: at 10 pt that is 2.8 pt, about 0.99 mm, with a stroke of 10/12 ≈
        // 0.83 pt.
        const double middle = op.baseline - 0.28 * op.font.sizePt / ptPerMm;
        setStroke(op.color, op.font.sizePt / 12);
        out_.moveTo(x(op.x), y(middle));
        out_.lineTo(x(op.x + op.strikeWidth), y(middle));
        out_.stroke();
    }

    double x(double mm) const { return mm * ptPerMm; }
    double y(double mm) const { return height_ - mm * ptPerMm; }
    static double length(double mm) { return mm * ptPerMm; }
    // Maps 0–255 to the 0–1 range PDF colours use: 128 gives about 0.502.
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
        // A width is checked only when it changes from the current one; 0 is accepted.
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

    pdf::DocumentWriter& document_;
    ImageName imageName_;
    pdf::ContentStream& out_;
    double height_;
    bool inText_ = false;
    // No face is −1 and no size is 0, so the first text always sets its font.
    int face_ = -1;
    double size_ = 0;
    // PDF's default word spacing, so unjustified lines never write it.
    double wordSpace_ = 0;
    QColor fill_ = black; // the PDF's initial colours and line width
    QColor stroke_ = black;
    double lineWidth_ = 1;
};

} // namespace

// Both the creator and the producer carry the engine name; compression follows the renderer's
// setting.
PdfWriter::PdfWriter(const PdfRenderer& renderer, double widthMm, double heightMm,
                     ReplacingFile& file)
    : document_(file,
                pdf::DocumentWriter::Settings{
                    renderer.compression(), {}, PdfRenderer::engineName, PdfRenderer::engineName}),
      heightMm_(heightMm), widthPt_(widthMm * ptPerMm), heightPt_(heightMm * ptPerMm) {}

const char* PdfWriter::image(const std::shared_ptr<const PdfImage>& image) {
    // Keyed by raw pointer. The shared_ptr stored alongside keeps the picture alive, so no other
    // picture can take its address, and an empty name marks a picture not yet added.
    Placed& placed = images_[image.get()];
    if (placed.name.empty()) {
        placed.name = document_.addJpegImage(QByteArrayView(image->jpeg));
        placed.image = image;
    }
    return placed.name.c_str();
}

void PdfWriter::draw(const std::vector<PageOp>& ops) {
    // Each drawing leaves the graphics state as it found it, so that what is added later
    // starts from the PDF's defaults, as the painter assumes.
    content_.clear();
    content_.saveState();
    {
        // The painter's scope ends before restoreState, so its destructor closes any text object
        // first.
        PagePainter painter(
            document_, [this](const std::shared_ptr<const PdfImage>& i) { return image(i); },
            content_, heightMm_);
        for (const PageOp& op : ops) {
            std::visit(painter, op);
        }
    }
    content_.restoreState();
}

void PdfWriter::pageDone(int number, Page& page) {
    draw(page.ops);
    // The last argument asks for a stream to be filled later; the returned handle is kept until
    // the additions arrive.
    const int later = document_.addPage(widthPt_, heightPt_, content_.bytes(), page.additions > 0);
    if (page.additions > 0) {
        waiting_.emplace(number, Waiting{later, page.additions, {}});
    }
}

void PdfWriter::addToPage(int number, std::vector<PageOp>& ops) {
    const auto found = waiting_.find(number);
    if (found == waiting_.end()) {
        // Thrown for a page that announced no additions, and for one whose additions were already
        // all written.
        throw Error(
            u"Não foi possível desenhar de novo a página %1 do PDF: ela já foi gravada."_s.arg(
                number));
    }
    Waiting& waiting = found->second;
    draw(ops);
    const QByteArrayView bytes = content_.bytes();
    // Each addition is a drawing wrapped in save and restore, so they append without affecting one
    // another.
    waiting.content.append(bytes.data(), static_cast<std::size_t>(bytes.size()));
    // Written once, when the last announced addition arrives: a page with 2 additions is written
    // on the second call.
    if (--waiting.remaining == 0) {
        document_.writeLaterContent(waiting.stream, QByteArrayView(waiting.content));
        waiting_.erase(found);
    }
}

void PdfWriter::finish() {
    // Additions announced but never drawn leave what was gathered.
    for (const auto& [number, waiting] : waiting_) {
        document_.writeLaterContent(waiting.stream, QByteArrayView(waiting.content));
    }
    waiting_.clear();
    document_.finish();
}

} // namespace report
