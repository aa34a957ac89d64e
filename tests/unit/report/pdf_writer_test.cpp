/*
 * Checks that the PDF writer, fed by the layout engine, turns 2000 records into a well-formed file
 * of more than 100 pages. Records flow from a Dataset through DataLinks into LayoutEngine, which
 * runs into a PdfWriter writing through a ReplacingFile. The writer must be finished before its
 * page count or the file is read. The first, middle and last pages must each show the final count,
 * the last page must hold the last record, and the raw bytes must name the shared resources only
 * once.
 */
#include "platform/dataset/dataset.h"
#include "platform/system/replacing_file.h"
#include "report/data_links.h"
#include "report/layout_engine.h"
#include "report/layout_reader.h"
#include "report/pdf_renderer.h"
#include "report/pdf_writer.h"
#include "report/report_parameters.h"
#include "support/pdf_reading.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace report;

// Pages go to the file as they are laid out; those that show the page count get it drawn
// at the end, into the stream each kept for it, and every page shares one resource
// dictionary.
TEST(PdfWriter, PageCountsAreDrawnOntoPagesAlreadyWritten) {
    const Layout layout = LayoutReader::read(
        R"(<report><page size="A4"/>
          <detail link="rvds_texto" height="18">
            <rect x="0" y="0" width="190" height="16" stroke-width="0.5" fill="#eeeeee"/>
            <text x="2" y="1" width="186" height="14" align="justify">${rvds_texto.texto}</text>
          </detail>
          <page-footer height="12">
            <text x="0" y="0" width="190" height="5" align="center">Página ${page} de ${pages}</text>
            <text x="0" y="6" width="190" height="5" align="right">${pages} páginas</text>
          </page-footer></report>)",
        u"texto.rav"_s);
    Dataset texts(u"cds_texto"_s);
    texts.addTextField(u"texto"_s, 200);
    // Two thousand records of one long line each make enough pages that the middle and last pages,
    // checked below, lie far from the first.
    for (int n = 1; n <= 2000; ++n) {
        texts.append();
        // Parentheses and backslashes are special in PDF literal strings, so every record also
        // exercises the writer's escaping next to accented characters.
        texts.setField(0, u"Registro %1: ação, preço e condições de pagamento em São Paulo, "
                          u"com (parênteses) e barras \\ / que o PDF escapa; fim."_s.arg(n));
        texts.post();
    }
    DataLinks links;
    links.add(u"rvds_texto"_s, &texts);
    const ReportParameters parameters;

    const TempFolder folder;
    const QString path = folder.file(u"texto.pdf"_s);
    ReplacingFile output(path);
    PdfWriter writer(PdfRenderer(), layout.pageWidth, layout.pageHeight, output);
    EXPECT_TRUE(LayoutEngine(layout, parameters, links).run(writer));
    // finish comes before pageCount and before the file is read, since the counts are drawn onto
    // the kept page streams only at the end.
    writer.finish();
    const int pages = writer.pageCount();
    ASSERT_GT(pages, 100);
    EXPECT_EQ(pdfStructureFaults(path), QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A single "/ProcSet" in the whole file shows that the pages share one resource dictionary
    // rather than each writing its own.
    EXPECT_EQ(file.readAll().count("/ProcSet"), 1);

    const auto pdf = loadPdf(path);
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->numPages(), pages);
    // page is 1-based for the expected text, while pageText takes a 0-based index, hence page - 1.
    for (const int page : {1, pages / 2, pages}) {
        const QString text = pageText(*pdf, page - 1);
        EXPECT_TRUE(text.contains(u"Página %1 de %2"_s.arg(page).arg(pages))) << text.toStdString();
        EXPECT_TRUE(text.contains(u"%1 páginas"_s.arg(pages))) << text.toStdString();
    }
    EXPECT_TRUE(pageText(*pdf, pages - 1).contains(u"Registro 2000: ação"_s));
}
