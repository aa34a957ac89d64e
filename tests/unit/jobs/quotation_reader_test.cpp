/*
 * Tests the quotation reader lerOrcamento and the helpers that turn its results into report
 * parameters and a layout file name. The fixture resets the quotation options, the item count and
 * the e-mail settings before each test. It writes the quotation file with CR LF line ends and
 * collects quotationReportParameters into a map by name. The tests check where each section lands:
 * the document parameters, options, item dataset, logo and e-mail settings. They also check that
 * an invalid item count stops reading partway. The last test checks quotationLayoutFile on its
 * own, without the fixture.
 */
#include "job_fixture.h"

#include "documents/document_parameters.h"
#include "documents/quotation_job.h"
#include "platform/system/error.h"
#include "routines/email_settings.h"

#include <map>

using namespace Qt::StringLiterals;

namespace {

const QString input = u"dados/orcam.ini"_s;

class QuotationReader : public JobFixture {
protected:
    // quantidadeItens starts at -99 so a test can see whether the reader wrote it; the options and
    // e-mail settings start empty for the same reason.
    void SetUp() override {
        JobFixture::SetUp();
        opcoesOrcamento = {};
        quantidadeItens = -99;
        configEmail = {};
    }

    // Writes the quotation file with CR LF line ends (`text` uses '\n').
    void writeQuotation(QString text) const {
        text.replace(u"\n"_s, u"\r\n"_s);
        writeFile(input, text);
    }

    // A repeated name would overwrite the earlier value here; the order test reads the list
    // directly instead.
    std::map<QString, QString> parameters() const {
        std::map<QString, QString> byName;
        for (const auto& [name, value] :
             quotationReportParameters(parametrosDocumento, opcoesOrcamento)) {
            byName[name] = value;
        }
        return byName;
    }
};

// Every section is filled. Some values are longer than their dataset fields, to show truncation;
// the customer cep is set, to show it is ignored; and some options are quoted with blanks.
const QString fullQuotation =
    u"[EMITENTE]\nnome=Comercial Boa Vista Ltda\ncnpj=12.345.678/0001-90\nie=244.123\n"
    u"endereco=Av. Glicério, 1200\nbairro=Centro\ncidade=Campinas\ncep=13012-100\nuf=SP\n"
    u"site=www.boavista.test\nemail=vendas@boavista.test\ntel1=(19) 3232-4500\n"
    u"tel2=(19) 99876-5432\n"
    u"[CLIENTE]\nnome=Irmãos Araújo\ncnpj=98.765\nie=407.987\nendereco=Rua Barão, 455\n"
    u"bairro=Vila Industrial\ncidade=Jundiaí\ncep=99999-999\nuf=SP\n"
    u"[QUANTIDADE]\nitens=2\n"
    u"[PARAMETROS]\nusa_ref=\" S \"\nusa_marca=S\nusa_desc_unit=S\nusa_prazo=S\nusa_condicao=s\n"
    u"usa_forma=N\ntipo_imp=\" E \"\ntitulo_marca=Fabricante\ntitulo_ref=\n"
    u"[PRODUTO1]\ncodigo=7891234\nquantidade=10\nunidade=SC\ndescricao=Cimento CP II 50 kg\n"
    u"marca=Votoraço\nreferencia=CP2E32\np_unit=36,90\nliq_unit=35,00\ndesc_unit=1,90\n"
    u"subtotal=350,00\n"
    u"[PRODUTO2]\ncodigo=1002\nquantidade=1.500\nunidade=UNIDADE\n"
    u"descricao=Tijolo cerâmico 8 furos\nmarca=Cerâmica Sol Nascente\nreferencia=TJ819\n"
    u"p_unit=0,89\nliq_unit=1234567890123456789\ndesc_unit=0,04\nsubtotal=1.275,00\n"
    u"[FINAL]\nnum_dav=000123\nnum_ecf=001\ndata=14/03/2025\nvalidade=29/03/2025\n"
    u"entrega=5 dias\npagamento=30/60/90\nforma=Boleto\nvendedor=Márcia\nsubtotal=1.900,00\n"
    u"desconto=100,00\ntotal=1.800,00\nobs=Frete grátis\n"
    u"[LOGO]\nlogo_empresa=.\\imagens\\logo.jpg\n"
    u"[NOME_ARQ]\nnome_arq=ORC000123\n"
    u"[EMAIL]\nemailFrom=loja@boavista.test\nemailSenha=s3nh4\nemailPorta=587\n"
    u"emailSmtp=smtp.boavista.test\nemailTo=compras@araujo.test\nemailCC=copia@araujo.test\n"
    u"emailBCC=oculta@araujo.test\nemailTitulo=Orçamento 123\nemailMsg=Prezados,|segue.|Att.\n"
    u"emailSSL=S\nconfirmaLeitura=s\n"_s;

} // namespace

TEST_F(QuotationReader, ReadsEverySectionIntoItsPlace) {
    writeQuotation(fullQuotation);
    lerOrcamento();

    const DocumentParameters& p = parametrosDocumento;
    EXPECT_EQ(p.nome_emitente, u"Comercial Boa Vista Ltda"_s);
    EXPECT_EQ(p.cep_emitente, u"13012-100"_s);
    EXPECT_EQ(p.tel2_emitente, u"(19) 99876-5432"_s);
    EXPECT_EQ(p.nome_destinatario, u"Irmãos Araújo"_s);
    EXPECT_EQ(p.cidade_destinatario, u"Jundiaí"_s);
    EXPECT_EQ(p.cep_destinatario, QString()); // the customer's cep is not read
    EXPECT_EQ(p.num_dav, u"000123"_s);
    EXPECT_EQ(p.obs, u"Frete grátis"_s);
    EXPECT_EQ(quantidadeItens, 2);
    // Options are kept as read, blanks included.
    EXPECT_EQ(opcoesOrcamento.usa_ref, u" S "_s);
    EXPECT_EQ(opcoesOrcamento.tipo_imp, u" E "_s);
    EXPECT_EQ(opcoesOrcamento.titulo_marca, u"Fabricante"_s);
    EXPECT_EQ(logoEmpresa, u".\\imagens\\logo.jpg"_s);
    EXPECT_EQ(configEmail.nomeArquivo, u"ORC000123"_s);

    const Dataset& items = dm().cds_orcamento;
    ASSERT_EQ(items.recordCount(), 2);
    // The first item fits every field, so each value comes back whole.
    const std::pair<const char16_t*, const char16_t*> first[] = {
        {u"codigo", u"7891234"}, {u"quantidade", u"10"},
        {u"unidade", u"SC"},     {u"descricao", u"Cimento CP II 50 kg"},
        {u"marca", u"Votoraço"}, {u"referencia", u"CP2E32"},
        {u"p_unit", u"36,90"},   {u"liq_unit", u"35,00"},
        {u"desc_unit", u"1,90"}, {u"subtotal", u"350,00"},
    };
    for (const auto& [field, value] : first) {
        EXPECT_EQ(items.text(0, QString::fromUtf16(field)), QString::fromUtf16(value));
    }
    // Values longer than their fields keep the field's width.
    EXPECT_EQ(items.text(1, u"unidade"_s), u"UNI"_s);
    // 'Cerâmica Sol Nascente' is cut to 11 characters, the accented letter counting as one.
    EXPECT_EQ(items.text(1, u"marca"_s), u"Cerâmica So"_s);
    // The 19-digit value is cut to its first 15 characters.
    EXPECT_EQ(items.text(1, u"liq_unit"_s), u"123456789012345"_s);

    // The e-mail settings: the body's bars become carriage returns; copies, blind copies
    // and the SSL text are not read from this file.
    const EmailSettings& c = configEmail;
    EXPECT_EQ(c.emailFrom, u"loja@boavista.test"_s);
    EXPECT_EQ(c.emailSenha, u"s3nh4"_s);
    EXPECT_EQ(c.emailPorta, u"587"_s);
    EXPECT_EQ(c.emailSmtp, u"smtp.boavista.test"_s);
    EXPECT_EQ(c.emailTo, u"compras@araujo.test"_s);
    EXPECT_EQ(c.emailTitulo, u"Orçamento 123"_s);
    EXPECT_EQ(c.emailMsg, u"Prezados,\rsegue.\rAtt."_s);
    // confirmaLeitura keeps its lower-case value as written.
    EXPECT_EQ(c.confirmaLeitura, u"s"_s);
    EXPECT_EQ(c.emailCC, QString());
    EXPECT_EQ(c.emailBCC, QString());
    EXPECT_EQ(c.emailSSL, QString());
}

TEST_F(QuotationReader, AnItemCountThatIsNoWholeNumberStopsTheReading) {
    // Each case puts a different QUANTIDADE section between EMITENTE and the later sections; the
    // message quotes the text that failed, empty when the key is missing.
    const struct {
        const char* name;
        QString section;
        QString message;
    } cases[] = {
        {"missing key", u"[QUANTIDADE]\nnada=1\n"_s, u"'' is not a valid integer value"_s},
        {"empty", u"[QUANTIDADE]\nitens=\n"_s, u"'' is not a valid integer value"_s},
        {"letters", u"[QUANTIDADE]\nitens=x\n"_s, u"'x' is not a valid integer value"_s},
        {"decimal", u"[QUANTIDADE]\nitens=2,5\n"_s, u"'2,5' is not a valid integer value"_s},
        {"beyond an int", u"[QUANTIDADE]\nitens=2147483648\n"_s,
         u"'2147483648' is not a valid integer value"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset on each pass, so the empty tipo_imp check reflects only this case's read.
        opcoesOrcamento = {};
        writeQuotation(
            u"[EMITENTE]\nnome=Loja\n"_s + c.section +
            u"[PARAMETROS]\ntipo_imp=I\n[PRODUTO1]\ncodigo=1\n[NOME_ARQ]\nnome_arq=x\n"_s);
        try {
            lerOrcamento();
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            // The message text is checked, not just the error type.
            EXPECT_EQ(error.text(), c.message);
        }
        // What comes before the count is read, nothing after it.
        EXPECT_EQ(parametrosDocumento.nome_emitente, u"Loja"_s);
        EXPECT_EQ(opcoesOrcamento.tipo_imp, QString());
        EXPECT_EQ(dm().cds_orcamento.recordCount(), 0);
        EXPECT_EQ(configEmail.nomeArquivo, QString());
    }
}

TEST_F(QuotationReader, EveryItemNumberGivesARecordAndNoItemLeavesTheDatasetAlone) {
    // Two items with only PRODUTO1 and PRODUTO3 written: the second record is empty and
    // PRODUTO3 is not read.
    writeQuotation(u"[QUANTIDADE]\nitens=2\n[PRODUTO1]\ndescricao=Primeiro\n"
                   u"[PRODUTO3]\ndescricao=Terceiro\n"_s);
    lerOrcamento();
    const Dataset& items = dm().cds_orcamento;
    ASSERT_EQ(items.recordCount(), 2);
    EXPECT_EQ(items.text(0, u"descricao"_s), u"Primeiro"_s);
    // Every field of the second record must be empty, not only descricao.
    for (const auto& field : items.fields()) {
        EXPECT_EQ(items.text(1, field.name), QString()) << field.name.toStdString();
    }

    // A later read with 0 or a negative count neither empties nor fills the dataset.
    for (const QString& count : {u"0"_s, u"-3"_s}) {
        writeQuotation(u"[QUANTIDADE]\nitens="_s + count + u"\n[PRODUTO1]\ndescricao=Outro\n"_s);
        lerOrcamento();
        // The count itself is still stored, negatives included.
        EXPECT_EQ(quantidadeItens, count.toInt());
        // The two records from the first read remain: a count below one neither clears nor
        // appends.
        EXPECT_EQ(items.recordCount(), 2);
        EXPECT_EQ(items.text(0, u"descricao"_s), u"Primeiro"_s);
    }
}

TEST_F(QuotationReader, BrandAndReferenceAreReadOnlyForAnExactS) {
    // The check ignores the quotes and surrounding blanks but is case-sensitive: ' S ' reads brand
    // and reference, 's' does not.
    const struct {
        QString option;
        bool read;
    } cases[] = {{u"S"_s, true},  {u"\" S \""_s, true}, {u"s"_s, false},
                 {u"X"_s, false}, {u"N"_s, false},      {QString(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option.toStdString());
        writeQuotation(u"[QUANTIDADE]\nitens=1\n[PARAMETROS]\nusa_marca="_s + c.option +
                       u"\nusa_ref="_s + c.option +
                       u"\n[PRODUTO1]\nmarca=Gerdau\nreferencia=CA50\ndesc_unit=1,00\n"_s);
        lerOrcamento();
        const Dataset& items = dm().cds_orcamento;
        ASSERT_EQ(items.recordCount(), 1);
        EXPECT_EQ(items.text(0, u"marca"_s), c.read ? u"Gerdau"_s : QString());
        EXPECT_EQ(items.text(0, u"referencia"_s), c.read ? u"CA50"_s : QString());
        // desc_unit is read whatever the brand and reference options hold.
        EXPECT_EQ(items.text(0, u"desc_unit"_s), u"1,00"_s);
    }
}

TEST_F(QuotationReader, ParametersJoinTheEmitterPartsWhateverTheyHold) {
    writeQuotation(fullQuotation);
    lerOrcamento();
    std::vector<QString> names;
    for (const auto& parameter : quotationReportParameters(parametrosDocumento, opcoesOrcamento)) {
        names.push_back(parameter.first);
    }
    // Emitter first, then customer, then the closing values, then the column titles, in this fixed
    // order.
    const std::vector<QString> expectedOrder = {
        u"emitenteNome"_s,   u"emitenteCnpj"_s, u"emitenteIe"_s,       u"emitenteEndereco"_s,
        u"emitenteCidade"_s, u"emitenteSite"_s, u"emitenteTelefone"_s, u"clienteNome"_s,
        u"clienteCnpj"_s,    u"clienteIe"_s,    u"clienteEndereco"_s,  u"clienteBairro"_s,
        u"clienteCidade"_s,  u"clienteUf"_s,    u"numDav"_s,           u"numEcf"_s,
        u"data"_s,           u"validade"_s,     u"entrega"_s,          u"pagamento"_s,
        u"forma"_s,          u"vendedor"_s,     u"subtotal"_s,         u"desconto"_s,
        u"total"_s,          u"obs"_s,          u"tmarca"_s,           u"treferencia"_s,
        u"tdesconto"_s,      u"tunit_liq"_s,    u"tprazo"_s,           u"tcondicao"_s,
        u"tforma"_s};
    EXPECT_EQ(names, expectedOrder);

    auto byName = parameters();
    // Address and district are joined by ', '. City and uf are joined by ', ', then three spaces
    // come before the cep. Site and e-mail are joined by two spaces, and so are the two phones.
    EXPECT_EQ(byName[u"emitenteEndereco"_s], u"Av. Glicério, 1200, Centro"_s);
    EXPECT_EQ(byName[u"emitenteCidade"_s], u"Campinas, SP   13012-100"_s);
    EXPECT_EQ(byName[u"emitenteSite"_s], u"www.boavista.test  vendas@boavista.test"_s);
    EXPECT_EQ(byName[u"emitenteTelefone"_s], u"(19) 3232-4500  (19) 99876-5432"_s);
    // The customer city is passed alone, without uf or cep.
    EXPECT_EQ(byName[u"clienteCidade"_s], u"Jundiaí"_s);
    EXPECT_EQ(byName[u"numDav"_s], u"000123"_s);
    EXPECT_EQ(byName[u"total"_s], u"1.800,00"_s);

    // Only address and e-mail are set, and the count of 0 lets the read finish; the separators
    // stay even though the other parts are empty.
    writeQuotation(u"[EMITENTE]\nendereco=Rua A\nemail=a@b.test\n[QUANTIDADE]\nitens=0\n"_s);
    lerOrcamento();
    byName = parameters();
    EXPECT_EQ(byName[u"emitenteEndereco"_s], u"Rua A, "_s);
    // ', ' plus three spaces, with city, uf and cep all empty.
    EXPECT_EQ(byName[u"emitenteCidade"_s], u",    "_s);
    EXPECT_EQ(byName[u"emitenteSite"_s], u"  a@b.test"_s);
    EXPECT_EQ(byName[u"emitenteTelefone"_s], u"  "_s);
}

TEST_F(QuotationReader, TitlesShowUnlessTheirOptionIsNOrEmpty) {
    const struct {
        QString option;
        QString customTitle;
        QString brand;     // tmarca
        QString reference; // treferencia
        QString discount;  // tdesconto, tunit_liq
        QString delivery;  // tprazo, tcondicao, tforma
    } cases[] = {
        {u"S"_s, u"Fabricante"_s, u"Fabricante"_s, u"Fabricante"_s, u"Desconto"_s,
         u"Prazo de entrega:"_s},
        {u"S"_s, QString(), u"Marca"_s, u"Referência"_s, u"Desconto"_s, u"Prazo de entrega:"_s},
        {u"s"_s, u"\"  \""_s, u"Marca"_s, u"Referência"_s, u"Desconto"_s, u"Prazo de entrega:"_s},
        {u"n"_s, u"X"_s, u"X"_s, u"X"_s, u"Desconto"_s, u"Prazo de entrega:"_s},
        {u"X"_s, QString(), u"Marca"_s, u"Referência"_s, u"Desconto"_s, u"Prazo de entrega:"_s},
        {u"N"_s, u"Fabricante"_s, QString(), QString(), QString(), QString()},
        {u"\" N \""_s, u"Fabricante"_s, QString(), QString(), QString(), QString()},
        {QString(), u"Fabricante"_s, QString(), QString(), QString(), QString()},
    };
    // Only N, after dropping quotes and blanks, or an empty option hides the titles; lower-case n,
    // s or X show them. A custom title replaces Marca and Referência unless it is blank once
    // trimmed, as the quoted two blanks show.
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.option + u" / "_s + c.customTitle).toStdString());
        writeQuotation(u"[QUANTIDADE]\nitens=0\n[PARAMETROS]\nusa_ref=%1\nusa_marca=%1\n"
                       u"usa_desc_unit=%1\nusa_prazo=%1\nusa_condicao=%1\nusa_forma=%1\n"
                       u"titulo_marca=%2\ntitulo_ref=%2\n"_s.arg(c.option, c.customTitle));
        lerOrcamento();
        auto byName = parameters();
        EXPECT_EQ(byName[u"tmarca"_s], c.brand);
        EXPECT_EQ(byName[u"treferencia"_s], c.reference);
        EXPECT_EQ(byName[u"tdesconto"_s], c.discount);
        EXPECT_EQ(byName[u"tunit_liq"_s], c.discount.isEmpty() ? QString() : u"Un. Líquido"_s);
        // All options share one value in each case, so the three delivery titles show and hide
        // together here.
        EXPECT_EQ(byName[u"tprazo"_s], c.delivery);
        EXPECT_EQ(byName[u"tcondicao"_s],
                  c.delivery.isEmpty() ? QString() : u"Condição de Pagto:"_s);
        EXPECT_EQ(byName[u"tforma"_s], c.delivery.isEmpty() ? QString() : u"Forma de Pagto:"_s);
    }
}

TEST(QuotationLayoutFile, TheTrimmedVariantChoosesTheLayout) {
    // The argument is trimmed of blanks, tabs and line ends, then matched exactly: '2' and '3'
    // pick their layouts, and anything else, including empty, '02' and '4', falls back to
    // orcamento.rav.
    const std::pair<QString, QString> cases[] = {
        {QString(), u"dados/orcamento.rav"_s}, {u"1"_s, u"dados/orcamento.rav"_s},
        {u"2"_s, u"dados/orc_razao.rav"_s},    {u" 2 "_s, u"dados/orc_razao.rav"_s},
        {u"3"_s, u"dados/orcamento2.rav"_s},   {u"\t3\r\n"_s, u"dados/orcamento2.rav"_s},
        {u"02"_s, u"dados/orcamento.rav"_s},   {u"4"_s, u"dados/orcamento.rav"_s},
    };
    for (const auto& [argument, layout] : cases) {
        EXPECT_EQ(quotationLayoutFile(argument), layout) << argument.toStdString();
    }
}
