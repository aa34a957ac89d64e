#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <vector>

namespace Poppler {
class Page;
}

// One word of a page's text, with the box it occupies in points from the page's top left.
struct PdfWord {
    QString text;
    QRectF box;
    bool spaceAfter = false;
};

// One page of a PdfDocument. Move-only; valid while its document lives.
class PdfPage {
public:
    explicit PdfPage(std::unique_ptr<Poppler::Page> page);
    ~PdfPage();
    PdfPage(PdfPage&&) noexcept;
    PdfPage& operator=(PdfPage&&) noexcept;

    // The page size in points (1/72 inch).
    QSizeF size() const;
    // The page as an image, `scale` pixels per point (1.0 is 72 dots per inch), on white.
    // With a non-empty `area` (in pixels of that scale) only that part is rendered, so that a
    // large page can be drawn in strips. Throws Error when poppler renders nothing.
    QImage render(double scale, const QRect& area = {}) const;
    // The text of the page in reading order, lines separated by '\n'.
    QString text() const;
    // Where `text` occurs on the page, ignoring case, in reading order: one box per
    // occurrence, in points from the page's top left. Nothing for an empty text.
    std::vector<QRectF> find(const QString& text) const;
    // The words of the page in reading order.
    std::vector<PdfWord> words() const;

private:
    std::unique_ptr<Poppler::Page> page_;
};
