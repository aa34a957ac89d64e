/*
 * End-to-end checks of the CCE mode, which turns nfe/cce.ini into a correction-letter PDF named
 * after the invoice key in nfe/pdf/. After success the input is removed and its bytes are kept in
 * nfe/cce.bak unless a backup already exists. letter() builds the smallest INI a letter needs and
 * appends any extra sections. pdfOf() gives the expected output path for a key, and prefix starts
 * every failure message of this mode. The tests check the rendered text, the logo handling, page
 * overflow and which files each failure leaves untouched.
 */
#include "document_run.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString input = u"nfe/cce.ini"_s;
const QString backup = u"nfe/cce.bak"_s;
const QString sampleKey = u"35250312345678000190550010000012341000012345"_s;
const QString prefix = u"Probelmas ao gerar a carta de correção. "_s;

// A key of "111" gives nfe/pdf/111-CC-e.pdf; an empty key gives nfe/pdf/-CC-e.pdf.
QString pdfOf(const QString& key) {
    return u"nfe/pdf/"_s + key + u"-CC-e.pdf"_s;
}

QString letter(const QString& key, const QString& extra = {}) {
    return u"[EMITENTE]\nnome_emitente=loja azul ltda\n[DESTINATARIO]\nnome_destinatario=Cliente\n"
           u"[NFE]\nchave_nfe="_s +
           key + u"\nnumero_nfe=77\n[CCE]\ndesc_correcao=Corrige o volume\n"_s + extra;
}

} // namespace

TEST(CorrectionLetter, RendersTheSampleLetterKeepsABackupAndConsumesTheInput) {
    DocumentRun run;
    run.copySample(input);
    run.copySample(u"imagens/logo.bmp"_s);
    // The input's bytes are read before the run so the backup can be compared with them byte for
    // byte.
    const QByteArray original = run.workFileBytes(input);
    ASSERT_TRUE(run.runMode(u"CCE"_s));

    EXPECT_EQ(run.journalLines(), QStringList{u"open\tnfe/pdf/"_s + sampleKey + u"-CC-e.pdf"_s});
    const PdfFacts pdf = readPdf(run.workFile(pdfOf(sampleKey)));
    ASSERT_TRUE(pdf.readable);
    EXPECT_EQ(pdf.pages, 1);
    EXPECT_FALSE(pdf.embeddedFont);
    EXPECT_EQ(pdf.images, 1);
    // The key must print as given in the sample.
    for (const QString& expected :
         {u"CARTA DE CORREÇÃO"_s, u"COMERCIAL BOA VISTA LTDA"_s, sampleKey, u"135250000123456"_s,
          u"Convênio S/N, de 15 de dezembro de 1970"_s}) {
        EXPECT_TRUE(pdf.text.contains(expected)) << expected.toStdString();
    }
    // "|" in the correction text starts a new line.
    EXPECT_TRUE(
        onConsecutiveLines(pdf.text, u"CNPJ 11.222.333/0001-44"_s, u"Leia-se: transportadora"_s))
        << pdf.text.toStdString();
    EXPECT_FALSE(pdf.text.contains(u'|'));
    EXPECT_FALSE(run.workFileExists(input));
    EXPECT_EQ(run.workFileBytes(backup), original);
}

TEST(CorrectionLetter, WithoutAnInputFileOnlyTheMessageIsShown) {
    DocumentRun run;
    // The older PDF is there to prove that a missing input deletes nothing.
    run.writeWorkFile(pdfOf(sampleKey), "an older PDF");
    ASSERT_TRUE(run.runMode(u"CCE"_s));
    EXPECT_EQ(run.journalLines(),
              QStringList{
                  u"message\tNão existe arquivo de Carta de correção. Crie o arquivo novamente"_s});
    EXPECT_EQ(run.workFileBytes(pdfOf(sampleKey)), QByteArray("an older PDF"));
    EXPECT_FALSE(run.workFileExists(backup));
}

TEST(CorrectionLetter, AnExistingBackupKeepsItsContent) {
    DocumentRun run;
    // Writing the backup before the run shows that a later letter does not overwrite it.
    run.writeIni(input, letter(u"111"_s));
    run.writeWorkFile(backup, "the first letter");
    ASSERT_TRUE(run.runMode(u"CCE"_s));
    EXPECT_TRUE(readPdf(run.workFile(pdfOf(u"111"_s))).readable);
    EXPECT_EQ(run.workFileBytes(backup), QByteArray("the first letter"));
    EXPECT_FALSE(run.workFileExists(input));
}

TEST(CorrectionLetter, NamesAreRaisedInEveryLetterTheTextIsNot) {
    DocumentRun run;
    // These names mix Windows-1252 letters that have upper-case forms with ÷ and ß, which have
    // none and must stay as they are.
    run.writeIni(input, u"[EMITENTE]\nnome_emitente=construções irmãos araújo\n"
                        u"[DESTINATARIO]\nnome_destinatario=joão conceição šœžÿ àþ ÷ß\n"
                        u"[NFE]\nchave_nfe=222\n[CCE]\ndesc_correcao=texto em minúsculas\n"_s);
    ASSERT_TRUE(run.runMode(u"CCE"_s));
    // A long name wraps in its box: the words are read in order, whatever the line breaks.
    const QString text = readPdf(run.workFile(pdfOf(u"222"_s))).text.simplified();
    EXPECT_TRUE(text.contains(u"CONSTRUÇÕES IRMÃOS ARAÚJO"_s)) << text.toStdString();
    // š, œ, ž, ÿ, à and þ are raised; ÷ and ß stay unchanged.
    EXPECT_TRUE(text.contains(u"JOÃO CONCEIÇÃO ŠŒŽŸ ÀÞ ÷ß"_s));
    // Unlike the names, the correction text keeps its own case.
    EXPECT_TRUE(text.contains(u"texto em minúsculas"_s));
}

TEST(CorrectionLetter, LongNamesTheAmbienteAndTwentyFiveCorrectionLinesPrintWhole) {
    DocumentRun run;
    const QString emitter = u"COMERCIAL DE ALIMENTOS BOA VISTA DO NORTE E NORDESTE LTDA EPP"_s;
    const QString company =
        u"Construções e Reformas Irmãos Araújo Engenharia e Comércio Ltda - ME"_s;
    const QString ambiente = u"2 - Homologação (ambiente de testes da SEFAZ, sem valor fiscal)"_s;
    QStringList lines;
    // Each line is numbered, so line n reads "volumes n, leia-se volumes n+1" and no two lines are
    // alike.
    for (int n = 1; n <= 25; ++n) {
        lines.append(u"Linha %1: onde se lê volumes %1, leia-se volumes %2"_s.arg(n).arg(n + 1));
    }
    // These lengths are pinned so that a change to the literals cannot shorten the names the test
    // means to push to their limits.
    ASSERT_EQ(emitter.size(), 61);
    ASSERT_GE(company.size(), 68);
    run.writeIni(input, u"[EMITENTE]\nnome_emitente="_s + emitter +
                            u"\n[DESTINATARIO]\nnome_destinatario="_s + company +
                            u"\n[NFE]\nchave_nfe=777\n[CCE]\nambiente_correcao="_s + ambiente +
                            u"\ndesc_correcao="_s + lines.join(u'|') + u'\n');
    ASSERT_TRUE(run.runMode(u"CCE"_s));
    const PdfFacts pdf = readPdf(run.workFile(pdfOf(u"777"_s)));
    ASSERT_TRUE(pdf.readable);
    EXPECT_EQ(pdf.pages, 1);
    const QString text = pdf.text.simplified();
    // The recipient's name is raised in its letters a to z only.
    const QString raised = company.toUpper(); // every letter, accented ones included
    // The emitter's name, read in its own block beside the logo.
    const QString emitterBlock =
        pdfTextIn(run.workFile(pdfOf(u"777"_s)), 0, QRectF(47, 10, 80, 20)).simplified();
    EXPECT_TRUE(emitterBlock.startsWith(emitter)) << emitterBlock.toStdString();
    for (const QString& expected : {raised, ambiente}) {
        EXPECT_TRUE(text.contains(expected))
            << expected.toStdString() << " in " << text.toStdString();
    }
    // Pairs 1–2 through 24–25 are checked, so every "|" became a line break and the order holds.
    for (int n = 1; n < 25; ++n) {
        EXPECT_TRUE(onConsecutiveLines(pdf.text, lines[n - 1], lines[n])) << n;
    }
    EXPECT_FALSE(run.workFileExists(input));
}

TEST(CorrectionLetter, TheLongestCorrectionGoesOnOverTheNextPageWithItsFooter) {
    // 2047 characters, the longest a profile value holds, in lines of about 50.
    QString correction;
    // The loop stops once the text reaches 2047 characters. left(2044) plus "FIM" then makes it
    // exactly 2047, with "FIM" marking the very end.
    for (int n = 1; correction.size() < 2047; ++n) {
        correction += u"Item %1 corrigido: onde se lê caixa, leia-se fardo|"_s.arg(n);
    }
    correction = correction.left(2044) + u"FIM"_s;
    DocumentRun run;
    // The recipient values are long enough to overflow their boxes, and the correction is long
    // enough to spill onto another page.
    run.writeIni(input, u"[DESTINATARIO]\nnome_destinatario="_s +
                            repeatedWords(u"Longname"_s, 100) +
                            u"\ncnpj_destinatario=98.765.432/0001-10\nendereco_destinatario="_s +
                            repeatedWords(u"Logradouro"_s, 100) + u"\nbairro_destinatario="_s +
                            repeatedWords(u"Vilarejo"_s, 50) + u"\ncidade_destinatario="_s +
                            repeatedWords(u"Cidadela"_s, 50) +
                            u"\ncep_destinatario=13035-250\n[NFE]\nchave_nfe=666\nnumero_nfe=77\n"
                            u"[CCE]\ndesc_correcao="_s +
                            correction + u'\n');
    ASSERT_TRUE(run.runMode(u"CCE"_s));
    const QString pdf = run.workFile(pdfOf(u"666"_s));
    const PdfFacts facts = readPdf(pdf);
    ASSERT_GE(facts.pages, 2);
    // Every line once, in order.
    qsizetype at = 0;
    for (const QString& item : correction.split(u'|')) {
        // Each line must be followed by a line break and found at or after the previous match.
        const qsizetype found = facts.text.indexOf(item + u'\n', at);
        EXPECT_GE(found, at) << item.toStdString();
        // Taking the max keeps the position from moving back to -1 after a failed search, so the
        // later lines are still checked.
        at = std::max(at, found);
    }
    for (int page = 1; page <= facts.pages; ++page) {
        // The footer on every page must carry the invoice number, the key and "page n of total".
        const QString footer = pdfTextIn(pdf, page - 1, QRectF(10, 280, 190, 7)).simplified();
        EXPECT_EQ(footer,
                  u"CC-e da NF-e nº 77 - chave 666 Página %1 de %2"_s.arg(page).arg(facts.pages));
    }
    // This closing clause must still appear after the overflow.
    EXPECT_TRUE(facts.text.contains(u"III - a data de emissão ou de saída."_s));
    // Each box of the recipient block (millimetres on the page) and the value of its left
    // neighbour that must not reach into it.
    const struct {
        QRectF area;
        QString intruder;
    } boxes[] = {
        {QRectF(110, 122, 44, 12), u"LONGNAME"_s},  // CNPJ / CPF
        {QRectF(94, 139, 40, 12), u"Logradouro"_s}, // BAIRRO
        {QRectF(136, 139, 32, 12), u"Vilarejo"_s},  // MUNICÍPIO / UF
        {QRectF(170, 139, 28, 12), u"Cidadela"_s},  // CEP
    };
    for (const auto& box : boxes) {
        const QString inside = pdfTextIn(pdf, 0, box.area);
        // Each box must hold its own value, so an empty box fails too.
        EXPECT_FALSE(inside.isEmpty());
        EXPECT_FALSE(inside.contains(box.intruder)) << inside.toStdString();
    }
    EXPECT_FALSE(run.workFileExists(input));
}

TEST(CorrectionLetter, AnEmptyKeyGivesAFileNamedOnlyBySuffix) {
    DocumentRun run;
    // QString() gives key=, an empty value.
    run.writeIni(input, letter(QString()));
    ASSERT_TRUE(run.runMode(u"CCE"_s));
    EXPECT_EQ(run.journalLines(), QStringList{u"open\tnfe/pdf/-CC-e.pdf"_s});
    EXPECT_TRUE(readPdf(run.workFile(u"nfe/pdf/-CC-e.pdf"_s)).readable);
}

TEST(CorrectionLetter, OnlyASmallBmpExtensionIsLoadedAsItIs) {
    struct Case {
        const char* name;
        QString file;
        const char* format;
        int images;
    };
    const Case cases[] = {
        {"bitmap .bmp", u"logo.bmp"_s, "BMP", 1},
        {"bitmap .BMP goes to the converter and fails", u"logo.BMP"_s, "BMP", 0},
        {"jpeg", u"logo.jpg"_s, "JPEG", 1},
        {"text named .jpg", u"logo.jpg"_s, nullptr, 0},
        {"missing", u"nada.bmp"_s, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentRun run;
        // nullptr means a text file under a picture's name, and "" means no file at all.
        if (c.format == nullptr) {
            run.writeWorkFile(c.file, "just text\r\n");
        } else if (*c.format != '\0') {
            run.writePicture(c.file, c.format);
        }
        run.writeIni(input, letter(u"333"_s, u"[LOGO]\nlogo_empresa=.\\"_s + c.file + u'\n'));
        ASSERT_TRUE(run.runMode(u"CCE"_s));
        const PdfFacts pdf = readPdf(run.workFile(pdfOf(u"333"_s)));
        ASSERT_TRUE(pdf.readable);
        EXPECT_EQ(pdf.images, c.images);
        // A converted logo is removed once the letter is done.
        EXPECT_FALSE(run.workFileExists(u"l.bmp"_s));
        EXPECT_FALSE(run.workFileExists(input));
    }
}

TEST(CorrectionLetter, AMissingOutputFolderFailsAndLeavesTheInput) {
    DocumentRun run;
    run.writePicture(u"logo.jpg"_s, "JPEG");
    run.writeIni(input, letter(u"444"_s, u"[LOGO]\nlogo_empresa=logo.jpg\n"_s));
    // Removing nfe/pdf, which the DocumentRun constructor created, makes the write fail while the
    // converted JPEG logo already exists.
    ASSERT_TRUE(QDir(run.workFile(u"nfe/pdf"_s)).removeRecursively());
    ASSERT_TRUE(run.runMode(u"CCE"_s));

    const QStringList journal = run.journalLines();
    ASSERT_EQ(journal.size(), 1);
    EXPECT_TRUE(journal[0].startsWith(u"message\t"_s + prefix)) << journal[0].toStdString();
    // Something must follow the prefix: the reason for the failure.
    EXPECT_GT(journal[0].size(), QString(u"message\t"_s + prefix).size());
    EXPECT_TRUE(run.workFileExists(input));
    EXPECT_FALSE(run.workFileExists(backup));
    // The converted logo is removed even when writing the PDF fails.
    EXPECT_FALSE(run.workFileExists(u"l.bmp"_s));
}

TEST(CorrectionLetter, AMissingLayoutIsReportedAndTheInputStays) {
    DocumentRun run;
    // Unlike the booklet, a missing layout here leaves the input in place.
    QFile::remove(run.workFile(u"dados/cce.rav"_s));
    run.writeIni(input, letter(u"555"_s));
    run.writeWorkFile(pdfOf(u"555"_s), "an older PDF");
    ASSERT_TRUE(run.runMode(u"CCE"_s));
    const QStringList journal = run.journalLines();
    ASSERT_EQ(journal.size(), 1);
    EXPECT_EQ(journal[0], u"message\t"_s + prefix +
                              u"The following reporting project does not exist:\\r\""_s +
                              run.workFile(u"dados/cce.rav"_s) + u'"');
    EXPECT_TRUE(run.workFileExists(input));
    // The layout is loaded before the old letter is deleted.
    EXPECT_EQ(run.workFileBytes(pdfOf(u"555"_s)), QByteArray("an older PDF"));
    EXPECT_FALSE(run.workFileExists(backup));
}
