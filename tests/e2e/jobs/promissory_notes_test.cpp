/*
 * End-to-end tests of the PROMISSORIA job. Each test builds a work folder through DocumentRun and
 * copies or writes the INI input, then runs the mode. It then checks the journal, reads the PDF
 * back through readPdf or pdfTextIn, and checks whether the input was consumed. The cases cover
 * how sections are read, line ends, values cut or kept at full width, logos of several kinds and a
 * missing layout.
 */
#include "document_run.h"

#include "platform/text/windows1252.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString input = u"dados/promissoria.ini"_s;
const QString output = u"dados/promissoria.pdf"_s;
// The one journal line a successful run leaves, naming the output relative to the work folder.
const QString opened = u"open\tdados/promissoria.pdf"_s;

// Builds section [DOC<number>] with numero NP-<number>. The same number fills the month of
// vencimento, so 3 gives 10/03/2025. Any extra text goes after the emitente line.
QString note(int number, const QString& extra = {}) {
    return u"[DOC%1]\nnumero=NP-%1\nvencimento=10/0%1/2025\nvalor=150,00\nrecebedor=Loja Azul\n"
           u"emitente=Rita\n"_s.arg(number) +
           extra;
}

} // namespace

TEST(PromissoryNotes, RendersTheSampleNotesThreeToAPageAndConsumesTheInput) {
    DocumentRun run;
    run.copySample(input);
    run.copySample(u"imagens/logo.jpg"_s);
    // An older file sits at the output path, so the check below shows it was replaced by a real
    // PDF.
    run.writeWorkFile(output, "an older PDF");
    ASSERT_TRUE(run.runMode(u"PROMISSORIA"_s));

    EXPECT_EQ(run.journalLines(), QStringList{opened});
    const PdfFacts pdf = readPdf(run.workFile(output));
    ASSERT_TRUE(pdf.readable);
    // The sample holds five notes, so three to a page gives two pages.
    EXPECT_EQ(pdf.pages, 2);
    EXPECT_FALSE(pdf.embeddedFont);
    for (int n = 1; n <= 5; ++n) {
        // Each instalment label of the sample, 000123-1/5 through 000123-5/5, must appear.
        EXPECT_TRUE(pdf.text.contains(u"000123-%1/5"_s.arg(n))) << n;
    }
    EXPECT_TRUE(pdf.text.contains(u"pagarei por esta única via de NOTA PROMISSÓRIA"_s));
    EXPECT_TRUE(pdf.text.contains(u"Maria Aparecida dos Santos"_s));
    EXPECT_TRUE(pdf.text.contains(u"Rua das Acácias"_s));
    EXPECT_EQ(pdf.images, 1);
    EXPECT_FALSE(run.workFileExists(input));
    // The converted JPEG logo stays behind in this mode.
    EXPECT_TRUE(run.workFileBytes(u"l.bmp"_s).startsWith("BM"));
}

TEST(PromissoryNotes, WithoutAnInputFileOneBlankNoteIsPrinted) {
    DocumentRun run;
    ASSERT_TRUE(run.runMode(u"PROMISSORIA"_s));
    EXPECT_EQ(run.journalLines(), QStringList{opened});
    const PdfFacts pdf = readPdf(run.workFile(output));
    EXPECT_EQ(pdf.pages, 1);
    // The phrase appears once per printed note, so its count is the number of notes.
    EXPECT_EQ(pdf.text.count(u"NOTA PROMISSÓRIA a"_s), 1);
    // With no input there is no LOGO section, so the page carries no image.
    EXPECT_EQ(pdf.images, 0);
}

// The notes end at the first number whose section is not there: a gap, or a section whose
// only line has no '=' (no key, so no section).
TEST(PromissoryNotes, SectionsAreReadUpToTheFirstMissingNumber) {
    struct Case {
        QString file;
        QStringList printed;
        QStringList notPrinted;
    };
    const Case cases[] = {
        {note(1) + note(2) + note(4), {u"NP-1"_s, u"NP-2"_s}, {u"NP-4"_s}},
        {note(1) + u"[DOC2]\nnumero NP-2\n"_s + note(3), {u"NP-1"_s}, {u"NP-2"_s, u"NP-3"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        DocumentRun run;
        run.writeIni(input, c.file);
        ASSERT_TRUE(run.runMode(u"PROMISSORIA"_s));
        const PdfFacts pdf = readPdf(run.workFile(output));
        for (const QString& number : c.printed) {
            EXPECT_TRUE(pdf.text.contains(number)) << number.toStdString();
        }
        for (const QString& number : c.notPrinted) {
            EXPECT_FALSE(pdf.text.contains(number)) << number.toStdString();
        }
        // Counting the note phrase also shows that no note past the first missing number slipped
        // through.
        EXPECT_EQ(pdf.text.count(u"NOTA PROMISSÓRIA a"_s), c.printed.size());
    }
}

// Lines ended by a carriage return alone are lines all the same.
TEST(PromissoryNotes, AFileWithCarriageReturnLineEndsRendersItsNotes) {
    DocumentRun run;
    QString text = note(1) + note(2);
    // Every line feed becomes a lone carriage return. The text is then written as Windows-1252
    // bytes, so the file holds no LF at all.
    text.replace(u'\n', u'\r');
    run.writeWorkFile(input, windows1252::encode(text));
    ASSERT_TRUE(run.runMode(u"PROMISSORIA"_s));
    EXPECT_EQ(run.journalLines(), QStringList{opened});
    const PdfFacts pdf = readPdf(run.workFile(output));
    EXPECT_TRUE(pdf.text.contains(u"NP-1"_s));
    EXPECT_TRUE(pdf.text.contains(u"NP-2"_s));
    EXPECT_EQ(pdf.text.count(u"NOTA PROMISSÓRIA a"_s), 2);
    EXPECT_FALSE(run.workFileExists(input));
}

TEST(PromissoryNotes, AnEmptyFirstSectionPrintsNoNote) {
    DocumentRun run;
    // An empty DOC1 ends the reading at once, so DOC2 is never printed. A PDF is still written and
    // readable, and the input is still consumed.
    run.writeIni(input, u"[DOC1]\n"_s + note(2));
    ASSERT_TRUE(run.runMode(u"PROMISSORIA"_s));
    EXPECT_EQ(run.journalLines(), QStringList{opened});
    const PdfFacts pdf = readPdf(run.workFile(output));
    ASSERT_TRUE(pdf.readable);
    EXPECT_FALSE(pdf.text.contains(u"NOTA PROMISSÓRIA"_s));
    EXPECT_FALSE(run.workFileExists(input));
}

TEST(PromissoryNotes, ValuesLongerThanTheirFieldsAreCut) {
    DocumentRun run;
    // Section and key are in other letter cases and are still found. The 25-letter number is cut
    // to 20 letters: the 20-letter prefix is present and the 21-letter one is not.
    run.writeIni(input, u"[doc1]\nNUMERO=ABCDEFGHIJKLMNOPQRSTUVWXY\n"_s);
    ASSERT_TRUE(run.runMode(u"PROMISSORIA"_s));
    const QString text = readPdf(run.workFile(output)).text;
    EXPECT_TRUE(text.contains(u"ABCDEFGHIJKLMNOPQRST"_s));
    EXPECT_FALSE(text.contains(u"ABCDEFGHIJKLMNOPQRSTU"_s));
}

TEST(PromissoryNotes, ValuesAtTheirFullWidthKeepTheWordingWholeAndApart) {
    DocumentRun run;
    // Every field of one note is filled with repeated words up to its full width, and the address
    // ends in Final99 so its end can be seen.
    run.writeIni(input, u"[DOC1]\nnumero=NP-1\nvalor=1.234.567,89\ndia="_s +
                            repeatedWords(u"vinte"_s, 25) + u"\nmes=setembro\nano="_s +
                            repeatedWords(u"dois"_s, 25) + u"\nrecebedor="_s +
                            repeatedWords(u"Recebedora"_s, 100) +
                            u"\ndoc_recebedor=12.345.678/0001-90\nvalor_extenso="_s +
                            repeatedWords(u"milhares"_s, 200) + u"\nemitente="_s +
                            repeatedWords(u"Sobrenome"_s, 100) +
                            u"\ndoc_emitente=12.345.678/0001-90\nendereco_emitente="_s +
                            repeatedWords(u"Avenida"_s, 190) + u"Final99\n"_s);
    ASSERT_TRUE(run.runMode(u"PROMISSORIA"_s));
    const QString pdf = run.workFile(output);
    // The first note, right of its stub.
    const QString text = pdfTextIn(pdf, 0, QRectF(24, 10, 176, 88)).simplified();
    // The amount must stay inside the sentence of the promise, with the sentence unbroken around
    // it.
    EXPECT_TRUE(text.contains(u"(R$ 1.234.567,89) em moeda corrente deste país."_s))
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"Final99"_s)); // the address's last word
    // The issuer's document, right of the name on the first note: the name stays out of it.
    const QString document = pdfTextIn(pdf, 0, QRectF(150, 62, 47, 11));
    EXPECT_TRUE(document.contains(u"12.345.678/0001-90"_s)) << document.toStdString();
    EXPECT_FALSE(document.contains(u"Sobrenome"_s)) << document.toStdString();
}

TEST(PromissoryNotes, LogosOfEveryKindNeverStopTheNotes) {
    struct Case {
        const char* name;
        QString file;
        const char* format; // nullptr: a text file; "": no file at all
        int images;
        bool converted;
    };
    // A JPEG is converted to l.bmp and printed. A BMP named in capitals is printed without
    // conversion. A text file named .jpg and a missing file give no image, but the note is printed
    // in every case.
    const Case cases[] = {
        {"jpeg", u"logo.jpg"_s, "JPEG", 1, true},
        {"bitmap in capitals", u"logo.BMP"_s, "BMP", 1, false},
        {"text named .jpg", u"logo.jpg"_s, nullptr, 0, false},
        {"missing", u"logo.jpg"_s, "", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentRun run;
        if (c.format == nullptr) {
            run.writeWorkFile(u"imagens/"_s + c.file, "just text\r\n");
        } else if (*c.format != '\0') {
            run.writePicture(u"imagens/"_s + c.file, c.format);
        }
        // The logo path is written in the caller's Windows form, relative to the work folder.
        run.writeIni(input, note(1) + u"[LOGO]\nlogo_empresa=.\\imagens\\"_s + c.file + u'\n');
        ASSERT_TRUE(run.runMode(u"PROMISSORIA"_s));
        EXPECT_EQ(run.journalLines(), QStringList{opened});
        const PdfFacts pdf = readPdf(run.workFile(output));
        EXPECT_TRUE(pdf.text.contains(u"NP-1"_s));
        EXPECT_EQ(pdf.images, c.images);
        EXPECT_EQ(run.workFileExists(u"l.bmp"_s), c.converted);
    }
}

TEST(PromissoryNotes, AMissingLayoutIsReportedAndTheInputStays) {
    DocumentRun run;
    // The layout is removed, so rendering cannot start and the job reports it.
    QFile::remove(run.workFile(u"dados/promissoria.rav"_s));
    run.writeIni(input, note(1));
    run.writeWorkFile(output, "an older PDF");
    ASSERT_TRUE(run.runMode(u"PROMISSORIA"_s));

    const QStringList journal = run.journalLines();
    ASSERT_EQ(journal.size(), 1);
    // The message carries the job's own prefix, then the layout library's reason with the full
    // layout path.
    EXPECT_EQ(journal[0], u"message\tProbelmas ao imprimir a promissória. The following reporting "
                          u"project does not exist:\\r\""_s +
                              run.workFile(u"dados/promissoria.rav"_s) + u'"');
    EXPECT_TRUE(run.workFileExists(input));
    // The older PDF written above is gone, while the input stays for another try.
    EXPECT_FALSE(run.workFileExists(output));
}

TEST(PromissoryNotes, TheWidestValuesMakeTheNoteTallerAndNothingIsCut) {
    // Capital W is the widest letter: every field at its full width in W's, then a company
    // name of 70 characters as the issuer of the second note.
    const auto ws = [](int length) { return QString(length, u'W'); };
    const QString company =
        u"COMERCIAL DE ALIMENTOS BOA VISTA DO NORTE E NORDESTE LTDA - EPP FILIAL"_s;
    DocumentRun run;
    run.writeIni(input, u"[DOC1]\nnumero="_s + ws(20) + u"\nvencimento="_s + ws(10) +
                            u"\nemissao="_s + ws(10) + u"\nvalor="_s + ws(40) + u"\ndia="_s +
                            ws(25) + u"\nmes="_s + ws(15) + u"\nano="_s + ws(25) +
                            u"\nrecebedor="_s + ws(100) + u"\ndoc_recebedor="_s + ws(20) +
                            u"\nvalor_extenso="_s + ws(200) + u"\nemitente="_s + ws(100) +
                            u"\ndoc_emitente="_s + ws(20) + u"\nendereco_emitente="_s + ws(200) +
                            u'\n' + note(2).replace(u"emitente=Rita"_s, u"emitente="_s + company));
    ASSERT_TRUE(run.runMode(u"PROMISSORIA"_s));
    EXPECT_EQ(run.journalLines(), QStringList{opened});
    const QString pdf = run.workFile(output);
    const QString text = readPdf(pdf).text;
    // Every W of every field is on the page, the amount twice (in its box and in the promise).
    const qsizetype fieldWs =
        20 + 10 + 10 + 2 * 40 + 25 + 15 + 25 + 100 + 20 + 200 + 100 + 20 + 200;
    EXPECT_EQ(text.count(u'W'), fieldWs) << text.toStdString();
    // The second note's issuer, whole, on two lines.
    const QString simplified = text.simplified();
    // The 70-character issuer name breaks into two lines, and both halves must be there whole.
    EXPECT_TRUE(simplified.contains(u"COMERCIAL DE ALIMENTOS BOA VISTA DO NORTE E"_s))
        << simplified.toStdString();
    EXPECT_TRUE(simplified.contains(u"NORDESTE LTDA - EPP FILIAL"_s));
    // The first note grew: the second one's number lies lower than on a page of plain notes.
    EXPECT_TRUE(simplified.contains(u"Nº NP-2"_s));
    // On a page of plain notes, NP-2 would lie in this area. Its absence there shows the first
    // note grew taller.
    EXPECT_FALSE(pdfTextIn(pdf, 0, QRectF(58, 113, 72, 6)).contains(u"NP-2"_s));
}
