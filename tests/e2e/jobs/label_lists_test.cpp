#include "document_run.h"
#include "platform/text/windows1252.h"
#include "support/pdf_reading.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString list = u"dados/etiqueta.txt"_s;
const QString onePagePreview = u"preview\tReport Preview (1 pages)"_s;

// The text on label `index` (0-based, rows of three) of the first page of a sheet whose
// labels are `height` mm tall below a top margin of `top` mm.
QString labelText(const QString& pdf, int index, double top, double height) {
    const QRectF cell(7.25 + (index % 3) * 66.0, top + (index / 3) * height, 63.5, height);
    return pdfTextIn(pdf, 0, cell).simplified();
}

QString barCodeLabel(const QString& pdf, int index) {
    return labelText(pdf, index, 15.15, 38.1);
}

QString priceLabel(const QString& pdf, int index) {
    return labelText(pdf, index, 12.9, 33.9);
}

// The bar codes the scanner finds on the first page, in order of their texts.
QStringList scannedCodes(const QString& pdf) {
    QStringList codes = barcodesOnPage(pdf, 0);
    codes.sort();
    return codes;
}

} // namespace

// The sample list: each label shows its description and a bar code that scans back to its
// code, an EAN-13 for the valid EAN-13 codes and a Code 128 for the shop's own codes.
TEST(LabelLists, BarCodeLabelsScanBackToTheirCodesAndTheListGoesAfterThePreview) {
    DocumentRun run;
    run.copySample(list);
    ASSERT_TRUE(run.runMode(u"COD_BARRA"_s));

    EXPECT_EQ(run.journalLines(), QStringList{onePagePreview});
    EXPECT_FALSE(run.workFileExists(list));
    const QString pdf = run.keptPreview(1);
    EXPECT_EQ(pdfStructureFaults(pdf), QString());
    EXPECT_EQ(barCodeLabel(pdf, 0), u"ARROZ TIPO 1 PARBOILIZADO 5KG 7 891234 567895"_s);
    EXPECT_EQ(barCodeLabel(pdf, 3), u"CAMISETA ALGODÃO GOLA V TAM P CAM-0042-P"_s);
    EXPECT_EQ(scannedCodes(pdf),
              (QStringList{u"CODE-128:1234"_s, u"CODE-128:CAM-0042-P"_s, u"EAN-13:4006381333931"_s,
                           u"EAN-13:7891234567895"_s, u"EAN-13:7896005800010"_s}));
}

// The line under the bars shows each code as the list wrote it, the Windows-1252
// characters from 0x80 to 0x9F included, and an EAN-13 in its usual grouping; the bars hold
// the same codes.
TEST(LabelLists, TheCodeLineShowsTheCodeAsTheListWroteIt) {
    DocumentRun run;
    const QStringList codes = {u"€UR0-123"_s, u"ABCŠ™Œ‰Ÿ„"_s, u"7891234567895"_s};
    run.writeWorkFile(list, windows1252::encode(codes.join(u"\r\n"_s) + u"\r\n"_s));
    ASSERT_TRUE(run.runMode(u"COD_BARRA"_s));

    const QString pdf = run.keptPreview(1);
    EXPECT_EQ(barCodeLabel(pdf, 0), codes[0]);
    EXPECT_EQ(barCodeLabel(pdf, 1), codes[1]);
    EXPECT_EQ(barCodeLabel(pdf, 2), u"7 891234 567895"_s);
    // zbar leaves out Code 128's FNC4 shift and reads the low seven bits of each character
    // above 127 ("€", 0x80, as 0x00; "Š", 0x8A, as a line feed): each character still
    // reads as exactly the byte the list wrote, less its high bit.
    QStringList expected{u"EAN-13:7891234567895"_s};
    for (const QString& code : codes.mid(0, 2)) {
        QString lowBits;
        for (const char byte : windows1252::encode(code)) {
            lowBits += QChar(static_cast<unsigned char>(byte) & 0x7F);
        }
        expected += QString(u"CODE-128:"_s + lowBits).split(u'\n', Qt::SkipEmptyParts);
    }
    expected.sort();
    EXPECT_EQ(scannedCodes(pdf), expected) << scannedCodes(pdf).join(u'|').toStdString();
}

// Lines as the calling program may write them: short, long, with a character in the unread
// column, a wrong EAN-13 check digit, a blank line, LF without CR and a last line without
// an end.
TEST(LabelLists, BarCodeLinesOfEveryLengthGiveOneLabelEach) {
    DocumentRun run;
    run.writeWorkFile(list, "1234567890\r\n"
                            "7891234567896  XFEIJAO PRETO 1KG          END-OF-LABEL-TAIL\r\n"
                            "\r\n"
                            "   ABC-123456789012TAIL\n"
                            "CAFE");
    ASSERT_TRUE(run.runMode(u"COD_BARRA"_s));

    EXPECT_EQ(run.journalLines(), QStringList{onePagePreview});
    const QString pdf = run.keptPreview(1);
    EXPECT_EQ(barCodeLabel(pdf, 0), u"1234567890"_s);
    EXPECT_EQ(barCodeLabel(pdf, 1), u"FEIJAO PRETO 1KG END-OF-LA 7891234567896"_s);
    EXPECT_EQ(barCodeLabel(pdf, 2), QString());
    EXPECT_EQ(barCodeLabel(pdf, 3), u"012TAIL ABC-12345678"_s);
    EXPECT_EQ(barCodeLabel(pdf, 4), u"CAFE"_s);
    EXPECT_EQ(scannedCodes(pdf), (QStringList{u"CODE-128:1234567890"_s, u"CODE-128:7891234567896"_s,
                                              u"CODE-128:ABC-12345678"_s, u"CODE-128:CAFE"_s}));
}

TEST(LabelLists, PriceLabelsShowTheItemsOfEachLine) {
    DocumentRun run;
    run.writeWorkFile(list, "7891234567895;24,90;ARROZ 5KG\r\n"
                            "123;;SABAO EM PO ULTRA 1KG\r\n"
                            "45;3,50;BISCOITO D'AGUA;EXTRA\r\n"
                            "\r\n"
                            "77\r\n");
    ASSERT_TRUE(run.runMode(u"COD_RED"_s));

    EXPECT_EQ(run.journalLines(), QStringList{onePagePreview});
    EXPECT_FALSE(run.workFileExists(list));
    const QString pdf = run.keptPreview(1);
    EXPECT_EQ(priceLabel(pdf, 0), u"ARROZ 5KG R$ 24,90 Cód. 7891234567895"_s);
    // The description moved into the price, cut to its 15 characters.
    EXPECT_EQ(priceLabel(pdf, 1), u"R$ SABAO EM PO ULT Cód. 123"_s);
    EXPECT_EQ(priceLabel(pdf, 2), u"BISCOITO DAGUA R$ 3,50 Cód. 45"_s);
    EXPECT_EQ(priceLabel(pdf, 3), QString());
    EXPECT_EQ(priceLabel(pdf, 4), u"Cód. 77"_s);
}

TEST(LabelLists, TheLongestValuesStayInsideTheirLabels) {
    DocumentRun run;
    const QByteArray code(20, 'W');
    const QByteArray price(15, 'W');
    const QByteArray description(35, 'W');
    run.writeWorkFile(list, code + ';' + price + ';' + description + "\r\n1;2;3\r\n");
    ASSERT_TRUE(run.runMode(u"COD_RED"_s));
    EXPECT_EQ(run.journalLines(), QStringList{onePagePreview});
    const QString first = priceLabel(run.keptPreview(1), 0);
    EXPECT_EQ(first.count(u'W'), 20 + 15 + 35) << first.toStdString();
    EXPECT_EQ(priceLabel(run.keptPreview(1), 1), u"3 R$ 2 Cód. 1"_s);
}

TEST(LabelLists, AMissingListIsAMessageAndNoPreview) {
    for (const QString& mode : {u"COD_BARRA"_s, u"cod_red"_s}) {
        DocumentRun run;
        ASSERT_TRUE(run.runMode(mode));
        EXPECT_EQ(
            run.journalLines(),
            QStringList{u"message\tNão existe lista de etiquetas. Crie o arquivo novamente"_s});
        EXPECT_FALSE(QFile::exists(run.keptPreview(1)));
    }
}

TEST(LabelLists, AFailureIsReportedWithItsReasonAndTheListStays) {
    {
        DocumentRun run;
        QFile::remove(run.workFile(u"dados/cod_red.rav"_s));
        run.writeWorkFile(list, "1;2;3\r\n");
        ASSERT_TRUE(run.runMode(u"COD_RED"_s));
        EXPECT_EQ(run.journalLines(),
                  QStringList{u"message\tProbelmas ao gerar as etiquetas. The following reporting "
                              u"project does not exist:\\r\""_s +
                              run.workFile(u"dados/cod_red.rav"_s) + u'"'});
        EXPECT_TRUE(run.workFileExists(list));
    }
    {
        DocumentRun run;
        const QString path = run.writeWorkFile(list, "123            ARROZ\r\n");
        QFile::setPermissions(path, QFile::WriteOwner);
        run.runUnprivileged();
        ASSERT_TRUE(run.runMode(u"COD_BARRA"_s));
        const QStringList journal = run.journalLines();
        ASSERT_EQ(journal.size(), 1);
        EXPECT_TRUE(journal[0].startsWith(
            u"message\tProbelmas ao gerar as etiquetas. Não foi possível abrir o arquivo "
            u"\"dados/etiqueta.txt\""_s))
            << journal[0].toStdString();
        EXPECT_TRUE(run.workFileExists(list));
    }
}
