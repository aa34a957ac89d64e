#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <QList>
#include <QRectF>
#include <memory>
#include <vector>

class PdfDocument;
class PdfPageCache;

// A marked area of a page: a box in points from the page's top left, filled translucently.
struct PdfPageMark {
    int page = 0; // zero-based
    QRectF box;
    QColor color;
};

// A scrollable view of all pages of a PDF document, one below the other, with a zoom in
// percent (100 shows a page at its real size on the screen's logical resolution). Pages are
// rendered only when they come into sight and are kept in a PdfPageCache, so scrolling
// repaints from memory; a zoom change renders the visible pages again.
class PdfPageView : public QAbstractScrollArea {
    Q_OBJECT

public:
    static constexpr double minimumZoom = 10.0;  // percent
    static constexpr double maximumZoom = 400.0; // percent
    static constexpr double zoomStep = 30.0;     // percentage points per zoom in or out
    static constexpr int pageGap = 10;           // pixels around and between pages

    explicit PdfPageView(QWidget* parent = nullptr);
    ~PdfPageView() override;

    // Shows `document` (shared with whoever else reads it) from its first page; null shows
    // nothing.
    void setDocument(std::shared_ptr<const PdfDocument> document);
    int pageCount() const;

    double zoom() const { return zoom_; }
    // Sets the zoom in percent, kept within [minimumZoom, maximumZoom]; the point at the
    // middle of the view stays in the middle.
    void setZoom(double percent);
    void zoomIn() { setZoom(zoom_ + zoomStep); }
    void zoomOut() { setZoom(zoom_ - zoomStep); }

    // The size of everything the view can scroll over, in pixels.
    QSize contentSize() const { return contentSize_; }
    // Where page `index` (zero-based) lies in the content, in pixels.
    QRect pageRect(int index) const;
    // The pages rendered so far (the cache's count), to see what a repaint costs.
    int renderCount() const;

    // The page at the middle of the view (zero-based); -1 without a document.
    int currentPage() const;
    // Scrolls so that `box` (points) of page `page` is in the middle of the view.
    void showArea(int page, const QRectF& box);
    // Areas drawn over the pages (search hits), replacing the earlier ones.
    void setMarks(QList<PdfPageMark> marks);
    const QList<PdfPageMark>& marks() const { return marks_; }

Q_SIGNALS:
    void zoomChanged(double percent);
    void currentPageChanged(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    // Pixels per point at the current zoom.
    double scale() const;
    void layoutPages();
    void updateScrollBars();
    // The first page whose bottom lies below content row `y`.
    int firstPageBelow(int y) const;
    // Emits currentPageChanged when the page at the middle has changed.
    void followCurrentPage();

    std::shared_ptr<const PdfDocument> document_;
    std::unique_ptr<PdfPageCache> cache_;
    double zoom_ = 100.0;
    std::vector<QRect> pageRects_; // content coordinates, left-aligned; centred when painted
    QSize contentSize_;
    QList<PdfPageMark> marks_;
    int currentPage_ = -1;
};
