#include "document_run.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString input = u"dados/endereco.ini"_s;
const QString output = u"dados/endereco.pdf"_s;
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
    EXPECT_TRUE(onConsecutiveLines(firstLabel, u"José da Conceição Araújo"_s,
                                   u"Rua Coronel Quirino, 1020 - Cambuí"_s))
        << firstLabel.toStdString();
    EXPECT_TRUE(onConsecutiveLines(firstLabel, u"Rua Coronel Quirino, 1020 - Cambuí"_s,
                                   u"Campinas - SP - 13025-002"_s));
    EXPECT_TRUE(pdf.text.contains(u"Fernanda Albuquerque"_s));
    EXPECT_FALSE(run.workFileExists(input));
}

TEST(AddressLabels, ThirtyLabelsFillASheetAndTheThirtyFirstStartsAnother) {
    DocumentRun run;
    QString labels;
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
    EXPECT_TRUE(pdf.text.trimmed().isEmpty());
}

TEST(AddressLabels, AMissingLayoutIsReportedAndTheInputStays) {
    DocumentRun run;
    QFile::remove(run.workFile(u"dados/endereco.rav"_s));
    run.copySample(input);
    ASSERT_TRUE(run.runMode(u"ENDERECO"_s));
    const QStringList journal = run.journalLines();
    ASSERT_EQ(journal.size(), 1);
    EXPECT_TRUE(journal[0].startsWith(u"message\tProbelmas ao imprimir enderecos. The following "
                                      u"reporting project does not exist:\\r\""_s));
    EXPECT_TRUE(run.workFileExists(input));
    EXPECT_FALSE(run.workFileExists(output));
}

TEST(AddressLabels, LongValuesStayInsideTheirOwnLabel) {
    DocumentRun run;
    run.writeIni(input, u"[DOC1]\nnome="_s + repeatedWords(u"Longname"_s, 100) + u"\nendereco="_s +
                            repeatedWords(u"Logradouro"_s, 60) +
                            u"\ncidade=Cidade Final - SP - 12345-000\n"
                            u"[DOC2]\nnome=Vizinha\nendereco=Rua B\ncidade=Outra\n"_s);
    ASSERT_TRUE(run.runMode(u"ENDERECO"_s));
    const QString pdf = run.workFile(output);
    // A street that wraps still leaves the city line on the label.
    const QString first = pdfTextIn(pdf, 0, QRectF(2.45, 21.5, 66.7, 25.4));
    EXPECT_TRUE(first.contains(u"Cidade Final - SP - 12345-000"_s)) << first.toStdString();
    const QString second = pdfTextIn(pdf, 0, QRectF(2.45 + 66.7 + 2.5, 21.5, 66.7, 25.4));
    EXPECT_TRUE(second.contains(u"Vizinha"_s)) << second.toStdString();
    EXPECT_FALSE(second.contains(u"Longname"_s)) << second.toStdString();
    EXPECT_FALSE(second.contains(u"Logradouro"_s));
}
