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

// An input that cannot be read is the message with its reason, as in the other document
// jobs: the input stays byte for byte, no document is made (the older one stays) and none
// is opened; the run ends.
TEST(PromotionLabels, AnUnreadableInputIsTheMessageAndStays) {
    const QString prefix = u"message\tProblemas ao ler as etiquetas de promoção. "_s;
    const struct {
        const char* name;
        QByteArray ini;
        QString reason; // empty: any reason
        bool unreadable = false;
    } cases[] = {
        {"no quantity", file({}, u"P"_s, product(1)).toUtf8(), {}},
        {"a quantity that is no number", file(u"tres"_s, u"P"_s, product(1)).toUtf8(), {}},
        {"a quantity beyond the bound", file(u"2147483647"_s, u"P"_s, product(1)).toUtf8(),
         u"A quantidade pedida em quantidade (2147483647) passa do limite de 1.000.000 "
         u"registros."_s},
        {"a NUL byte in a value",
         "[QUANTIDADE]\r\nquantidade=1\r\n[PARAMETROS]\r\ntipo=P\r\n[PRODUTO1]\r\ncodigo=A" +
             QByteArray(1, '\0') + "B\r\n",
         {}},
        {"no permission to read it", file(u"1"_s, u"P"_s, product(1)).toUtf8(), {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentRun run;
        run.writeWorkFile(input, c.ini);
        run.writeWorkFile(output, "an older PDF");
        if (c.unreadable) {
            QFile::setPermissions(run.workFile(input), QFile::WriteOwner);
            run.runUnprivileged();
        }
        ASSERT_TRUE(run.runMode(u"PROMOCAO"_s));
        const QStringList journal = run.journalLines();
        ASSERT_EQ(journal.size(), 1) << journal.join(u'\n').toStdString();
        EXPECT_TRUE(journal[0].startsWith(prefix)) << journal[0].toStdString();
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(journal[0], prefix + c.reason);
        }
        EXPECT_GT(journal[0].size(), prefix.size());
        QFile::setPermissions(run.workFile(input), QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(run.readWorkFile(input), c.ini);
        EXPECT_EQ(run.readWorkFile(output), "an older PDF");
    }
}

TEST(PromotionLabels, WithoutAnInputNothingIsRenderedAndTheOldPdfGoes) {
    DocumentRun run;
    run.writeWorkFile(output, "an older PDF");
    ASSERT_TRUE(run.runMode(u"PROMOCAO"_s));
    EXPECT_EQ(run.journalLines(), QStringList{opened});
    EXPECT_FALSE(run.workFileExists(output));
}

// The logo is loaded as it is, whatever its name; one that exists but cannot be read is the
// message with its reason, and the input stays.
TEST(PromotionLabels, TheLogoIsLoadedUnchangedAndAnUnreadableOneIsTheMessage) {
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
        const QStringList journal = run.journalLines();
        ASSERT_EQ(journal.size(), 1);
        EXPECT_TRUE(
            journal[0].startsWith(u"message\tProblemas ao ler as etiquetas de promoção. "_s))
            << journal[0].toStdString();
        EXPECT_TRUE(run.workFileExists(input));
        EXPECT_FALSE(run.workFileExists(output));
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
