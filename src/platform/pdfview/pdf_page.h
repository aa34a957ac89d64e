#pragma once

#include <QImage>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <memory>

namespace Poppler {
class Page;
}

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

private:
    std::unique_ptr<Poppler::Page> page_;
};
