/*
 * Wraps one poppler page held through a unique_ptr: every method forwards to it, turning results
 * into Qt or standard types, and render() throws Error when poppler gives no image. The destructor
 * and moves are defaulted here, where Poppler::Page is a complete type.
 */
#include "platform/pdfview/pdf_page.h"

#include "platform/system/error.h"

#include <poppler-qt6.h>

using namespace Qt::StringLiterals;

PdfPage::PdfPage(std::unique_ptr<Poppler::Page> page) : page_(std::move(page)) {}

PdfPage::~PdfPage() = default;
PdfPage::PdfPage(PdfPage&&) noexcept = default;
PdfPage& PdfPage::operator=(PdfPage&&) noexcept = default;

QSizeF PdfPage::size() const {
    return page_->pageSizeF();
}

QImage PdfPage::render(double scale, const QRect& area) const {
    // Poppler takes dots per inch: scale 2.0 gives 144 dpi, so a page 612 points wide renders 1224
    // pixels wide.
    const double dpi = 72.0 * scale;
    // An empty area renders the whole page; otherwise x, y, width and height are passed as pixels
    // at that resolution.
    const QImage image = area.isEmpty() ? page_->renderToImage(dpi, dpi)
                                        : page_->renderToImage(dpi, dpi, area.x(), area.y(),
                                                               area.width(), area.height());
    if (image.isNull()) {
        throw Error(
            u"Não foi possível desenhar a página %1 do documento PDF."_s.arg(page_->index() + 1));
    }
    return image;
}

QString PdfPage::text() const {
    // A null rectangle asks for the whole page.
    return page_->text(QRectF());
}

std::vector<QRectF> PdfPage::find(const QString& text) const {
    // An empty text returns before poppler is asked.
    if (text.isEmpty()) {
        return {};
    }
    const QList<QRectF> boxes = page_->search(text, Poppler::Page::IgnoreCase);
    return {boxes.begin(), boxes.end()};
}

std::vector<PdfWord> PdfPage::words() const {
    std::vector<PdfWord> result;
    for (const std::unique_ptr<Poppler::TextBox>& box : page_->textList()) {
        // Each poppler text box gives one word with its text, bounding box and whether a space
        // follows it.
        result.push_back({box->text(), box->boundingBox(), box->hasSpaceAfter()});
    }
    return result;
}
