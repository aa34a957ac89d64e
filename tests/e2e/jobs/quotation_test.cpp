// Mode ORCAMENTO end to end: the real binary with the shipped layouts, the PDF read back
// with poppler, and for the e-mail path the SMTP peer on 127.0.0.1.
#include "document_run.h"
#include "support/pdf_reading.h"
#include "support/smtp_peer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString input = u"dados/orcam.ini"_s;
const QString samplePdf = u"dav/ORC000123.pdf"_s;
const QString readingPrefix = u"message\tProblemas ao gerar o orçamento. "_s;
const QString renderPrefix =
    u"message\tNão foi possivel gerar o sumario. PDF já aberto.\\rERRO: "_s;

// A small quotation written as the calling program does. `parameters` and `products` are
// the bodies of PARAMETROS and of the item sections that follow QUANTIDADE.
// `closing` holds further keys of FINAL.
QString quotation(const QString& itens, const QString& parameters, const QString& products,
                  const QString& name = u"ORC1"_s, const QString& closing = QString()) {
    return u"[EMITENTE]\nnome=Loja Azul Materiais\ncnpj=11.222.333/0001-44\n"
           u"[CLIENTE]\nnome=Cliente Teste da Silva\n[QUANTIDADE]\nitens="_s +
           itens + u"\n[PARAMETROS]\n"_s + parameters + products +
           u"[FINAL]\nnum_dav=777\ntotal=99,90\n"_s + closing + u"[NOME_ARQ]\nnome_arq="_s + name +
           u'\n';
}

QString product(int number, const QString& keys) {
    return u"[PRODUTO%1]\n"_s.arg(number) + keys;
}

// The box, in points, of the word `word` on the first page that lies furthest right; empty
// when the page has no such word.
QRectF boxOf(const QString& path, const QString& word) {
    QRectF found;
    const auto document = loadPdf(path);
    for (const auto& box : document ? document->page(0)->textList()
                                    : std::vector<std::unique_ptr<Poppler::TextBox>>()) {
        if (box->text() == word && (found.isNull() || box->boundingBox().right() > found.right())) {
            found = box->boundingBox();
        }
    }
    return found;
}

// The right edge, in points, of the rightmost word `word` on the first page; -1 when the
// page has no such word.
double rightEdgeOf(const QString& path, const QString& word) {
    const QRectF box = boxOf(path, word);
    return box.isNull() ? -1 : box.right();
}

} // namespace

TEST(Quotation, RendersTheSampleInEachVariantAndConsumesTheInput) {
    const struct {
        const char* name;
        QStringList arguments;
        QString marker; // a text only this variant's letterhead holds
        int pages;
    } variants[] = {
        {"standard", {u"ORCAMENTO"_s}, u"IE: 244.123.456.119"_s, 2},
        {"a second argument that is no variant",
         {u"ORCAMENTO"_s, u"02"_s},
         u"IE: 244.123.456.119"_s,
         2},
        {"legal name", {u"ORCAMENTO"_s, u" 2 "_s}, u"Inscrição estadual: 244.123.456.119"_s, 2},
        {"compact", {u"ORCAMENTO"_s, u"3"_s}, u"Observações:"_s, 1},
    };
    for (const auto& variant : variants) {
        SCOPED_TRACE(variant.name);
        DocumentRun run;
        run.copySample(input);
        run.copySample(u"imagens/logo.jpg"_s);
        ASSERT_TRUE(run.runToEnd(variant.arguments));

        EXPECT_EQ(run.journalLines(), QStringList{u"open\t"_s + samplePdf});
        const PdfFacts pdf = readPdf(run.workFile(samplePdf));
        ASSERT_TRUE(pdf.readable);
        EXPECT_EQ(pdf.pages, variant.pages);
        EXPECT_FALSE(pdf.embeddedFont);
        EXPECT_EQ(pdf.images, 1);
        for (const QString& expected :
             {u"Comercial Boa Vista Ltda"_s, variant.marker,
              u"Construções e Reformas Irmãos Araújo Ltda"_s, u"000123"_s,
              u"Cimento CP II-E-32 saco 50 kg"_s, u"Impermeabilizante acrílico 18 kg"_s,
              u"Fabricante"_s, u"Referência"_s, u"Desconto"_s, u"Un. Líquido"_s,
              u"Prazo de entrega:"_s, u"Condição de Pagto:"_s, u"Forma de Pagto:"_s,
              u"Márcia Conceição"_s, u"32.657,45"_s, u"31.139,29"_s, u"Frete grátis"_s}) {
            EXPECT_TRUE(pdf.text.contains(expected)) << expected.toStdString();
        }
        EXPECT_FALSE(run.workFileExists(input));
        EXPECT_FALSE(run.workFileExists(u"l.bmp"_s));
        EXPECT_FALSE(run.workFileExists(u"dados/ORC000123.txt"_s));
        EXPECT_FALSE(run.retExists());
    }
}

// An amount as long as its field (15 characters) in Preço Unit., Desconto and Un. Líquido
// stays on one line in every variant, set smaller, on the baseline of the row's other texts:
// a digit on a second line would read as another amount.
TEST(Quotation, AmountsAsLongAsTheirFieldStayOnTheirRowsLine) {
    const QString amount = u"99.999.999,9999"_s;
    const QString item = u"codigo=C1\ndescricao=Cimento\nunidade=SC\nquantidade=1\n"
                         u"p_unit=%1\ndesc_unit=%1\nliq_unit=%1\nsubtotal=1,00\n"_s.arg(amount);
    for (const QString& variant : {u"1"_s, u"2"_s, u"3"_s}) {
        SCOPED_TRACE(variant.toStdString());
        DocumentRun run;
        run.writeIni(input, quotation(u"1"_s, u"usa_desc_unit=S\n"_s, product(1, item)));
        ASSERT_TRUE(run.runToEnd({u"ORCAMENTO"_s, variant}));
        const auto document = loadPdf(run.workFile(u"dav/ORC1.pdf"_s));
        ASSERT_TRUE(document);
        // Poppler's box of a Helvetica word reaches 0.207 of its size below the baseline,
        // out of a height of 0.925 of its size: the baseline, whatever the size.
        std::vector<double> rowBaselines;
        int amounts = 0;
        for (const auto& box : document->page(0)->textList()) {
            const QRectF r = box->boundingBox();
            if (box->text() == amount || box->text() == u"C1"_s || box->text() == u"Cimento"_s) {
                rowBaselines.push_back(r.bottom() - r.height() * 0.207 / 0.925);
                amounts += box->text() == amount ? 1 : 0;
            }
        }
        EXPECT_EQ(amounts, 3);
        ASSERT_EQ(rowBaselines.size(), 5u);
        for (const double baseline : rowBaselines) {
            EXPECT_NEAR(baseline, rowBaselines.front(), 0.05);
        }
    }
}

// Every page that holds items starts them under the column header; every item is printed
// once; amounts of different lengths share their column's right edge.
TEST(Quotation, LongListsRepeatTheColumnHeaderOnEveryPage) {
    QString products;
    for (int n = 1; n <= 150; ++n) {
        products += product(n, u"codigo=C%1\ndescricao=Artigo número %1\nunidade=UN\n"
                               u"quantidade=1\np_unit=1,00\nsubtotal=%2\n"_s.arg(n)
                                   .arg(n == 1 ? u"1.234.567,89"_s : u"1,00"_s));
    }
    for (const QString& variant : {u"1"_s, u"2"_s, u"3"_s}) {
        SCOPED_TRACE(variant.toStdString());
        DocumentRun run;
        run.writeIni(input, quotation(u"150"_s, u"tipo_imp=I\n"_s, products));
        ASSERT_TRUE(run.runToEnd({u"ORCAMENTO"_s, variant}));
        const QString pdf = run.workFile(u"dav/ORC1.pdf"_s);
        const QStringList pages = pageTexts(pdf);
        ASSERT_GE(pages.size(), 3);
        QString all;
        for (const QString& page : pages) {
            if (page.contains(u"Artigo número"_s)) {
                EXPECT_TRUE(page.contains(u"Preço Unit."_s));
                EXPECT_EQ(page.count(u"Descrição"_s), 1);
            }
            all += page + u'\n';
        }
        for (int n = 1; n <= 150; ++n) {
            EXPECT_EQ(all.count(QRegularExpression(u"Artigo número %1(?!\\d)"_s.arg(n))), 1) << n;
        }
        EXPECT_TRUE(pages.last().contains(u"99,90"_s));
        const double longAmount = rightEdgeOf(pdf, u"1.234.567,89"_s);
        const double shortAmount = rightEdgeOf(pdf, u"1,00"_s);
        ASSERT_GT(longAmount, 0);
        EXPECT_NEAR(longAmount, shortAmount, 0.5);
    }
}

TEST(Quotation, ThePrintOptionOpensTheOutputOnlyForACapitalI) {
    const struct {
        QString option;
        bool opened;
    } cases[] = {{u"I"_s, true}, {u"\" I \""_s, true}, {u"i"_s, false}, {QString(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option.toStdString());
        DocumentRun run;
        run.writeIni(input, quotation(u"1"_s, u"tipo_imp="_s + c.option + u'\n',
                                      product(1, u"descricao=Cimento\n"_s)));
        ASSERT_TRUE(run.runMode(u"ORCAMENTO"_s));
        EXPECT_EQ(run.journalLines(),
                  c.opened ? QStringList{u"open\tdav/ORC1.pdf"_s} : QStringList());
        EXPECT_TRUE(readPdf(run.workFile(u"dav/ORC1.pdf"_s)).text.contains(u"Cimento"_s));
        EXPECT_FALSE(run.workFileExists(input));
    }
}

// " E ": the PDF goes out as the one attachment; the e-mail thread writes the status line
// and ends the program.
TEST(Quotation, EmailsThePdfAsItsOneAttachment) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.start()) << peer.errorText().toStdString();
    DocumentRun run;
    run.copySample(u"imagens/logo.jpg"_s);
    QFile sample(QStringLiteral(VUZUVEVA_SOURCE_DIR) + u"/examples/dados/orcam.ini"_s);
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    // The sample with its option and server changed, and copies the mode does not read.
    QString ini = QString::fromLatin1(sample.readAll());
    ini.replace(u"tipo_imp=I"_s, u"tipo_imp=\" E \""_s);
    ini.replace(u"emailPorta=587"_s, u"emailPorta="_s + QString::number(peer.port()));
    ini.replace(u"emailSmtp=smtp.boavistamateriais.com.br"_s, u"emailSmtp=127.0.0.1"_s);
    ini += u"emailCC=copia@irmaosaraujo.com.br\r\nemailBCC=oculta@irmaosaraujo.com.br\r\n"_s;
    run.writeWorkFile(input, ini.toLatin1());

    ASSERT_TRUE(run.runToEnd({u"ORCAMENTO"_s}));
    EXPECT_TRUE(run.endedNormally()) << run.standardError().toStdString();
    EXPECT_EQ(run.retBytes(), QByteArray("OK: Email enviado com sucesso.\r\n"));
    EXPECT_EQ(run.journalLines(), QStringList());
    EXPECT_FALSE(run.workFileExists(input));
    EXPECT_FALSE(run.workFileExists(u"l.bmp"_s));

    const QList<SmtpPeerMessage> received = peer.messages();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].rcptTos, QStringList{u"compras@irmaosaraujo.com.br"_s});
    const ParsedMessage message = SmtpPeer::parse(received[0].data);
    EXPECT_EQ(message.header(u"Subject"_s), u"Orçamento nº 000123 - Comercial Boa Vista"_s);
    EXPECT_EQ(message.header(u"Disposition-Notification-To"_s),
              u"vendas@boavistamateriais.com.br"_s);
    ASSERT_EQ(message.parts.size(), 2);
    EXPECT_EQ(QString::fromLatin1(message.parts[0].content),
              u"Prezados,\r\nsegue em anexo o orçamento nº 000123.\r\nFicamos à disposição.\r\n"
              u"Márcia Conceição - Comercial Boa Vista"_s);
    EXPECT_EQ(message.parts[1].fileName, u"ORC000123.pdf"_s);
    EXPECT_EQ(message.parts[1].content, run.workFileBytes(samplePdf));
    EXPECT_TRUE(readPdf(run.workFile(samplePdf)).readable);
}

TEST(Quotation, AnItemCountThatIsNoWholeNumberKeepsTheInput) {
    for (const QString& count : {QString(), u"x"_s}) {
        SCOPED_TRACE(count.toStdString());
        DocumentRun run;
        run.writePicture(u"logo.jpg"_s, "JPEG");
        run.writeIni(input, quotation(count, u"tipo_imp=I\n"_s, QString()) +
                                u"[LOGO]\nlogo_empresa=logo.jpg\n"_s);
        ASSERT_TRUE(run.runMode(u"ORCAMENTO"_s));
        EXPECT_EQ(run.journalLines(),
                  QStringList{readingPrefix + u"'%1' is not a valid integer value"_s.arg(count)});
        EXPECT_TRUE(run.workFileExists(input));
        EXPECT_TRUE(QDir(run.workFile(u"dav"_s)).isEmpty());
    }
}

// A count beyond what any printer takes fails at once, before any item is read.
TEST(Quotation, AnItemCountBeyondTheBoundFailsAtOnceAndKeepsTheInput) {
    DocumentRun run;
    run.writeIni(input, quotation(u"2147483647"_s, u"tipo_imp=I\n"_s, QString()));
    ASSERT_TRUE(run.runMode(u"ORCAMENTO"_s));
    EXPECT_EQ(run.journalLines(),
              QStringList{readingPrefix + u"A quantidade pedida em itens (2147483647) passa do "
                                          u"limite de 1.000.000 registros."_s});
    EXPECT_TRUE(run.workFileExists(input));
    EXPECT_TRUE(QDir(run.workFile(u"dav"_s)).isEmpty());
}

TEST(Quotation, ItemsFollowTheCountAndTheBrandOption) {
    const QString products =
        product(1, u"descricao=Vergalhão CA-50\nmarca=Gerdau\nreferencia=CA50-10\n"_s) +
        product(3, u"descricao=Arame recozido\nmarca=Belgo\n"_s);
    const struct {
        const char* name;
        QString itens;
        QString parameters;
        QStringList shown;
        QStringList hidden;
    } cases[] = {
        {"no item",
         u"0"_s,
         u"usa_marca=S\n"_s,
         {u"Código"_s, u"Marca"_s, u"99,90"_s},
         {u"Vergalhão"_s, u"Arame"_s}},
        {"two items, the second section missing",
         u"2"_s,
         u"usa_marca=S\n"_s,
         {u"Vergalhão CA-50"_s, u"Gerdau"_s},
         {u"Arame"_s, u"Belgo"_s, u"CA50-10"_s}},
        {"brand title over empty cells",
         u"1"_s,
         u"usa_marca=s\nusa_ref=S\ntitulo_ref=Ref.\n"_s,
         {u"Marca"_s, u"Ref."_s, u"CA50-10"_s},
         {u"Gerdau"_s, u"Referência"_s}},
        {"brand left out",
         u"1"_s,
         u"usa_marca=N\ntitulo_marca=Fabricante\n"_s,
         {u"Vergalhão CA-50"_s},
         {u"Gerdau"_s, u"Fabricante"_s, u"Marca"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentRun run;
        run.writeIni(input, quotation(c.itens, c.parameters, products));
        ASSERT_TRUE(run.runMode(u"ORCAMENTO"_s));
        const PdfFacts pdf = readPdf(run.workFile(u"dav/ORC1.pdf"_s));
        ASSERT_TRUE(pdf.readable);
        for (const QString& text : c.shown) {
            EXPECT_TRUE(pdf.text.contains(text)) << text.toStdString();
        }
        for (const QString& text : c.hidden) {
            EXPECT_FALSE(pdf.text.contains(text)) << text.toStdString();
        }
    }
}

TEST(Quotation, ABlankNameGivesOrcamentoPdfReplacingTheOldOne) {
    DocumentRun run;
    run.writeWorkFile(u"dav/orcamento.pdf"_s, "an older PDF");
    run.writeIni(input, quotation(u"1"_s, u"tipo_imp=I\n"_s, product(1, u"descricao=Areia\n"_s),
                                  u"\"   \""_s));
    ASSERT_TRUE(run.runMode(u"ORCAMENTO"_s));
    EXPECT_EQ(run.journalLines(), QStringList{u"open\tdav/orcamento.pdf"_s});
    EXPECT_TRUE(readPdf(run.workFile(u"dav/orcamento.pdf"_s)).text.contains(u"Areia"_s));
}

// An old PDF that cannot be replaced: the render-stage message, an empty marker file named
// after the output, and the input and the converted logo gone all the same.
TEST(Quotation, AnOutputThatCannotBeWrittenLeavesAnEmptyMarker) {
    const struct {
        const char* name;
        QString pdfName;
        QString marker;
        bool readOnlyFolder; // else a folder stands where the PDF goes
    } cases[] = {
        {"a folder in place of the PDF", u"ORC1"_s, u"dados/ORC1.txt"_s, false},
        {"a blank name", u""_s, u"dados/orcamento.txt"_s, false},
        {"a read-only output folder", u"ORC1"_s, u"dados/ORC1.txt"_s, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentRun run;
        const QString outputName = c.pdfName.isEmpty() ? u"orcamento"_s : c.pdfName;
        if (c.readOnlyFolder) {
            ASSERT_TRUE(
                QFile::setPermissions(run.workFile(u"dav"_s), QFile::ReadOwner | QFile::ExeOwner));
            run.runUnprivileged();
        } else {
            run.writeWorkFile(u"dav/"_s + outputName + u".pdf/held.txt"_s, "held open");
        }
        run.writeWorkFile(c.marker, "an older marker");
        run.writePicture(u"logo.jpg"_s, "JPEG");
        run.writeIni(input, quotation(u"1"_s, u"tipo_imp=I\n"_s,
                                      product(1, u"descricao=Cimento\n"_s), c.pdfName) +
                                u"[LOGO]\nlogo_empresa=logo.jpg\n"_s);
        ASSERT_TRUE(run.runMode(u"ORCAMENTO"_s));

        const QStringList journal = run.journalLines();
        ASSERT_EQ(journal.size(), 1);
        EXPECT_TRUE(journal[0].startsWith(renderPrefix)) << journal[0].toStdString();
        EXPECT_GT(journal[0].size(), renderPrefix.size());
        EXPECT_TRUE(run.workFileExists(c.marker));
        EXPECT_EQ(run.workFileBytes(c.marker), QByteArray());
        EXPECT_FALSE(run.workFileExists(input));
        EXPECT_FALSE(run.workFileExists(u"l.bmp"_s));
        QFile::setPermissions(run.workFile(u"dav"_s),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

TEST(Quotation, AMissingVariantLayoutIsNamedAndTheInputStays) {
    DocumentRun run;
    QFile::remove(run.workFile(u"dados/orcamento2.rav"_s));
    run.writePicture(u"logo.jpg"_s, "JPEG");
    run.writeIni(input, quotation(u"1"_s, u"tipo_imp=I\n"_s, product(1, u"descricao=Cal\n"_s)) +
                            u"[LOGO]\nlogo_empresa=logo.jpg\n"_s);
    ASSERT_TRUE(run.runToEnd({u"ORCAMENTO"_s, u"3"_s}));
    EXPECT_EQ(run.journalLines(),
              QStringList{readingPrefix +
                          u"The following reporting project does not exist:\\r\""_s +
                          run.workFile(u"dados/orcamento2.rav"_s) + u'"'});
    EXPECT_TRUE(run.workFileExists(input));
    EXPECT_TRUE(QDir(run.workFile(u"dav"_s)).isEmpty());
}

TEST(Quotation, WithoutAnInputFileOnlyTheMessageIsShown) {
    DocumentRun run;
    run.writeWorkFile(u"dav/orcamento.pdf"_s, "an older PDF");
    ASSERT_TRUE(run.runMode(u"ORCAMENTO"_s));
    EXPECT_EQ(run.journalLines(),
              QStringList{u"message\tO arquivo de dados não foi criado. Tente novamente."_s});
    EXPECT_EQ(run.workFileBytes(u"dav/orcamento.pdf"_s), QByteArray("an older PDF"));
    EXPECT_FALSE(run.retExists());
}

// A bitmap logo under a capitalised extension is loaded as it is; a text named like a JPEG
// prints no logo, and the quotation is made all the same.
TEST(Quotation, TheLogoIsLoadedOrLeftOut) {
    const struct {
        QString file;
        const char* format;
        int images;
    } cases[] = {{u"logo.BMP"_s, "BMP", 1}, {u"logo.jpg"_s, nullptr, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        DocumentRun run;
        if (c.format == nullptr) {
            run.writeWorkFile(c.file, "just text\r\n");
        } else {
            run.writePicture(c.file, c.format);
        }
        run.writeIni(input, quotation(u"0"_s, QString(), QString()) +
                                u"[LOGO]\nlogo_empresa=.\\"_s + c.file + u'\n');
        ASSERT_TRUE(run.runMode(u"ORCAMENTO"_s));
        const PdfFacts pdf = readPdf(run.workFile(u"dav/ORC1.pdf"_s));
        ASSERT_TRUE(pdf.readable);
        EXPECT_EQ(pdf.images, c.images);
        EXPECT_FALSE(run.workFileExists(u"l.bmp"_s));
    }
}

// The layout variant of argument 2; one test each, so that their runs go in parallel.
class QuotationVariant : public ::testing::TestWithParam<const char*> {};

// Optional columns and terms left out by their options vanish with their values: the
// description takes the columns' width (so a long one wraps onto fewer lines), the column
// header and the rows close up alike, and the terms left move over.
TEST_P(QuotationVariant, LeftOutColumnsAndTermsVanishWithTheirValues) {
    // 40 capitals, as long as the field holds: two lines beside every optional column in
    // every variant, one line without the brand and reference columns. Options left out
    // read as empty, which leaves their column out.
    const QString description = u"PORCELANATO ACETINADO RETIFICADO BEGE 60"_s;
    const QString products =
        product(1, u"descricao="_s + description +
                       u"\nmarca=Portobello\nreferencia=PA6060B\nquantidade=12345\nunidade=M2\n"
                       u"p_unit=74,90\ndesc_unit=3,71\nliq_unit=71,19\nsubtotal=8.544,00\n"_s);
    const QString closing = u"entrega=Em cinco dias uteis\npagamento=Trinta sessenta noventa\n"
                            u"forma=Boleto bancario\n"_s;
    const struct {
        const char* name;
        QString options;
        QStringList shown;
        QStringList hidden;
        bool oneLine; // the description on one line
    } cases[] = {
        {"every option on",
         u"usa_marca=S\nusa_ref=S\nusa_desc_unit=S\nusa_prazo=S\nusa_condicao=S\nusa_forma=S\n"_s,
         {u"Portobello"_s, u"PA6060B"_s, u"3,71"_s, u"71,19"_s, u"Un. Líquido"_s,
          u"Prazo de entrega:"_s, u"Em cinco dias uteis"_s, u"Condição de Pagto:"_s,
          u"Trinta sessenta noventa"_s, u"Forma de Pagto:"_s, u"Boleto bancario"_s},
         {},
         false},
        {"every option off",
         u"usa_marca=N\nusa_ref=N\nusa_desc_unit=N\nusa_prazo=N\nusa_condicao=N\nusa_forma=N\n"_s,
         {u"8.544,00"_s, u"74,90"_s},
         {u"Portobello"_s, u"PA6060B"_s, u"Marca"_s, u"Referência"_s, u"3,71"_s, u"71,19"_s,
          u"Un. Líquido"_s, u"Prazo de entrega:"_s, u"Em cinco dias uteis"_s,
          u"Condição de Pagto:"_s, u"Trinta sessenta noventa"_s, u"Forma de Pagto:"_s,
          u"Boleto bancario"_s},
         true},
        // The description takes the discount's and net price's width too.
        {"no unit discount: its values go with its captions",
         u"usa_marca=S\nusa_ref=S\nusa_desc_unit=N\nusa_prazo=S\nusa_condicao=S\nusa_forma=S\n"_s,
         {u"Portobello"_s, u"PA6060B"_s, u"74,90"_s},
         {u"3,71"_s, u"71,19"_s, u"Un. Líquido"_s},
         true},
        {"no brand nor reference: the description is wider",
         u"usa_marca=N\nusa_ref=\nusa_desc_unit=S\n"_s,
         {u"3,71"_s, u"71,19"_s},
         {u"Portobello"_s, u"PA6060B"_s, u"Marca"_s, u"Referência"_s},
         true},
        {"no delivery term",
         u"usa_prazo=N\nusa_condicao=S\nusa_forma=S\n"_s,
         {u"Condição de Pagto:"_s, u"Trinta sessenta noventa"_s, u"Forma de Pagto:"_s,
          u"Boleto bancario"_s},
         {u"Prazo de entrega:"_s, u"Em cinco dias uteis"_s},
         true},
        {"no payment terms",
         u"usa_prazo=S\nusa_condicao=\" \"\nusa_forma=S\n"_s,
         {u"Prazo de entrega:"_s, u"Em cinco dias uteis"_s, u"Forma de Pagto:"_s,
          u"Boleto bancario"_s},
         {u"Condição de Pagto:"_s, u"Trinta sessenta noventa"_s},
         true},
        {"no payment method",
         u"usa_prazo=S\nusa_condicao=S\nusa_forma=N\n"_s,
         {u"Prazo de entrega:"_s, u"Em cinco dias uteis"_s, u"Condição de Pagto:"_s,
          u"Trinta sessenta noventa"_s},
         {u"Forma de Pagto:"_s, u"Boleto bancario"_s},
         true},
    };
    const QString variant = QString::fromLatin1(GetParam());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentRun run;
        run.writeIni(input, quotation(u"1"_s, c.options, products, u"ORC1"_s, closing));
        ASSERT_TRUE(run.runToEnd({u"ORCAMENTO"_s, variant}));
        const QString path = run.workFile(u"dav/ORC1.pdf"_s);
        const PdfFacts pdf = readPdf(path);
        ASSERT_TRUE(pdf.readable);
        for (const QString& text : c.shown) {
            EXPECT_TRUE(pdf.text.contains(text)) << text.toStdString();
        }
        for (const QString& text : c.hidden) {
            EXPECT_FALSE(pdf.text.contains(text)) << text.toStdString();
        }
        const QRectF first = boxOf(path, u"PORCELANATO"_s);
        const QRectF last = boxOf(path, u"60"_s);
        ASSERT_FALSE(first.isNull());
        ASSERT_FALSE(last.isNull());
        EXPECT_EQ(std::abs(first.top() - last.top()) < 1, c.oneLine);
        // The quantity stays under its caption wherever the columns left it.
        EXPECT_NEAR(rightEdgeOf(path, u"Qtde"_s), rightEdgeOf(path, u"12345"_s), 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, QuotationVariant, ::testing::Values("1", "2", "3"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return "variant" + std::string(param.param);
                         });
