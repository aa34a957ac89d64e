/*
 * Widget tests for PdfPageView, shown at 400 by 300 on a four-page sample. They check how zoom
 * scales page rectangles and content, the zoom steps and bounds, and that the middle page stays in
 * view across zoom changes. They also check through renderCount that only pages in sight are
 * painted, with grab forcing a paint after each scroll.
 */
#include "platform/pdfview/pdf_document.h"
#include "platform/pdfview/windows/pdf_page_view.h"
#include "support/sample_pdf.h"
#include "support/temp_folder.h"

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class PdfPageViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view.setDocument(std::make_shared<const PdfDocument>(writeSamplePdf(
            folder.file(u"sample.pdf"_s), {u"one"_s, u"two"_s, u"three"_s, u"four"_s})));
        view.resize(400, 300);
        view.show();
        // Geometry and painting checks need a window that the platform has actually exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // The content row at the middle of the view.
    int middleRow() const {
        return view.verticalScrollBar()->value() + view.viewport()->height() / 2;
    }

    TempFolder folder;
    PdfPageView view;
};

} // namespace

TEST_F(PdfPageViewTest, ZoomScalesPagesAndContentProportionally) {
    ASSERT_EQ(view.pageCount(), 4);
    const QRect page = view.pageRect(3);
    const QSize content = view.contentSize();
    const int gap = PdfPageView::pageGap;

    view.setZoom(200);
    EXPECT_NEAR(view.pageRect(3).width(), 2 * page.width(), 1);
    EXPECT_NEAR(view.pageRect(3).height(), 2 * page.height(), 1);
    // Content width has a gap on each side, and content height has five gaps above, between and
    // below the four pages; only the rest scales with zoom, with slack for rounding each page.
    EXPECT_NEAR(view.contentSize().width() - 2 * gap, 2 * (content.width() - 2 * gap), 2);
    EXPECT_NEAR(view.contentSize().height() - 5 * gap, 2 * (content.height() - 5 * gap), 4);
    // Scrolling must reach exactly the bottom of the content.
    EXPECT_EQ(view.verticalScrollBar()->maximum(),
              view.contentSize().height() - view.viewport()->height());
}

TEST_F(PdfPageViewTest, ZoomStepsAndLimits) {
    // The expected values fit steps of 30 from the set zoom, each held between 10 and 400: 20 less
    // 30 gives 10, 390 plus 30 gives 400, and a set of 5, 1000 or -50 is clamped at once.
    const struct {
        double set;
        int zoomIns;
        double expected;
    } cases[] = {{100, 1, 130}, {100, -1, 70},  {20, -1, 10}, {390, 1, 400},
                 {5, 0, 10},    {1000, 0, 400}, {-50, 0, 10}};
    for (const auto& c : cases) {
        view.setZoom(c.set);
        for (int i = 0; i < std::abs(c.zoomIns); ++i) {
            c.zoomIns > 0 ? view.zoomIn() : view.zoomOut();
        }
        EXPECT_DOUBLE_EQ(view.zoom(), c.expected) << c.set << " " << c.zoomIns;
    }
}

TEST_F(PdfPageViewTest, ZoomKeepsThePageAtTheMiddleInView) {
    // Centres page 2 at about the middle of the view, then checks that it stays there after
    // zooming in and out.
    view.verticalScrollBar()->setValue(view.pageRect(2).center().y() - 150);
    ASSERT_TRUE(view.pageRect(2).contains(view.pageRect(2).center().x(), middleRow()));
    view.setZoom(250);
    EXPECT_TRUE(view.pageRect(2).contains(view.pageRect(2).center().x(), middleRow()));
    view.setZoom(40);
    EXPECT_TRUE(view.pageRect(2).contains(view.pageRect(2).center().x(), middleRow()));
}

TEST_F(PdfPageViewTest, ScrollingPaintsFromRenderedPages) {
    view.grab();
    // At 100% only the first page meets the viewport, so there is one render.
    EXPECT_EQ(view.renderCount(), 1); // only the first page is in sight

    view.verticalScrollBar()->setValue(100);
    view.grab();
    // Scrolling 100 rows stays within page 0, which is painted from its cached image.
    EXPECT_EQ(view.renderCount(), 1);

    view.verticalScrollBar()->setValue(view.pageRect(3).top());
    view.grab();
    const int afterLastPage = view.renderCount();
    EXPECT_LE(afterLastPage, 3); // the last page and at most the one above it

    view.verticalScrollBar()->setValue(0);
    view.grab();
    // Going back to the top reuses page 0's image, so there is no new render.
    EXPECT_EQ(view.renderCount(), afterLastPage);

    view.zoomIn();
    view.grab();
    // A new zoom is a new scale, so page 0 renders once more.
    EXPECT_EQ(view.renderCount(), afterLastPage + 1);
}
