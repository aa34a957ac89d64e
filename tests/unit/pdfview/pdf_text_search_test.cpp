/*
 * Tests pdf_search::findAll and findOnPage on a small document, and PdfSearchTask on a 300-page
 * one. Matches ignore case and may fall inside words, and they are reported page by page with
 * their boxes and the whole line as context. A search stops when the callback returns false or the
 * task is cancelled. The task reports each page through pageSearched and ends with finished, whose
 * first argument marks a given-up run and whose second argument carries the error text.
 */
#include "platform/pdfview/pdf_document.h"
#include "platform/pdfview/pdf_text_search.h"
#include "support/sample_pdf.h"
#include "support/temp_folder.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PdfTextSearch, FindsEveryOccurrenceWithItsPageAndContext) {
    TempFolder folder;
    // "total" occurs as part of "totalizadas", as "total" and as "TOTAL", giving three hits; the
    // middle page has none.
    const PdfDocument document(
        writeSamplePdf(folder.file(u"s.pdf"_s), {u"Vendas totalizadas de janeiro, total 10 reais"_s,
                                                 u"nada aqui"_s, u"TOTAL geral do ano"_s}));
    QList<PdfSearchHit> hits;
    QList<int> pages;
    EXPECT_TRUE(
        pdf_search::findAll(document, u"total"_s, [&](int page, const QList<PdfSearchHit>& found) {
            pages.append(page);
            hits += found;
            return true;
        }));
    // The callback is called for every page, including the page without hits.
    EXPECT_EQ(pages, (QList<int>{0, 1, 2}));
    ASSERT_EQ(hits.size(), 3);
    EXPECT_EQ(hits[0].page, 0);
    EXPECT_EQ(hits[1].page, 0);
    EXPECT_EQ(hits[2].page, 2);
    EXPECT_LT(hits[0].box.left(), hits[1].box.left()); // reading order
    EXPECT_NEAR(hits[0].box.top(), 60 - 14, 6);        // where the sample put its text
    EXPECT_EQ(hits[0].context, u"Vendas totalizadas de janeiro, total 10 reais"_s);
    EXPECT_EQ(hits[2].context, u"TOTAL geral do ano"_s);

    // Stopping after the first page searches no further; an empty text finds nothing.
    pages.clear();
    // Returning false stops the search after page 0 and makes findAll itself return false.
    EXPECT_FALSE(
        pdf_search::findAll(document, u"total"_s, [&](int page, const QList<PdfSearchHit>&) {
            pages.append(page);
            return false;
        }));
    EXPECT_EQ(pages, QList<int>{0});
    EXPECT_TRUE(pdf_search::findOnPage(document.page(0), 0, QString()).isEmpty());
}

TEST(PdfSearchTask, ReportsPageByPageAndCanBeGivenUp) {
    TempFolder folder;
    QStringList texts;
    for (int page = 1; page <= 300; ++page) {
        texts.append(u"Folha %1 com a palavra alvo"_s.arg(page));
    }
    const QString path = writeSamplePdf(folder.file(u"longo.pdf"_s), texts);

    PdfSearchTask whole(path, u"alvo"_s);
    QSignalSpy pages(&whole, &PdfSearchTask::pageSearched);
    QSignalSpy finished(&whole, &PdfSearchTask::finished);
    whole.start();
    ASSERT_TRUE(finished.wait(60000));
    // There is one signal per page, and the last one carries the zero-based index 299.
    EXPECT_EQ(pages.size(), 300);
    EXPECT_EQ(finished.first().at(0).toBool(), false);
    EXPECT_EQ(pages.last().at(0).toInt(), 299);

    PdfSearchTask given(path, u"alvo"_s);
    QSignalSpy givenPages(&given, &PdfSearchTask::pageSearched);
    QSignalSpy givenUp(&given, &PdfSearchTask::finished);
    // Cancelling from the first pageSearched handler lets the task stop before it reaches the end.
    QObject::connect(&given, &PdfSearchTask::pageSearched, &given, &PdfSearchTask::cancel);
    given.start();
    ASSERT_TRUE(givenUp.wait(60000));
    EXPECT_EQ(givenUp.first().at(0).toBool(), true);
    EXPECT_LT(givenPages.size(), 300);

    PdfSearchTask missing(folder.file(u"nao_existe.pdf"_s), u"alvo"_s);
    QSignalSpy failed(&missing, &PdfSearchTask::finished);
    missing.start();
    ASSERT_TRUE(failed.wait(10000));
    // A missing file ends with finished carrying an error text that names the file.
    EXPECT_TRUE(failed.first().at(1).toString().contains(u"nao_existe.pdf"_s));
}

TEST(PdfSearchTask, DestroyingARunningSearchWaitsForItsThread) {
    TempFolder folder;
    const QString path = writeSamplePdf(folder.file(u"s.pdf"_s), QStringList(50, u"alvo"_s));
    // Each task is destroyed right after start while it is still searching, so its destructor must
    // wait for the thread.
    for (int run = 0; run < 5; ++run) {
        PdfSearchTask task(path, u"alvo"_s);
        task.start();
    } // no crash, no thread left running
    // Lets any queued events be delivered after the tasks are gone.
    QTest::qWait(50);
    SUCCEED();
}
