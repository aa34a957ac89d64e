/*
 * Tests PdfDocument reading, rendering and error reporting, and PdfPageCache reuse and eviction,
 * using sample PDFs that the fixture writes into a temporary folder. Expected bar positions are
 * sampleBarTop divided by the A4 page height of 841.9 points, compared with firstDarkRow of a
 * rendered image.
 */
#include "platform/pdfview/pdf_document.h"
#include "platform/pdfview/pdf_page_cache.h"
#include "platform/system/error.h"
#include "support/sample_pdf.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each test gets a fresh temporary folder and a three-page sample whose first page holds non-ASCII
// text, so text extraction is checked beyond ASCII.
class PdfDocumentTest : public ::testing::Test {
protected:
    TempFolder folder;
    QString path = writeSamplePdf(folder.file(u"sample.pdf"_s),
                                  {u"First page Ação"_s, u"Second page"_s, u"Third page"_s});
};

} // namespace

TEST_F(PdfDocumentTest, ReadsPagesSizesAndText) {
    const PdfDocument document(path);
    ASSERT_EQ(document.pageCount(), 3);
    EXPECT_NEAR(document.pageSize(2).width(), 595.3, 1.0); // A4 in points
    EXPECT_NEAR(document.pageSize(2).height(), 841.9, 1.0);
    EXPECT_TRUE(document.page(0).text().contains(u"First page Ação"_s));
    EXPECT_TRUE(document.page(2).text().contains(u"Third page"_s));
    // Text is kept per page: the third page must not carry the first page's words.
    EXPECT_FALSE(document.page(2).text().contains(u"First"_s));
}

TEST_F(PdfDocumentTest, RendersAtTheScaleAndInStrips) {
    const PdfDocument document(path);
    const PdfPage page = document.page(1);

    // At scale 1.0 one pixel stands for one point, so an A4 page renders at about 595 by 842; at
    // 2.0 both sides double to about 1191 by 1684.
    const QImage actual = page.render(1.0);
    EXPECT_NEAR(actual.width(), 595, 1);
    EXPECT_NEAR(actual.height(), 842, 1);
    const QImage doubled = page.render(2.0);
    EXPECT_NEAR(doubled.width(), 1191, 1);
    EXPECT_NEAR(doubled.height(), 1684, 1);
    // The page's own bar, where the page put it.
    EXPECT_NEAR(firstDarkRow(doubled), sampleBarTop(1) / 841.9, 0.005);

    // A strip is a window on the full render at the same scale: strip row 50 is full-image row 400
    // + 50 = 450.
    const QImage strip = page.render(2.0, QRect(0, 400, 1191, 100));
    EXPECT_EQ(strip.size(), QSize(1191, 100));
    EXPECT_EQ(strip.pixel(600, 50), doubled.pixel(600, 450));
}

TEST_F(PdfDocumentTest, PagesOutsideTheDocumentFail) {
    const PdfDocument document(path);
    // One index before the first page and one past the last must both throw.
    for (const int index : {-1, 3}) {
        EXPECT_THROW(document.page(index), Error) << index;
        EXPECT_THROW(document.pageSize(index), Error) << index;
    }
}

TEST(PdfDocumentOpen, FilesThatAreNoReadablePdfFailNamingThePath) {
    TempFolder folder;
    const struct {
        QString name;
        QString path;
    } cases[] = {
        {u"missing"_s, folder.file(u"missing.pdf"_s)},
        {u"garbage"_s, folder.write(u"garbage.pdf"_s, "this is no PDF at all\n")},
        {u"empty"_s, folder.write(u"empty.pdf"_s, {})},
        {u"truncated"_s, folder.write(u"truncated.pdf"_s, "%PDF-1.4\n1 0 obj\n<<")},
        {u"folder"_s, folder.path()},
    };
    // A case passes only if the constructor throws Error and its text names the path; an exception
    // of another type escapes and fails the whole test.
    for (const auto& c : cases) {
        try {
            PdfDocument document(c.path);
            ADD_FAILURE() << c.name.toStdString() << " opened";
        } catch (const Error& error) {
            EXPECT_TRUE(error.text().contains(c.path)) << error.text().toStdString();
        }
    }
}

TEST_F(PdfDocumentTest, CacheRendersAPageOncePerScaleWithinItsBudget) {
    const auto document = std::make_shared<const PdfDocument>(path);
    const qint64 onePage = document->page(0).render(1.0).sizeInBytes();

    // A budget of one and a half page images holds one page at scale 1.0 but not two, so the
    // second page evicts the first.
    PdfPageCache cache(document, onePage * 3 / 2); // room for one page only
    const QImage first = cache.image(0, 1.0);
    EXPECT_EQ(cache.image(0, 1.0), first);
    // Asking again for the same page at the same scale is served from the cache, with no new
    // render.
    EXPECT_EQ(cache.renderCount(), 1);

    cache.image(1, 1.0); // pushes page 0 out
    cache.image(1, 1.0);
    EXPECT_EQ(cache.renderCount(), 2);
    cache.image(0, 1.0);
    EXPECT_EQ(cache.renderCount(), 3);

    const QImage larger = cache.image(0, 2.0); // a new scale renders again
    EXPECT_EQ(cache.renderCount(), 4);
    EXPECT_NEAR(larger.width(), 2 * first.width(), 1);

    // A page larger than the whole budget is still given back.
    PdfPageCache tiny(document, 1);
    // With a one-byte budget nothing fits, yet the image must still come back.
    EXPECT_FALSE(tiny.image(2, 1.0).isNull());
}
