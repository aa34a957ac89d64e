#include "document_run.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString input = u"dados/promocao.ini"_s;
const QString output = u"dados/promocao.pdf"_s;
const QString opened = u"open\tdados/promocao.pdf"_s;

QString product(int number, const QString& extra = {}) {
    return u"[PRODUTO%1]\ncodigo=C%1\ndescricao=Produto número %1\npreco_atu=%1,99\nun=UN\n"_s.arg(
               number) +
           extra;
}

QString file(const QString& quantity, const QString& size, const QString& products) {
    return u"[QUANTIDADE]\nquantidade="_s + quantity + u"\n[PARAMETROS]\ntipo="_s + size + u"\n"_s +
           products;
}

} // namespace

// The sample labels: old prices with their prefix or struck bare beside instalments, the
// discount, the unit, the logo loaded as it is.
TEST(PromotionLabels, RendersTheSampleAndConsumesTheInput) {
    DocumentRun run;
    run.copySample(input);
    run.copySample(u"imagens/logo.jpg"_s);
    run.writeWorkFile(output, "an older PDF");
    ASSERT_TRUE(run.runMode(u"PROMOCAO"_s));

    EXPECT_EQ(run.journalLines(), QStringList{opened});
    const PdfFacts pdf = readPdf(run.workFile(output));
    ASSERT_TRUE(pdf.readable);
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_EQ(pdf.images, 1);
    EXPECT_EQ(pdf.text.count(u"OFERTA"_s), 4);
    for (const QString& text :
         {u"Arroz Tipo 1 Parboilizado 5kg"_s, u"De: R$ 24,90"_s, u"Desc.: 20%"_s, u"19,90"_s,
          u"3.999,00"_s, u"ou 10x de R$ 349,90"_s, u"Prazo: 10 vezes sem juros"_s, u"KG"_s,
          u"Café Torrado e Moído Tradicional 500g"_s, u"Cód. 40150"_s}) {
        EXPECT_TRUE(pdf.text.contains(text)) << text.toStdString();
    }
    EXPECT_FALSE(pdf.text.contains(u"De: R$ 3.999,00"_s));
    EXPECT_FALSE(run.workFileExists(input));
    EXPECT_FALSE(run.workFileExists(u"l.bmp"_s));
}

// Products 1 and 3 of three: the second label is printed with nothing on it.
TEST(PromotionLabels, AProductWithoutItsSectionIsABlankLabel) {
    DocumentRun run;
    run.writeIni(input, file(u"3"_s, u"P"_s, product(1) + product(3)));
    ASSERT_TRUE(run.runMode(u"PROMOCAO"_s));
    EXPECT_EQ(run.journalLines(), QStringList{opened});
    const QString pdf = run.workFile(output);
    const QString text = readPdf(pdf).text;
    EXPECT_EQ(text.count(u"OFERTA"_s), 3);
    // The second label of the first row holds its heading only.
    EXPECT_EQ(pdfTextIn(pdf, 0, QRectF(73.25, 11, 63.5, 44)).simplified(), u"OFERTA"_s);
    EXPECT_TRUE(pdfTextIn(pdf, 0, QRectF(139.25, 11, 63.5, 44)).contains(u"Produto número 3"_s));
}

// The size letter in either case picks the layout (2 labels to a page in G, 6 in M, 18 in
// P); any other letter, or one with a blank, renders nothing. Either way the input is
// consumed and the shell is asked to open the PDF.
TEST(PromotionLabels, TheSizeLetterPicksTheLayout) {
    const struct {
        QString size;
        int pages; // 0: no PDF
    } cases[] = {{u"g"_s, 2}, {u"M"_s, 1}, {u"p"_s, 1}, {u"X"_s, 0}, {u""_s, 0}, {u"\"P \""_s, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.toStdString());
        DocumentRun run;
        run.writeIni(input, file(u"3"_s, c.size, product(1) + product(2) + product(3)));
        run.writeWorkFile(output, "an older PDF");
        ASSERT_TRUE(run.runMode(u"PROMOCAO"_s));
        EXPECT_EQ(run.journalLines(), QStringList{opened});
        EXPECT_EQ(readPdf(run.workFile(output)).pages, c.pages);
        EXPECT_EQ(run.workFileExists(output), c.pages > 0);
        EXPECT_FALSE(run.workFileExists(input));
    }
}

// The quantity reads as every count of the calling program does (the quotation's itens
// too): a sign, and "$" or "0x" hexadecimal.
TEST(PromotionLabels, TheQuantityReadsSignsAndHexadecimal) {
    for (const QString& quantity : {u"0x3"_s, u"$3"_s, u"+3"_s}) {
        SCOPED_TRACE(quantity.toStdString());
        DocumentRun run;
        run.writeIni(input, file(quantity, u"P"_s, product(1) + product(2) + product(3)));
        ASSERT_TRUE(run.runMode(u"PROMOCAO"_s));
        EXPECT_EQ(readPdf(run.workFile(output)).text.count(u"OFERTA"_s), 3);
    }
}

// A quantity that is no whole number stops the reading before the size letter: nothing is
// rendered, nothing is said, and the input is consumed all the same.
TEST(PromotionLabels, AQuantityThatIsNoNumberRendersNothingWithoutAMessage) {
    for (const QString& quantity : {u""_s, u"tres"_s}) {
        SCOPED_TRACE(quantity.toStdString());
        DocumentRun run;
        run.writeIni(input, file(quantity, u"P"_s, product(1)));
        run.writeWorkFile(output, "an older PDF");
        ASSERT_TRUE(run.runMode(u"PROMOCAO"_s));
        EXPECT_EQ(run.journalLines(), QStringList{opened});
        EXPECT_FALSE(run.workFileExists(output));
        EXPECT_FALSE(run.workFileExists(input));
    }
}

TEST(PromotionLabels, WithoutAnInputNothingIsRenderedAndTheOldPdfGoes) {
    DocumentRun run;
    run.writeWorkFile(output, "an older PDF");
    ASSERT_TRUE(run.runMode(u"PROMOCAO"_s));
    EXPECT_EQ(run.journalLines(), QStringList{opened});
    EXPECT_FALSE(run.workFileExists(output));
}

// The logo is loaded as it is, whatever its name; one that exists but cannot be read drops
// the products for one blank label.
TEST(PromotionLabels, TheLogoIsLoadedUnchangedAndAnUnreadableOneLeavesABlankLabel) {
    {
        DocumentRun run;
        run.writePicture(u"imagens/marca.BMP"_s, "BMP");
        run.writeIni(input, file(u"1"_s, u"P"_s, product(1)) +
                                u"[LOGO]\nlogo_empresa=.\\IMAGENS\\marca.BMP\n"_s);
        ASSERT_TRUE(run.runMode(u"PROMOCAO"_s));
        const PdfFacts pdf = readPdf(run.workFile(output));
        EXPECT_EQ(pdf.images, 1);
        EXPECT_TRUE(pdf.text.contains(u"Produto número 1"_s));
    }
    {
        DocumentRun run;
        run.writePicture(u"imagens/marca.jpg"_s, "JPEG");
        QFile::setPermissions(run.workFile(u"imagens/marca.jpg"_s), QFile::WriteOwner);
        run.writeIni(input, file(u"2"_s, u"M"_s, product(1) + product(2)) +
                                u"[LOGO]\nlogo_empresa=imagens\\marca.jpg\n"_s);
        run.runUnprivileged();
        ASSERT_TRUE(run.runMode(u"PROMOCAO"_s));
        EXPECT_EQ(run.journalLines(), QStringList{opened});
        const PdfFacts pdf = readPdf(run.workFile(output));
        EXPECT_EQ(pdf.text.count(u"OFERTA"_s), 1);
        EXPECT_FALSE(pdf.text.contains(u"Produto"_s));
        EXPECT_EQ(pdf.images, 0);
    }
}

TEST(PromotionLabels, TheLongestValuesPrintWholeInEverySize) {
    const auto ws = [](int length) { return QString(length, u'W'); };
    const QString products = u"[PRODUTO1]\ncodigo="_s + ws(10) + u"\ndescricao="_s + ws(53) +
                             u"\npreco_ant="_s + ws(50) + u"\npreco_atu="_s + ws(20) + u"\nun="_s +
                             ws(2) + u"\nprazo="_s + ws(20) + u"\nqtd_parc="_s + ws(20) +
                             u"\nvalor_parc="_s + ws(20) + u"\ndesconto="_s + ws(12) + u'\n';
    for (const QString& size : {u"P"_s, u"M"_s, u"G"_s}) {
        SCOPED_TRACE(size.toStdString());
        DocumentRun run;
        run.writeIni(input, file(u"1"_s, size, products));
        ASSERT_TRUE(run.runMode(u"PROMOCAO"_s));
        EXPECT_EQ(run.journalLines(), QStringList{opened});
        // "Desc.: " and "%" take 8 of the discount's 20 characters.
        EXPECT_EQ(readPdf(run.workFile(output)).text.count(u'W'),
                  10 + 53 + 50 + 20 + 2 + 20 + 20 + 20 + 12);
    }
}

// An error of the report stage is the error box; the launcher stays open, the input stays
// and the old PDF is gone.
TEST(PromotionLabels, AMissingLayoutIsTheErrorBoxAndTheLauncherStaysOpen) {
    DocumentRun run;
    QFile::remove(run.workFile(u"dados/promocao_m.rav"_s));
    run.writeIni(input, file(u"1"_s, u"M"_s, product(1)));
    run.writeWorkFile(output, "an older PDF");
    run.start({u"PROMOCAO"_s});
    ASSERT_TRUE(run.waitUntil([&] { return !run.journalLines().isEmpty(); }));
    EXPECT_TRUE(run.keepsRunning(500));
    EXPECT_EQ(run.journalLines(),
              QStringList{u"error\tThe following reporting project does not exist:\\r\""_s +
                          run.workFile(u"dados/promocao_m.rav"_s) + u'"'});
    EXPECT_TRUE(run.workFileExists(input));
    EXPECT_FALSE(run.workFileExists(output));
    run.stop();
}

// The layout gets the logo's path as written, also when no file is there to load.
TEST(PromotionLabels, TheLogoPathIsAParameterEvenWhenTheFileIsMissing) {
    DocumentRun run;
    run.writeWorkFile(u"dados/promocao_p.rav"_s,
                      "<report><title height=\"20\"><text x=\"0\" y=\"0\" width=\"190\" "
                      "height=\"10\">[${logo_empresa}]</text></title></report>");
    run.writeIni(input, file(u"1"_s, u"P"_s, product(1)) +
                            u"[LOGO]\nlogo_empresa=C:\\Loja\\Sem Logo.jpg\n"_s);
    ASSERT_TRUE(run.runMode(u"PROMOCAO"_s));
    const PdfFacts pdf = readPdf(run.workFile(output));
    EXPECT_TRUE(pdf.text.contains(u"[C:\\Loja\\Sem Logo.jpg]"_s)) << pdf.text.toStdString();
    EXPECT_EQ(pdf.images, 0);
}
