/*
 * Tests the promotion reader lerPromocao. Each test writes the promotion file with CR LF line ends
 * and calls the reader. It then checks the logo and promotion-type globals and the rows of the
 * promotion dataset. The record helper flattens one row into a fixed column order, so a whole row
 * is compared in one expectation. The second test shows that the quantity is validated first: a
 * bad value throws before the type or logo is set, while zero or a negative count gives no
 * records.
 */
#include "job_fixture.h"

#include "documents/document_parameters.h"
#include "documents/promotion_job.h"
#include "platform/system/error.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

const QString input = u"dados/promocao.ini"_s;

// Column order used by record; every expected list below follows it, so reordering this list means
// reordering each expectation.
const QStringList fields = {u"codigo"_s, u"descricao"_s, u"preco_ant"_s, u"preco_atu"_s, u"un"_s,
                            u"prazo"_s,  u"desconto"_s,  u"qtd_parc"_s,  u"valor_parc"_s};

// Reads each field of the row by name in the order of fields, giving a list that compares a whole
// row at once.
QStringList record(const Dataset& dataset, int row) {
    QStringList values;
    for (const QString& field : fields) {
        values.append(dataset.text(row, field));
    }
    return values;
}

} // namespace

using PromotionReader = JobFixture;

TEST_F(PromotionReader, BuildsOneRecordPerProductWithThePricePrefixesAndDiscount) {
    writeFile(input, u"[QUANTIDADE]\r\nquantidade=5\r\n[LOGO]\r\nlogo_empresa=.\\logo.bmp\r\n"
                     u"[PARAMETROS]\r\ntipo=m\r\n"
                     u"[PRODUTO1]\r\ncodigo=1\r\ndescricao=Arroz\r\npreco_ant=24,90\r\n"
                     u"preco_atu=19,90\r\nun=UN\r\ndesconto=20\r\n"
                     u"[PRODUTO2]\r\ncodigo=2\r\ndescricao=Geladeira\r\npreco_ant=3.999,00\r\n"
                     u"preco_atu=3.499,00\r\nun=UNIDADE\r\nprazo=30 dias\r\nqtd_parc=10\r\n"
                     u"valor_parc=349,90\r\n"
                     u"[PRODUTO4]\r\ncodigo=4\r\nqtd_parc=3\r\n"
                     // The stored qtd_parc decides: cut to 20 characters it is blank. The prefixes
                     // go before the value as read, blanks included.
                     u"[PRODUTO5]\r\npreco_ant=9,99\r\nqtd_parc=\"                    3\"\r\n"
                     u"desconto=\" 5\"\r\n"_s);
    dm().cds_promocao.append(); // an earlier fill does not survive
    dm().cds_promocao.post();

    lerPromocao();

    EXPECT_EQ(logoEmpresa, u".\\logo.bmp"_s);
    EXPECT_EQ(tipoPromocao, u"m"_s);
    const Dataset& products = dm().cds_promocao;
    // Five records because quantidade=5: PRODUTO3 has no section yet still counts.
    ASSERT_EQ(products.recordCount(), 5);
    // Row 0 has no qtd_parc, so the old price gets 'De: R$ ' and the discount becomes 'Desc.:
    // 20%'.
    EXPECT_EQ(record(products, 0), (QStringList{u"1"_s, u"Arroz"_s, u"De: R$ 24,90"_s, u"19,90"_s,
                                                u"UN"_s, u""_s, u"Desc.: 20%"_s, u""_s, u""_s}));
    // Row 1 has qtd_parc=10, so neither prefix is added; un is cut to its field width, UNIDADE
    // becoming UN.
    EXPECT_EQ(record(products, 1),
              (QStringList{u"2"_s, u"Geladeira"_s, u"3.999,00"_s, u"3.499,00"_s, u"UN"_s,
                           u"30 dias"_s, u""_s, u"10"_s, u"349,90"_s}));
    // A product without a section is a record all the same, every field empty.
    EXPECT_EQ(record(products, 2), QStringList(fields.size(), QString()));
    // PRODUTO4 has qtd_parc, so its empty prices get no prefixes; keys absent from the section
    // read as empty.
    EXPECT_EQ(record(products, 3),
              (QStringList{u"4"_s, u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"3"_s, u""_s}));
    // The quoted values keep their blanks: 21 characters of qtd_parc are cut to 20 spaces, which
    // counts as blank, and ' 5' gives 'Desc.:  5%' with two spaces.
    EXPECT_EQ(record(products, 4), (QStringList{u""_s, u""_s, u"De: R$ 9,99"_s, u""_s, u""_s, u""_s,
                                                u"Desc.:  5%"_s, QString(20, u' '), u""_s}));
}

TEST_F(PromotionReader, TheQuantityMustBeAWholeNumberBeforeAnythingElseIsRead) {
    // Empty, letters, a trailing letter, a decimal and a value beyond the int range all fail the
    // whole-number check.
    for (const QString& quantity : {u""_s, u"abc"_s, u"3a"_s, u"2.5"_s, u"99999999999"_s}) {
        SCOPED_TRACE(quantity.toStdString());
        writeFile(input, u"[QUANTIDADE]\r\nquantidade="_s + quantity +
                             u"\r\n[PARAMETROS]\r\ntipo=P\r\n[LOGO]\r\nlogo_empresa=x.bmp\r\n"_s);
        EXPECT_THROW(lerPromocao(), Error);
        // Type and logo stay empty because the quantity is checked before either is read.
        EXPECT_EQ(tipoPromocao, QString());
        EXPECT_EQ(logoEmpresa, QString());
    }
    // A leading plus sign is accepted; zero and negatives give no records rather than an error.
    for (const auto& [quantity, records] :
         {std::pair{u"0"_s, 0}, std::pair{u"-2"_s, 0}, std::pair{u"+2"_s, 2}}) {
        SCOPED_TRACE(quantity.toStdString());
        writeFile(input, u"[QUANTIDADE]\r\nquantidade="_s + quantity + u"\r\n"_s);
        lerPromocao();
        EXPECT_EQ(dm().cds_promocao.recordCount(), records);
    }
    // The reader leaves its input file in place.
    EXPECT_TRUE(QFile::exists(file(input)));
}
