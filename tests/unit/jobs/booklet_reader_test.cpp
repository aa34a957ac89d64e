/*
 * Checks lerCarne against INI input written into the fixture's temp folder. The company section's
 * values become upper-case parameters of rvp_carne. The logo section fills cds_logo and
 * logoEmpresa. Numbered Carne sections become cds_carne records until a number is missing. Each
 * case also checks that the input file is gone afterwards, including when reading throws.
 */
#include "job_fixture.h"

#include "documents/booklet_job.h"
#include "documents/document_parameters.h"
#include "platform/system/error.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

const QString input = u"dados/carne.ini"_s;

// The number goes into the section name, parcela and the month of vencimento: 2 gives "[Carne2]",
// "parcela=2" and "vencimento=10/02/2025". Lines end in CR LF, which writeFile keeps.
QString instalment(int number, const QString& name = u"Ana"_s) {
    return u"[Carne%1]\r\ncod_cli=C7\r\nnome_cli=%2\r\nparcela=%1\r\nn_parcela=4\r\n"
           u"vencimento=10/0%1/2025\r\nvalor=R$ 50,00\r\njuros=1% ao mês\r\nmulta=2%\r\n"_s
               .arg(number)
               .arg(name);
}

} // namespace

using BookletReader = JobFixture;

TEST_F(BookletReader, ReadsTheCompanyTheLogoAndTheInstalmentsUpToTheFirstGap) {
    writePicture(u"img/logo.bmp"_s, "BMP");
    // Sections 1, 2 and 4 but no 3, so reading stops after two records. The logo path uses
    // backslashes and an upper-case folder name, while the picture lies at img/logo.bmp.
    writeFile(input, u"[empresa]\r\nEMPRESA=Padaria São João\r\nendereco=rua das flores, 10\r\n"
                     u"cidade=São paulo\r\ncep=01000-000\r\n[LOGO]\r\n"
                     u"logo_empresa=.\\IMG\\logo.bmp\r\n"_s +
                         instalment(1) + instalment(2, QString(60, u'N')) + instalment(4));
    // With this record already posted, the count of 2 below shows that reading replaces earlier
    // records rather than appending to them.
    dm().cds_carne.append(); // an earlier fill does not survive
    dm().cds_carne.post();

    lerCarne();

    const ReportParameters& parameters = dm().rvp_carne->parameters();
    // Every letter in capitals, accented ones included.
    EXPECT_EQ(parameters.value(u"empresa"_s), u"PADARIA SÃO JOÃO"_s);
    EXPECT_EQ(parameters.value(u"endereco"_s), u"RUA DAS FLORES, 10"_s);
    EXPECT_EQ(parameters.value(u"cidade"_s), u"SÃO PAULO"_s);
    EXPECT_EQ(parameters.value(u"cep"_s), u"01000-000"_s);
    // The path is kept as written, backslashes and letter case unchanged.
    EXPECT_EQ(logoEmpresa, u".\\IMG\\logo.bmp"_s);
    ASSERT_EQ(dm().cds_logo.recordCount(), 1);
    // "BM" opens every BMP file, so the stored blob is the bitmap.
    EXPECT_TRUE(dm().cds_logo.bytes(0, u"logo_empresa"_s).startsWith("BM"));

    const Dataset& instalments = dm().cds_carne;
    ASSERT_EQ(instalments.recordCount(), 2);
    const std::pair<const char16_t*, const char16_t*> first[] = {
        {u"cod_cli", u"C7"},
        {u"nome_cli", u"Ana"},
        {u"parcela", u"1"},
        {u"n_parcela", u"4"},
        {u"vencimento", u"10/01/2025"},
        {u"valor", u"R$ 50,00"},
        {u"juros", u"1% ao mês"},
        {u"multa", u"2%"},
    };
    for (const auto& [field, value] : first) {
        EXPECT_EQ(instalments.text(0, QString::fromUtf16(field)), QString::fromUtf16(value));
    }
    // The 60-character name given to instalment 2 comes back as 50, so nome_cli is cut to 50
    // characters.
    EXPECT_EQ(instalments.text(1, u"nome_cli"_s), QString(50, u'N'));
    EXPECT_FALSE(QFile::exists(file(input)));
}

TEST_F(BookletReader, WithoutCompanyOrLogoSectionsNeitherIsTouched) {
    // The EMPRESA and LOGO sections exist but hold no keys; Carne2 has a key but follows a keyless
    // Carne1.
    writeFile(input, u"[Carne1]\r\n[Carne2]\r\nnome_cli=Ana\r\n[EMPRESA]\r\n[LOGO]\r\n"_s);
    lerCarne();
    for (const QString& name : {u"empresa"_s, u"endereco"_s, u"cidade"_s, u"cep"_s}) {
        EXPECT_FALSE(dm().rvp_carne->parameters().contains(name)) << name.toStdString();
    }
    // An empty LOGO section adds no logo record.
    EXPECT_EQ(dm().cds_logo.recordCount(), 0);
    // A Carne1 without keys is no section: the list ends before it.
    EXPECT_EQ(dm().cds_carne.recordCount(), 0);
    EXPECT_FALSE(QFile::exists(file(input)));
}

TEST_F(BookletReader, AReadingErrorStillConsumesTheFile) {
    // Text hidden behind a NUL byte is refused rather than silently dropped.
    writeBytes(input, QByteArray("[Carne1]\r\nnome_cli=Ana\0Maria\r\n", 30));
    // The NUL byte makes the read throw Error instead of returning a shortened value.
    EXPECT_THROW(lerCarne(), Error);
    // The input is deleted even though the read failed.
    EXPECT_FALSE(QFile::exists(file(input)));
}
