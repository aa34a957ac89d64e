/*
 * Tests the path from layout to PDF. A fixture fills two datasets, one with two note rows and one
 * with a logo blob, links them under the layout's link names and sets a parameter. It then reads a
 * layout and runs LayoutEngine to get a PagedReport, a list of draw operations per page.
 * PdfRenderer writes that report to a file, which the pdf_reading helpers read back to check text,
 * page size, fonts, info entries, compression and image storage. Other tests inspect the
 * operations directly or build PagedReports by hand to check very large page counts and that
 * drawing faults raise Error while the old file is left in place.
 */
#include "platform/dataset/dataset.h"
#include "platform/system/error.h"
#include "report/layout_engine.h"
#include "report/layout_reader.h"
#include "report/pdf_renderer.h"
#include "support/pdf_reading.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace report;

namespace {

// Two notes (one per page) with accented text, a logo from a blob, a bar code and shapes.
const char* const noteLayout = R"(<report>
  <page size="A4"/>
  <page-header height="20">
    <image x="0" y="0" width="40" height="15" source="${rds_logo.logo_empresa}"/>
    <text x="50" y="0" width="100" height="8" font="Times" bold="true" size="14">${titulo}</text>
  </page-header>
  <detail link="rvds_promissoria" height="200">
    <rect x="0" y="0" width="190" height="100" stroke-width="0.5" fill="#eeeeee"/>
    <line x1="0" y1="90" x2="100" y2="90"/>
    <text x="5" y="5" width="180" height="20" font="Courier">Nº ${rvds_promissoria.numero} – valor R$ ${rvds_promissoria.valor} €</text>
    <text x="5" y="30" width="60" height="40" align="justify">${rvds_promissoria.extenso}</text>
    <barcode x="5" y="70" width="80" height="15">${rvds_promissoria.numero}</barcode>
  </detail>
  <page-footer height="8">
    <text x="0" y="0" width="190" height="6" align="center" italic="true">Página ${page} de ${pages}</text>
  </page-footer>
</report>)";

// links holds pointers to the notes and logo members, so those members must stay alive for every
// render call.
struct Fixture {
    Fixture() : notes(u"cds_promiss"_s), logo(u"cds_logo"_s) {
        notes.addTextField(u"numero"_s, 20)
            .addTextField(u"valor"_s, 40)
            .addTextField(u"extenso"_s, 200);
        // Each row fills a 200 mm detail band, so on A4 each note lands on its own page and the
        // report has two pages.
        for (const QString& number : {u"0001-A"_s, u"0002-B"_s}) {
            notes.append();
            notes.setField(u"numero"_s, number);
            notes.setField(u"valor"_s, u"1.234,56"_s);
            notes.setField(u"extenso"_s, u"um mil duzentos e trinta e quatro reais e cinquenta "
                                         u"e seis centavos, pagáveis em São Paulo"_s);
            notes.post();
        }
        logo.addBlobField(u"logo_empresa"_s);
        logo.append();
        // The logo is stored as BMP bytes. The compression test below expects it in the PDF as a
        // single JPEG image object.
        logo.setBlob(u"logo_empresa"_s, pictureBytes("BMP"));
        logo.post();
        links.add(u"rvds_promissoria"_s, &notes);
        links.add(u"rds_logo"_s, &logo);
        parameters.set(u"titulo"_s, u"Promissória"_s);
    }

    PagedReport render(const char* layoutXml = noteLayout) const {
        const Layout layout = LayoutReader::read(layoutXml, u"promissoria.rav"_s);
        // The layout is read again on each call, so parameter changes made after construction are
        // used.
        return *LayoutEngine(layout, parameters, links).run();
    }

    Dataset notes;
    Dataset logo;
    DataLinks links;
    ReportParameters parameters;
};

// An unreadable file gives empty bytes, so a comparison then fails instead of the test throwing.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(PdfRenderer, WritesTextPagesAndBarCodesThatReadBack) {
    const TempFolder folder;
    const Fixture fixture;
    const QString path = folder.file(u"notes.pdf"_s);
    PdfRenderer().write(fixture.render(), path);

    const auto pdf = loadPdf(path);
    ASSERT_TRUE(pdf);
    // The strings cover the header title, accents and the euro sign in Courier, the resolved page
    // count, and the 60 mm justified box wrapping between "pagáveis" and "em".
    ASSERT_EQ(pdf->numPages(), 2);
    const QString first = pageText(*pdf, 0);
    for (const QString& expected : {u"Promissória"_s, u"Nº 0001-A – valor R$ 1.234,56 €"_s,
                                    u"Página 1 de 2"_s, u"pagáveis\nem São Paulo"_s}) {
        EXPECT_TRUE(first.contains(expected))
            << expected.toStdString() << " in " << first.toStdString();
    }
    // The bar code's human-readable text under its bars.
    EXPECT_EQ(first.count(u"0001-A"_s), 2);
    EXPECT_TRUE(pageText(*pdf, 1).contains(u"Página 2 de 2"_s));
    // A4 is 210 x 297 mm, which is 595.28 x 841.89 pt, and toSize rounds that to 595 x 842.
    EXPECT_EQ(pdf->page(0)->pageSizeF().toSize(), QSize(595, 842));
}

// Courier comes from the explicit font, Helvetica is the default, Helvetica-Oblique comes from the
// italic footer and Times-Bold from the bold title. None of them may be embedded.
TEST(PdfRenderer, FontsAreBase14AndNotEmbeddedAndTheInfoNamesTheEngine) {
    const TempFolder folder;
    const QString path = folder.file(u"notes.pdf"_s);
    PdfRenderer().write(Fixture().render(), path);
    const auto pdf = loadPdf(path);
    ASSERT_TRUE(pdf);
    QStringList names;
    for (const Poppler::FontInfo& font : pdf->fonts()) {
        EXPECT_FALSE(font.isEmbedded()) << font.name().toStdString();
        names.append(font.name());
    }
    names.sort();
    EXPECT_EQ(names,
              (QStringList{u"Courier"_s, u"Helvetica"_s, u"Helvetica-Oblique"_s, u"Times-Bold"_s}));
    EXPECT_EQ(pdf->info(u"Creator"_s), u"Vuzuveva Report Engine"_s);
    EXPECT_EQ(pdf->info(u"Producer"_s), u"Vuzuveva Report Engine"_s);
    for (const QString& key : {u"Title"_s, u"Author"_s, u"Subject"_s, u"Keywords"_s}) {
        EXPECT_TRUE(pdf->info(key).isEmpty()) << key.toStdString();
    }
}

// The same renderer writes twice, and setCompression only affects writes made after it.
TEST(PdfRenderer, CompressionIsASettingAndALogoIsStoredOnce) {
    const TempFolder folder;
    const PagedReport report = Fixture().render();
    PdfRenderer renderer;
    renderer.write(report, folder.file(u"plain.pdf"_s));
    renderer.setCompression(true);
    renderer.write(report, folder.file(u"packed.pdf"_s));

    const QByteArray plain = fileBytes(folder.file(u"plain.pdf"_s));
    const QByteArray packed = fileBytes(folder.file(u"packed.pdf"_s));
    EXPECT_FALSE(plain.contains("FlateDecode"));
    // Without compression, the text operators' literal strings appear in the file as written, so
    // "(Promiss" can be found. Once the streams are deflated, it cannot.
    EXPECT_TRUE(plain.contains("(Promiss")); // the page streams are readable as written
    EXPECT_FALSE(packed.contains("(Promiss"));
    EXPECT_TRUE(packed.contains("FlateDecode"));
    EXPECT_LT(packed.size(), plain.size());
    // The logo on both pages is one JPEG image object.
    EXPECT_EQ(plain.count("/DCTDecode"), 1);
    ASSERT_TRUE(loadPdf(folder.file(u"packed.pdf"_s)));
    EXPECT_EQ(loadPdf(folder.file(u"packed.pdf"_s))->numPages(), 2);
}

// For each case, a new logo row carrying the case's bytes is appended. Readable formats give
// exactly one ImageOp on the first page. Garbage and empty bytes give none, without an error.
TEST(PdfRenderer, PicturesOfEveryReadableFormatAndNoneForGarbage) {
    struct Case {
        QByteArray bytes;
        bool drawn;
    };
    const Case cases[] = {{pictureBytes("BMP"), true},
                          {pictureBytes("JPEG"), true},
                          {pictureBytes("PNG"), true},
                          {QByteArray("not a picture"), false},
                          {QByteArray(), false}};
    for (const Case& c : cases) {
        Fixture fixture;
        fixture.logo.empty();
        fixture.logo.append();
        fixture.logo.setBlob(u"logo_empresa"_s, c.bytes);
        fixture.logo.post();
        const PagedReport report = fixture.render();
        int images = 0;
        for (const PageOp& op : report.pages[0].ops) {
            if (const auto* image = std::get_if<ImageOp>(&op)) {
                ++images;
                // 40 x 20 pixels fitted into 40 x 15 mm keeps 2:1, centred vertically.
                EXPECT_NEAR(image->box.width, 30, 1e-9);
                EXPECT_NEAR(image->box.height, 15, 1e-9);
                EXPECT_NEAR(image->box.x, 10 + 5, 1e-9);
            }
        }
        EXPECT_EQ(images, c.drawn ? 1 : 0) << c.bytes.left(8).toHex().toStdString();
    }
}

// The 12 digits 789100000001 get their check digit from weights 1 and 3: 7 + 24 + 9 + 3 + 3 = 46,
// so the digit is (10 - 6) % 10 = 4. The full code 7891000000014 is captioned in groups of 1, 6
// and 6, and each bar is a RectOp.
TEST(PdfRenderer, BarCodeValuesTheSymbologyRejectsFailAndEan13GetsItsCheckDigit) {
    Fixture fixture;
    const char* ean = R"(<report><title height="30">
        <barcode x="0" y="0" width="60" height="20" type="ean13">${codigo}</barcode>
      </title></report>)";
    fixture.parameters.set(u"codigo"_s, u"789100000001"_s);
    const PagedReport report = fixture.render(ean);
    QStringList captions;
    int bars = 0;
    for (const PageOp& op : report.pages[0].ops) {
        if (const auto* text = std::get_if<TextOp>(&op)) {
            captions.append(text->text);
        } else if (std::holds_alternative<RectOp>(op)) {
            ++bars;
        }
    }
    EXPECT_EQ(captions, (QStringList{u"7"_s, u"891000"_s, u"000014"_s}));
    EXPECT_GT(bars, 20);

    // Letters are refused with an Error that quotes the value.
    fixture.parameters.set(u"codigo"_s, u"78910000ABCD"_s);
    try {
        fixture.render(ean);
        ADD_FAILURE() << "letters drawn as an EAN-13";
    } catch (const Error& error) {
        EXPECT_EQ(error.text(), u"Não foi possível gerar o código de barras \"78910000ABCD\": o "
                                u"código tem caracteres que este tipo de código de barras não "
                                u"aceita."_s);
    }
    fixture.parameters.set(u"codigo"_s, QString()); // empty: nothing drawn, no error
    EXPECT_TRUE(fixture.render(ean).pages[0].ops.empty());
}

// A justified line before a word too long for the box would need blanks wider than a PDF
// allows; the document is still written.
TEST(PdfRenderer, AJustifiedLineBeforeAnOverlongWordIsWritten) {
    const TempFolder folder;
    Fixture fixture;
    // The 120-character word is wider than the 190 mm box, so "a b" becomes a justified line on
    // its own whose blanks would have to span the whole width.
    fixture.parameters.set(u"texto"_s, u"a b "_s + QString(120, u'c'));
    const char* justified = R"(<report><title height="30">
        <text x="0" y="0" width="190" height="30" align="justify">${texto}</text>
      </title></report>)";
    const QString path = folder.file(u"justified.pdf"_s);
    PdfRenderer().write(fixture.render(justified), path);
    const auto pdf = loadPdf(path);
    ASSERT_TRUE(pdf);
    // Widened blanks read back as a run of blanks.
    const QStringList lines = pageText(*pdf, 0).split(u'\n');
    ASSERT_GE(lines.size(), 2);
    // simplified collapses the run of blanks that the widened gaps read back as.
    EXPECT_EQ(lines[0].simplified(), u"a b"_s);
    EXPECT_TRUE(lines[1].startsWith(u"cccc"_s));
}

TEST(PdfRenderer, AFolderThatDoesNotExistIsAClearErrorAndWritesNothing) {
    const TempFolder folder;
    // The nfe and pdf subfolders do not exist. The Error must name the path and carry the system's
    // not-found reason, and no file may be created.
    const QString path = folder.file(u"nfe/pdf/x-CC-e.pdf"_s);
    try {
        PdfRenderer().write(Fixture().render(), path);
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_TRUE(error.text().contains(path)) << error.text().toStdString();
        EXPECT_TRUE(error.text().contains(u"Arquivo ou pasta não encontrado"_s))
            << error.text().toStdString();
    }
    EXPECT_FALSE(QFile::exists(path));
}

TEST(PdfRenderer, MorePagesThanOnePageListHoldsAreWritten) {
    // Past the 32,767 entries that some readers take in one array.
    PagedReport report;
    // Only the first and last pages get text; the pages in between are written empty.
    constexpr int count = 33000;
    report.pages.resize(count);
    for (int n : {0, count - 1}) {
        TextOp text;
        text.x = 10;
        text.baseline = 20;
        text.text = u"page %1"_s.arg(n + 1);
        // The pages vector is indexed by std::size_t, hence the cast from int.
        report.pages[static_cast<std::size_t>(n)].ops.emplace_back(text);
    }
    const TempFolder folder;
    const QString path = folder.file(u"many.pdf"_s);
    PdfRenderer().write(report, path);
    const auto pdf = loadPdf(path);
    ASSERT_TRUE(pdf);
    EXPECT_EQ(pdf->numPages(), count);
    EXPECT_TRUE(pageText(*pdf, count - 1).contains(u"page 33000"_s));
}

TEST(PdfRenderer, AFaultWhileDrawingIsAnErrorAndLeavesTheOldFile) {
    TextOp unsized;
    unsized.font.sizePt = 0; // no PDF font has it
    unsized.text = u"x"_s;
    ImageOp garbage; // the writer takes JPEG files only
    garbage.box = {10, 10, 20, 20};
    // These bytes are not JPEG, which the writer refuses when placing the image.
    garbage.image = std::make_shared<const PdfImage>(PdfImage{"not a jpeg", 4, 4});
    const struct {
        PageOp op;
        QString message;
    } cases[] = {
        {unsized, u"Não foi possível desenhar uma página do PDF: o tamanho de fonte 0 pt"_s},
        {garbage, u"Não foi possível colocar uma imagem no PDF: ela não é um arquivo JPEG"_s}};
    for (const auto& c : cases) {
        PagedReport report;
        report.pages.resize(1);
        report.pages[0].ops.push_back(c.op);
        const TempFolder folder;
        // Each case starts with a fresh folder that already holds "old.pdf" containing "old".
        const QString path = folder.write(u"old.pdf"_s, "old");
        try {
            PdfRenderer().write(report, path);
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_TRUE(error.text().startsWith(c.message)) << error.text().toStdString();
        }
        // After the fault, the old content is still there. The folder listing, hidden files
        // included, must show only old.pdf, so no partial or temporary output may remain.
        EXPECT_EQ(fileBytes(path), QByteArray("old"));
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{u"old.pdf"_s});
    }
}
