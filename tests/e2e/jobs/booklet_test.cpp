/*
 * End-to-end checks of the CARNE mode, which turns an INI file holding a company section and
 * numbered instalment sections into a PDF booklet of payment slips. Each test prepares a
 * DocumentRun working folder, copies or writes the input, and runs the mode with the output name
 * as its second argument. It then compares the journal of what the tool opened or reported with
 * the facts read from the written PDF. company() and instalment() build the INI text, and input is
 * the file the mode reads and, on success, removes.
 */
#include "document_run.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString input = u"dados/carne.ini"_s;

QString company() {
    return u"[EMPRESA]\nempresa=Móveis Boa Vista\nendereco=Rua das Palmeiras, 12\n"
           u"cidade=Campinas\ncep=13010-000\n"_s;
}

// The number goes into the section name, the instalment and the due month, so 2 gives [Carne2],
// parcela=2 and vencimento=10/02/2025. The total is always 4, and only one-digit numbers keep the
// month two characters long.
QString instalment(int number) {
    return u"[Carne%1]\ncod_cli=C-77\nnome_cli=Rita de Cássia\nparcela=%1\nn_parcela=4\n"
           u"vencimento=10/0%1/2025\nvalor=R$ 80,00\njuros=R$ 0,05 ao dia\nmulta=2%\n"_s.arg(
               number);
}

} // namespace

// The sample booklet to a Windows path whose folder exists in another letter case: three
// slips a page, the company in capitals (a to z only), the JPEG logo converted and left.
TEST(Booklet, RendersTheSampleToTheNamedFileAndConsumesTheInput) {
    DocumentRun run;
    run.copySample(input);
    run.copySample(u"imagens/logo.jpg"_s);
    // The folder is created in lower case while the argument says SAIDA with backslashes. The
    // journal line below shows the existing folder's case, forward slashes and no leading "./".
    QDir().mkpath(run.workFile(u"saida"_s));
    ASSERT_TRUE(run.runToEnd({u"CARNE"_s, u".\\SAIDA\\Carne_000482.pdf"_s}));

    EXPECT_EQ(run.journalLines(), QStringList{u"open\tsaida/Carne_000482.pdf"_s});
    const PdfFacts pdf = readPdf(run.workFile(u"saida/Carne_000482.pdf"_s));
    ASSERT_TRUE(pdf.readable);
    // The sample's four instalments at three slips a page need two pages.
    EXPECT_EQ(pdf.pages, 2);
    EXPECT_FALSE(pdf.embeddedFont);
    EXPECT_EQ(pdf.images, 1);
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(pdf.text.count(u"%1 de 4"_s.arg(n)), 2) << n; // stub and slip
    }
    EXPECT_TRUE(pdf.text.contains(u"COMÉRCIO DE MÓVEIS BOA VISTA LTDA"_s));
    EXPECT_TRUE(pdf.text.contains(u"CEP 13010-000"_s));
    // This rate comes from the sample file, not from instalment().
    EXPECT_TRUE(
        pdf.text.contains(u"Após o vencimento cobrar juros de R$ 0,10 ao dia e multa de 2%."_s));
    // Eight is four instalments times two, once on the stub and once on the slip.
    EXPECT_EQ(pdf.text.count(u"Maria Aparecida dos Santos"_s), 8);
    EXPECT_FALSE(run.workFileExists(input));
    // l.bmp is the JPEG logo converted to a bitmap and left behind; "BM" is the bitmap file
    // signature.
    EXPECT_TRUE(run.workFileBytes(u"l.bmp"_s).startsWith("BM"));
}

TEST(Booklet, WhatTheFileHoldsIsWhatPrints) {
    struct Case {
        const char* name;
        QString file;
        QStringList printed;
        QStringList notPrinted;
        int slips;
        int images;
    };
    // The first case skips [Carne3], and only 1 and 2 print, so sections are read in order until
    // the first missing one. The last case has no instalment at all and prints no slip.
    const Case cases[] = {
        {"sections 1, 2 and 4",
         company() + instalment(1) + instalment(2) + instalment(4),
         {u"MÓVEIS BOA VISTA"_s, u"1 de 4"_s, u"2 de 4"_s},
         {u"4 de 4"_s},
         2,
         0},
        {"no company section",
         instalment(1),
         {u"Rita de Cássia"_s},
         {u"CEP"_s, u"Palmeiras"_s},
         1,
         0},
        {"a bitmap logo under a capital extension is not loaded",
         company() + u"[LOGO]\nlogo_empresa=.\\imagens\\logo.BMP\n"_s + instalment(1),
         {u"1 de 4"_s},
         {},
         1,
         0},
        {"a bitmap logo",
         company() + u"[LOGO]\nlogo_empresa=.\\imagens\\logo.bmp\n"_s + instalment(1),
         {u"1 de 4"_s},
         {},
         1,
         1},
        {"no instalments", company(), {}, {u"de 4"_s}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentRun run;
        // Both spellings exist in every case, so only the extension named in the INI decides
        // whether the logo is loaded.
        run.writePicture(u"imagens/logo.BMP"_s, "BMP");
        run.writePicture(u"imagens/logo.bmp"_s, "BMP");
        run.writeIni(input, c.file);
        ASSERT_TRUE(run.runToEnd({u"CARNE"_s, u"carne.pdf"_s}));
        EXPECT_EQ(run.journalLines(), QStringList{u"open\tcarne.pdf"_s});
        const PdfFacts pdf = readPdf(run.workFile(u"carne.pdf"_s));
        ASSERT_TRUE(pdf.readable);
        for (const QString& text : c.printed) {
            EXPECT_TRUE(pdf.text.contains(text)) << text.toStdString();
        }
        for (const QString& text : c.notPrinted) {
            EXPECT_FALSE(pdf.text.contains(text)) << text.toStdString();
        }
        // The signature line appears once per slip, so counting it counts slips.
        EXPECT_EQ(pdf.text.count(u"Assinatura e carimbo do recebedor"_s), c.slips);
        EXPECT_EQ(pdf.images, c.images);
        // Neither bitmap case leaves a converted logo, unlike the JPEG of the first test.
        EXPECT_FALSE(run.workFileExists(u"l.bmp"_s));
        EXPECT_FALSE(run.workFileExists(input));
    }
}

// The output is named exactly as given, without an extension added.
TEST(Booklet, AnOutputNameWithoutExtensionIsUsedAsItIs) {
    DocumentRun run;
    run.writeIni(input, instalment(1));
    ASSERT_TRUE(run.runToEnd({u"CARNE"_s, u"carne_0001"_s}));
    EXPECT_EQ(run.journalLines(), QStringList{u"open\tcarne_0001"_s});
    EXPECT_TRUE(readPdf(run.workFile(u"carne_0001"_s)).readable);
}

TEST(Booklet, TheLongestValuesPrintWhole) {
    // ws(n) is n copies of 'W', so each value fills its field exactly.
    const auto ws = [](int length) { return QString(length, u'W'); };
    DocumentRun run;
    run.writeIni(input, u"[Carne1]\ncod_cli="_s + ws(20) + u"\nnome_cli="_s + ws(50) +
                            u"\nparcela="_s + ws(20) + u"\nn_parcela="_s + ws(20) +
                            u"\nvencimento="_s + ws(20) + u"\nvalor="_s + ws(40) + u"\njuros="_s +
                            ws(20) + u"\nmulta="_s + ws(20) + u'\n');
    ASSERT_TRUE(run.runToEnd({u"CARNE"_s, u"carne.pdf"_s}));
    EXPECT_EQ(run.journalLines(), QStringList{u"open\tcarne.pdf"_s});
    // The expected count is 2 × 170 + 40 = 380 W's.
    const QString text = readPdf(run.workFile(u"carne.pdf"_s)).text;
    // Every field twice (stub and slip), but the interest and fine only once.
    EXPECT_EQ(text.count(u'W'), 2 * (20 + 50 + 20 + 20 + 20 + 40) + 20 + 20) << text.toStdString();
}

TEST(Booklet, FailuresAreReportedWithTheirReason) {
    {
        DocumentRun run;
        // No input is written, so the mode fails before any PDF is made.
        ASSERT_TRUE(run.runToEnd({u"CARNE"_s, u"carne.pdf"_s}));
        EXPECT_EQ(
            run.journalLines(),
            QStringList{u"message\tProbelmas ao imprimir o carnê. Arquivo carne.ini nao existe"_s});
        EXPECT_FALSE(run.workFileExists(u"carne.pdf"_s));
    }
    {
        // The input is gone and an older booklet of that name is left as it was.
        DocumentRun run;
        // Without the layout the run fails after the input was already consumed.
        QFile::remove(run.workFile(u"dados/carne.rav"_s));
        run.writeIni(input, instalment(1));
        run.writeWorkFile(u"carne.pdf"_s, "an older booklet");
        ASSERT_TRUE(run.runToEnd({u"CARNE"_s, u"carne.pdf"_s}));
        EXPECT_EQ(run.journalLines(),
                  QStringList{u"message\tProbelmas ao imprimir o carnê. The following reporting "
                              u"project does not exist:\\r\""_s +
                              run.workFile(u"dados/carne.rav"_s) + u'"'});
        EXPECT_FALSE(run.workFileExists(input));
        EXPECT_EQ(run.workFileBytes(u"carne.pdf"_s), "an older booklet");
    }
    {
        DocumentRun run;
        run.writeIni(input, instalment(1));
        // The output name argument is left out here.
        ASSERT_TRUE(run.runToEnd({u"CARNE"_s}));
        EXPECT_EQ(
            run.journalLines(),
            QStringList{u"message\tProbelmas ao imprimir o carnê. O mecanismo de relatórios não "
                        u"tem o nome do arquivo de saída."_s});
        EXPECT_FALSE(run.workFileExists(input));
    }
}
