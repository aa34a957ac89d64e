/*
 * Drives PdfSearchPanel together with a PdfPageView in a test window. A search ignoring case lists
 * each hit with its page and line, chooses the first hit, and marks on the view the current page's
 * hits plus the chosen one, which gets its own colour. A deactivated panel must clear the marks
 * and ignore searches.
 */
#include "platform/pdfview/pdf_document.h"
#include "platform/pdfview/windows/pdf_page_view.h"
#include "platform/pdfview/windows/pdf_search_panel.h"
#include "support/sample_pdf.h"
#include "support/search_window.h"
#include "support/temp_folder.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PdfSearchPanel, ListsTheHitsAndMarksThoseOfTheCurrentPage) {
    TempFolder folder;
    const auto document = std::make_shared<const PdfDocument>(writeSamplePdf(
        folder.file(u"s.pdf"_s), {u"Folha um: folha"_s, u"Folha dois"_s, u"Folha tres: folha"_s}));
    SearchWindow search(document);
    QWidget& window = search.window;
    PdfSearchPanel* panel = search.panel;
    PdfPageView* view = search.view;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_GE(panel->width(), PdfSearchPanel::minimumPanelWidth);

    panel->searchBox().setText(u"FOLHA"_s);
    QTest::keyClick(&panel->searchBox(), Qt::Key_Return);
    // The search finishes asynchronously; the test waits up to ten seconds for it to end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->searching(); }, 10000));
    // Pages one and three each hold the word twice and page two once: 2 + 1 + 2 = 5, upper and
    // lower case alike.
    ASSERT_EQ(panel->hits().size(), 5);
    auto* list = panel->findChild<QListWidget*>(u"hitList"_s);
    ASSERT_EQ(list->count(), 5);
    // Row 3 is the first hit on page 3, listed with its one-based page number and the whole line.
    EXPECT_EQ(list->item(3)->text(), u"Página 3: Folha tres: folha"_s);

    // The first hit is chosen at once: page 1 in view, its two hits marked.
    EXPECT_EQ(panel->chosenHit(), 0);
    EXPECT_EQ(view->currentPage(), 0);
    ASSERT_EQ(view->marks().size(), 2);
    EXPECT_NE(view->marks()[0].color, view->marks()[1].color); // the chosen one stands out

    // Row 4 is the last hit, on page index 2, so the view moves there and marks both hits of that
    // page.
    list->setCurrentRow(4);
    EXPECT_EQ(view->currentPage(), 2);
    QList<int> marked;
    for (const PdfPageMark& mark : view->marks()) {
        marked.append(mark.page);
    }
    EXPECT_EQ(marked, (QList<int>{2, 2}));

    // Scrolling to another page marks that page's hits instead.
    view->verticalScrollBar()->setValue(view->pageRect(1).center().y() -
                                        view->viewport()->height() / 2);
    // The view is scrolled by hand so that page 1 is centred, while the chosen hit stays on page
    // 2.
    EXPECT_EQ(view->currentPage(), 1);
    marked.clear();
    for (const PdfPageMark& mark : view->marks()) {
        marked.append(mark.page);
    }
    EXPECT_EQ(marked, (QList<int>{1, 2})); // the page's hit, and the chosen one

    panel->setActive(false);
    EXPECT_TRUE(view->marks().isEmpty());
    panel->search(u"folha"_s);
    EXPECT_TRUE(panel->hits().isEmpty()); // an inactive panel searches nothing
}
