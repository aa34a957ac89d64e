#include "platform/dataset/dataset.h"
#include "platform/report/content_spill.h"
#include "platform/report/content_stream.h"
#include "platform/report/data_links.h"
#include "platform/report/layout_engine.h"
#include "platform/report/layout_reader.h"
#include "platform/report/pdf_renderer.h"
#include "platform/report/pdf_writer.h"
#include "platform/report/report_parameters.h"
#include "platform/system/replacing_file.h"
#include "support/pdf_reading.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace report;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(ContentStream, NumbersHaveAtMostFiveDecimalsWithinThePdfLimits) {
    const struct {
        double value;
        const char* written;
    } cases[] = {
        {0, "0"},
        {1, "1"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {12.345678, "12.34568"},
        {-0.000004, "0"},
        {0.000005, "0.00001"},
        {841.889764, "841.88976"},
        {99999, "32767"},
        {-1e12, "-32767"},
        {100, "100"},
        {0.93333333, "0.93333"},
    };
    for (const auto& c : cases) {
        std::string out;
        ContentStream::appendNumber(out, c.value);
        EXPECT_EQ(out, c.written) << c.value;
    }
}

TEST(ContentStream, TextIsEscapedAndEachLineMovesFromTheOneBefore) {
    ContentStream stream;
    stream.beginText();
    stream.setFont("F1", 9.5);
    stream.showTextAt(10.000004, 700, u"(a\\b) 50% #/<>[]{}");
    stream.showTextAt(20.000004, 688.6, u"Ó\u0001~€\u4E2D");
    stream.showTextAt(20.000004, 677.2, u"");
    stream.endText();
    // The second line moves by 10: the first one's x was written as 10, and the rounding of
    // one line is not carried into the next. Text is Windows-1252 ('€' is 0x80), '?' for a
    // character it lacks.
    EXPECT_EQ(stream.bytes(), QByteArrayView("BT\n/F1 9.5 Tf\n"
                                             "10 700 Td\n"
                                             "(\\050a\\134b\\051 50\\045 \\043\\057\\074\\076"
                                             "\\133\\135\\173\\175) Tj\n"
                                             "10 -11.4 Td\n(\\323\\001~\\200?) Tj\n"
                                             "0 -11.4 Td\nET\n"));
}

// Pages whose drawing waited in a file, some drawn onto again at the end (their page
// numbers), make the same PDF, byte for byte, as pages kept in memory; the file leaves
// nothing behind, and all pages share one resource dictionary.
TEST(PdfWriter, PagesThatWaitedInAFileComeOutAsFromMemory) {
    const Layout layout = LayoutReader::read(
        R"(<report><page size="A4"/>
          <detail link="rvds_texto" height="18">
            <rect x="0" y="0" width="190" height="16" stroke-width="0.5" fill="#eeeeee"/>
            <text x="2" y="1" width="186" height="14" align="justify">${rvds_texto.texto}</text>
          </detail>
          <page-footer height="6">
            <text x="0" y="0" width="190" height="5" align="center">Página ${page} de ${pages}</text>
          </page-footer></report>)",
        u"texto.rav"_s);
    Dataset texts(u"cds_texto"_s);
    texts.addTextField(u"texto"_s, 200);
    for (int n = 1; n <= 5000; ++n) { // more drawing than the file's buffer of 1 MiB
        texts.append();
        texts.setField(0, u"Registro %1: ação, preço e condições de pagamento em São Paulo, "
                          u"com (parênteses) e barras \\ / que o PDF escapa; fim."_s.arg(n));
        texts.post();
    }
    DataLinks links;
    links.add(u"rvds_texto"_s, &texts);
    const ReportParameters parameters;

    const TempFolder folder;
    const auto write = [&](const QString& scratch, const QString& name) {
        PdfWriter writer(PdfRenderer(), layout.pageWidth, layout.pageHeight, scratch);
        EXPECT_TRUE(LayoutEngine(layout, parameters, links).run(writer));
        ReplacingFile file(folder.file(name));
        writer.save(file);
        return writer.pageCount();
    };
    const int pages = write({}, u"memory.pdf"_s);
    EXPECT_EQ(write(folder.path(), u"file.pdf"_s), pages);

    const QByteArray fromMemory = fileBytes(folder.file(u"memory.pdf"_s));
    ASSERT_GT(fromMemory.size(), 1 << 20);
    EXPECT_TRUE(fromMemory == fileBytes(folder.file(u"file.pdf"_s)));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{u"file.pdf"_s, u"memory.pdf"_s}));
    EXPECT_EQ(fromMemory.count("/ProcSet"), 1);

    const auto pdf = loadPdf(folder.file(u"file.pdf"_s));
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->numPages(), pages);
    const QString last = pageText(*pdf, pages - 1);
    EXPECT_TRUE(last.contains(u"Página %1 de %1"_s.arg(pages))) << last.toStdString();
    EXPECT_TRUE(last.contains(u"Registro 5000: ação"_s)) << last.toStdString();
}

TEST(ContentSpill, WhatLibharuDrewBeforeComesFirstAndEveryPieceFollowsInOrder) {
    const TempFolder folder;
    HpdfDocument doc;
    HPDF_SetCompressionMode(doc.get(), HPDF_COMP_NONE);
    const HPDF_Page first = HPDF_AddPage(doc.get());
    const HPDF_Page second = HPDF_AddPage(doc.get());
    HPDF_Page_Rectangle(first, 1, 2, 3, 4); // drawn by libharu itself
    HPDF_Page_Stroke(first);
    {
        ContentSpill spill(folder.path());
        spill.append(0, first, "0 0 m\n");
        spill.append(1, second, "5 5 m\n");
        spill.append(0, first, "9 9 l\nS\n"); // drawn onto the first page later
        spill.flush();
        HPDF_SaveToFile(doc.get(), QFile::encodeName(folder.file(u"spill.pdf"_s)).constData());
        doc.check("save");
    }
    const QByteArray pdf = fileBytes(folder.file(u"spill.pdf"_s));
    EXPECT_TRUE(pdf.contains("stream\r\n1 2 3 4 re\nS\n0 0 m\n9 9 l\nS\n\nendstream"))
        << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("stream\r\n5 5 m\n\nendstream"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{u"spill.pdf"_s});
}
