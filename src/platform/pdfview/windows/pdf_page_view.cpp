#include "platform/pdfview/windows/pdf_page_view.h"

#include "platform/pdfview/pdf_document.h"
#include "platform/pdfview/pdf_page_cache.h"
#include "platform/system/error.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

PdfPageView::PdfPageView(QWidget* parent) : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

PdfPageView::~PdfPageView() = default;

void PdfPageView::setDocument(std::shared_ptr<const PdfDocument> document) {
    document_ = std::move(document);
    cache_ = document_ ? std::make_unique<PdfPageCache>(document_) : nullptr;
    layoutPages();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    marks_.clear();
    viewport()->update();
    followCurrentPage();
}

int PdfPageView::pageCount() const {
    return document_ ? document_->pageCount() : 0;
}

void PdfPageView::setZoom(double percent) {
    const double clamped = std::clamp(percent, minimumZoom, maximumZoom);
    if (clamped == zoom_) {
        return;
    }
    // Keep the point at the middle of the view where it is, relative to the content.
    const QSize old = contentSize_;
    const double middleX = horizontalScrollBar()->value() + viewport()->width() / 2.0;
    const double middleY = verticalScrollBar()->value() + viewport()->height() / 2.0;
    zoom_ = clamped;
    layoutPages();
    if (old.width() > 0 && old.height() > 0) {
        horizontalScrollBar()->setValue(static_cast<int>(
            std::lround(middleX * contentSize_.width() / old.width() - viewport()->width() / 2.0)));
        verticalScrollBar()->setValue(static_cast<int>(std::lround(
            middleY * contentSize_.height() / old.height() - viewport()->height() / 2.0)));
    }
    viewport()->update();
    Q_EMIT zoomChanged(zoom_);
    followCurrentPage();
}

QRect PdfPageView::pageRect(int index) const {
    if (index < 0 || index >= static_cast<int>(pageRects_.size())) {
        return {};
    }
    return pageRects_[static_cast<size_t>(index)];
}

int PdfPageView::renderCount() const {
    return cache_ ? cache_->renderCount() : 0;
}

int PdfPageView::currentPage() const {
    if (pageRects_.empty()) {
        return -1;
    }
    const int middle = verticalScrollBar()->value() + viewport()->height() / 2;
    return std::min(firstPageBelow(middle), static_cast<int>(pageRects_.size()) - 1);
}

void PdfPageView::showArea(int page, const QRectF& box) {
    const QRect rect = pageRect(page);
    if (rect.isNull()) {
        return;
    }
    const double pixelsPerPoint = scale();
    const QPointF centre = rect.topLeft() + box.center() * pixelsPerPoint;
    horizontalScrollBar()->setValue(
        static_cast<int>(std::lround(centre.x() - viewport()->width() / 2.0)));
    verticalScrollBar()->setValue(
        static_cast<int>(std::lround(centre.y() - viewport()->height() / 2.0)));
    followCurrentPage();
}

void PdfPageView::setMarks(QList<PdfPageMark> marks) {
    marks_ = std::move(marks);
    viewport()->update();
}

void PdfPageView::followCurrentPage() {
    const int page = currentPage();
    if (page != currentPage_) {
        currentPage_ = page;
        Q_EMIT currentPageChanged(page);
    }
}

double PdfPageView::scale() const {
    return logicalDpiX() / 72.0 * zoom_ / 100.0;
}

void PdfPageView::layoutPages() {
    pageRects_.clear();
    contentSize_ = {};
    if (!document_) {
        updateScrollBars();
        return;
    }
    const double pixelsPerPoint = scale();
    int top = pageGap;
    int widest = 0;
    for (int index = 0; index < document_->pageCount(); ++index) {
        const QSizeF points = document_->pageSize(index);
        const QSize pixels(
            std::max(1, static_cast<int>(std::lround(points.width() * pixelsPerPoint))),
            std::max(1, static_cast<int>(std::lround(points.height() * pixelsPerPoint))));
        pageRects_.emplace_back(QPoint(pageGap, top), pixels);
        top += pixels.height() + pageGap;
        widest = std::max(widest, pixels.width());
    }
    contentSize_ = QSize(widest + 2 * pageGap, top);
    updateScrollBars();
}

void PdfPageView::updateScrollBars() {
    const QSize visible = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, contentSize_.width() - visible.width()));
    horizontalScrollBar()->setPageStep(visible.width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, contentSize_.height() - visible.height()));
    verticalScrollBar()->setPageStep(visible.height());
    verticalScrollBar()->setSingleStep(20);
}

int PdfPageView::firstPageBelow(int y) const {
    const auto it =
        std::upper_bound(pageRects_.begin(), pageRects_.end(), y,
                         [](int row, const QRect& rect) { return row < rect.bottom(); });
    return static_cast<int>(it - pageRects_.begin());
}

void PdfPageView::paintEvent(QPaintEvent* event) {
    if (!document_) {
        return;
    }
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    // Narrow documents are centred; wide ones scroll.
    const int offsetX = contentSize_.width() < viewport()->width()
                            ? (viewport()->width() - contentSize_.width()) / 2
                            : -horizontalScrollBar()->value();
    const int offsetY = -verticalScrollBar()->value();
    const double ratio = devicePixelRatioF();

    for (int index = firstPageBelow(exposed.top() - offsetY);
         index < static_cast<int>(pageRects_.size()); ++index) {
        const QRect target = pageRects_[static_cast<size_t>(index)].translated(offsetX, offsetY);
        if (target.top() > exposed.bottom()) {
            break;
        }
        if (!target.intersects(exposed)) {
            continue;
        }
        painter.fillRect(target.translated(2, 2), QColor(0, 0, 0, 60));
        try {
            QImage image = cache_->image(index, scale() * ratio);
            image.setDevicePixelRatio(ratio);
            painter.drawImage(target, image);
        } catch (const Error& error) {
            // A page poppler cannot draw stays blank with the reason on it; the others show.
            painter.fillRect(target, Qt::white);
            painter.drawText(target, Qt::AlignCenter | Qt::TextWordWrap, error.text());
        }
        const double pixelsPerPoint = scale();
        for (const PdfPageMark& mark : marks_) {
            if (mark.page == index) {
                const QRectF box(mark.box.topLeft() * pixelsPerPoint,
                                 mark.box.size() * pixelsPerPoint);
                painter.fillRect(box.translated(target.topLeft()), mark.color);
            }
        }
    }
}

void PdfPageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    followCurrentPage();
}

void PdfPageView::scrollContentsBy(int dx, int dy) {
    // Move what is already on the screen and paint only the strip that came into view.
    if (contentSize_.width() < viewport()->width()) {
        dx = 0;
    }
    viewport()->scroll(dx, dy);
    followCurrentPage();
}
