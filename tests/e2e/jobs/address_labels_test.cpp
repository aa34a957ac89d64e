/*
 * Runs the ENDERECO mode end to end through DocumentRun and checks the label PDF it writes. The
 * checks cover the text inside each label's rectangle, the page count once labels pass thirty, and
 * the journal line for the opened file or the failure. A successful run consumes the input INI. A
 * failed run keeps the INI and writes no PDF. Label rectangles are in millimetres, 66.7 x 25.4
 * each, with columns 2.5 mm apart.
 */
#include "document_run.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString input = u"dados/endereco.ini"_s;
const QString output = u"dados/endereco.pdf"_s;
// A journal line is its kind, a tab, then its argument. A successful run leaves only this line,
// which opens the written PDF.
const QString opened = u"open\tdados/endereco.pdf"_s;

} // namespace

TEST(AddressLabels, RendersTheSampleLabelsWithBothAddressLines) {
    DocumentRun run;
    run.copySample(input);
    ASSERT_TRUE(run.runMode(u"ENDERECO"_s));

    EXPECT_EQ(run.journalLines(), QStringList{opened});
    const PdfFacts pdf = readPdf(run.workFile(output));
    ASSERT_TRUE(pdf.readable);
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_FALSE(pdf.embeddedFont);
    EXPECT_TRUE(pdf.text.contains(u"José da Conceição Araújo"_s));
    // The first label of the sheet (66.7 x 25.4 mm from the corner of the grid) holds the
    // name, then the street and the city as two lines.
    const QString firstLabel = pdfTextIn(run.workFile(output), 0, QRectF(2.45, 21.5, 66.7, 25.4));
    // The street and the city are checked as adjacent lines of the first label, so two separate
    // lines must come out of one address.
    EXPECT_TRUE(onConsecutiveLines(firstLabel, u"José da Conceição Araújo"_s,
                                   u"Rua Coronel Quirino, 1020 - Cambuí"_s))
        << firstLabel.toStdString();
    EXPECT_TRUE(onConsecutiveLines(firstLabel, u"Rua Coronel Quirino, 1020 - Cambuí"_s,
                                   u"Campinas - SP - 13025-002"_s));
    EXPECT_TRUE(pdf.text.contains(u"Fernanda Albuquerque"_s));
    // Success consumes the input file.
    EXPECT_FALSE(run.workFileExists(input));
}

TEST(AddressLabels, ThirtyLabelsFillASheetAndTheThirtyFirstStartsAnother) {
    DocumentRun run;
    QString labels;
    // Builds sections DOC1 to DOC31. A sheet holds thirty labels, so label 31 needs a second page.
    for (int n = 1; n <= 31; ++n) {
        labels += u"[DOC%1]\nnome=Cliente %1\nendereco=Rua %1\ncidade=Cidade %1\n"_s.arg(n);
    }
    run.writeIni(input, labels);
    ASSERT_TRUE(run.runMode(u"ENDERECO"_s));
    const PdfFacts pdf = readPdf(run.workFile(output));
    EXPECT_EQ(pdf.pages, 2);
    EXPECT_TRUE(pdf.text.contains(u"Cliente 31"_s));
}

TEST(AddressLabels, WithoutAnInputFileOneBlankLabelIsPrinted) {
    DocumentRun run;
    ASSERT_TRUE(run.runMode(u"ENDERECO"_s));
    EXPECT_EQ(run.journalLines(), QStringList{opened});
    const PdfFacts pdf = readPdf(run.workFile(output));
    ASSERT_TRUE(pdf.readable);
    EXPECT_EQ(pdf.pages, 1);
    // With no INI the run still writes a one-page PDF, and that page has no text.
    EXPECT_TRUE(pdf.text.trimmed().isEmpty());
}

TEST(AddressLabels, AMissingLayoutIsReportedAndTheInputStays) {
    DocumentRun run;
    QFile::remove(run.workFile(u"dados/endereco.rav"_s));
    run.copySample(input);
    ASSERT_TRUE(run.runMode(u"ENDERECO"_s));
    const QStringList journal = run.journalLines();
    ASSERT_EQ(journal.size(), 1);
    // Only the start of the message is compared, and it is written exactly as the run produces it,
    // including the escaped \r and quote.
    EXPECT_TRUE(journal[0].startsWith(u"message\tProbelmas ao imprimir enderecos. The following "
                                      u"reporting project does not exist:\\r\""_s));
    EXPECT_TRUE(run.workFileExists(input));
    EXPECT_FALSE(run.workFileExists(output));
}

TEST(AddressLabels, LongNamesAndAddressesPrintWholeInsideTheirOwnLabel) {
    // A street of 80 characters; then, in capitals, a name and an address exactly as long as
    // the dataset keeps them: 100 characters, and 300 (street, line break, city).
    const QString street =
        u"Rua Coronel Quirino dos Santos Filho, 1020, bloco B, apartamento 1204 - Cambuí"_s;
    const QString longName = repeatedWords(u"CONSTRUTORA"_s, 99) + u'Z';
    const QString longStreet = repeatedWords(u"LOGRADOURO"_s, 265) + u"FINAL"_s;
    DocumentRun run;
    run.writeIni(input, u"[DOC1]\nnome=José da Conceição Araújo\nendereco="_s + street +
                            u"\ncidade=Campinas - SP - 13025-002\n[DOC2]\nnome="_s + longName +
                            u"\nendereco="_s + longStreet +
                            u"\ncidade=CIDADE FINAL - SP - 12345-000\n"
                            u"[DOC3]\nnome=Vizinha\nendereco=Rua B\ncidade=Outra\n"_s);
    ASSERT_TRUE(run.runMode(u"ENDERECO"_s));
    EXPECT_EQ(run.journalLines(), QStringList{opened});
    const QString pdf = run.workFile(output);
    // Column n starts n times 69.2 mm to the right of 2.45. For example, column 2 starts at 2.45 +
    // 138.4 = 140.85. simplified() folds the line breaks inside a label into single spaces, so
    // whole values can be searched.
    const auto label = [&](int column) {
        return pdfTextIn(pdf, 0, QRectF(2.45 + column * (66.7 + 2.5), 21.5, 66.7, 25.4))
            .simplified();
    };
    const QString first = label(0);
    EXPECT_TRUE(first.contains(street.simplified())) << first.toStdString();
    EXPECT_TRUE(first.endsWith(u"Campinas - SP - 13025-002"_s)) << first.toStdString();
    const QString second = label(1);
    EXPECT_TRUE(second.startsWith(longName)) << second.toStdString();
    EXPECT_TRUE(second.contains(longStreet)) << second.toStdString();
    // The long street ends in FINAL and the city follows on its own line, which simplified() joins
    // with one space.
    EXPECT_TRUE(second.endsWith(u"FINAL CIDADE FINAL - SP - 12345-000"_s)) << second.toStdString();
    const QString third = label(2);
    // An exact match shows that the long second label spilled nothing into its neighbour.
    EXPECT_EQ(third, u"Vizinha Rua B Outra"_s);
    EXPECT_FALSE(run.workFileExists(input));
}

TEST(AddressLabels, AValueALayoutCannotShowFailsTheRunAndKeepsTheInput) {
    DocumentRun run;
    // A layout whose address box holds one line that cannot be set smaller.
    run.writeWorkFile(u"dados/endereco.rav"_s,
                      "<report><detail link=\"rds_endereco\" height=\"25\">"
                      "<text x=\"0\" y=\"0\" width=\"60\" height=\"5\">"
                      "${rds_endereco.endereco}</text></detail></report>");
    // Record 1 has an empty city. Record 2 has a city, and the expected message names record 2 as
    // the value the 60 x 5 mm box cannot show.
    run.writeIni(input, u"[DOC1]\nnome=A\nendereco=Rua A\ncidade=\n"
                        u"[DOC2]\nnome=B\nendereco=Rua B\ncidade=Cidade B\n"_s);
    ASSERT_TRUE(run.runMode(u"ENDERECO"_s));
    EXPECT_EQ(run.journalLines(),
              QStringList{u"message\tProbelmas ao imprimir enderecos. O layout de relatório \""_s +
                          run.workFile(u"dados/endereco.rav"_s) +
                          u"\" não consegue mostrar o valor de rds_endereco.endereco no registro 2 "
                          u"da ligação de dados \"rds_endereco\": não cabe na sua caixa de "
                          u"60 x 5 mm nem com 10 pt."_s});
    // Failure keeps the input and leaves no PDF behind.
    EXPECT_TRUE(run.workFileExists(input));
    EXPECT_FALSE(run.workFileExists(output));
}
