#include "documents/quotation_job.h"

#include "documents/data_module.h"
#include "documents/document_jobs.h"
#include "documents/document_parameters.h"
#include "documents/job_failure.h"
#include "documents/logo_block.h"
#include "documents/record_count.h"
#include "documents/report_run.h"
#include "platform/ini/ini_file.h"
#include "platform/system/application_end.h"
#include "platform/system/error.h"
#include "platform/system/interaction.h"
#include "platform/system/remove_file_on_exit.h"
#include "platform/system/replacing_file.h"
#include "platform/system/windows_path.h"
#include "platform/text/text_rules.h"
#include "routines/email_settings.h"
#include "routines/globals.h"
#include "routines/launcher_view.h"
#include "sending/email_job.h"
#include "sending/email_request.h"

#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QuotationOptions opcoesOrcamento;
int quantidadeItens = 0;

namespace {

const QString input = u"dados/orcam.ini"_s;

// The input, found in whatever letter case it is written here.
QString inputFile() {
    return resolveWindowsPath(input);
}
const QString defaultOutputName = u"orcamento"_s;

// Shown before the error's own message when reading the quotation or setting up its report
// fails (the render stage has a message of its own).
const QString readingFailurePrefix = u"Problemas ao gerar o orçamento. "_s;
const QString renderFailurePrefix = u"Não foi possivel gerar o sumario. PDF já aberto.\rERRO: "_s;

using P = DocumentParameters;

struct KeyMember {
    QString key;
    QString P::*member;
};

const KeyMember emitterKeys[] = {
    {u"nome"_s, &P::nome_emitente},     {u"cnpj"_s, &P::cnpj_emitente},
    {u"ie"_s, &P::ie_emitente},         {u"endereco"_s, &P::endereco_emitente},
    {u"bairro"_s, &P::bairro_emitente}, {u"cidade"_s, &P::cidade_emitente},
    {u"cep"_s, &P::cep_emitente},       {u"uf"_s, &P::uf_emitente},
    {u"site"_s, &P::site_emitente},     {u"email"_s, &P::email_emitente},
    {u"tel1"_s, &P::tel1_emitente},     {u"tel2"_s, &P::tel2_emitente},
};

// No cep is read for the customer.
const KeyMember customerKeys[] = {
    {u"nome"_s, &P::nome_destinatario},     {u"cnpj"_s, &P::cnpj_destinatario},
    {u"ie"_s, &P::ie_destinatario},         {u"endereco"_s, &P::endereco_destinatario},
    {u"bairro"_s, &P::bairro_destinatario}, {u"cidade"_s, &P::cidade_destinatario},
    {u"uf"_s, &P::uf_destinatario},
};

// Section FINAL: the key, the member and the report parameter it becomes.
const struct ClosingValue {
    QString key;
    QString P::*member;
    QString parameter;
} closingValues[] = {
    {u"num_dav"_s, &P::num_dav, u"numDav"_s},
    {u"num_ecf"_s, &P::num_ecf, u"numEcf"_s},
    {u"data"_s, &P::data, u"data"_s},
    {u"validade"_s, &P::validade, u"validade"_s},
    {u"entrega"_s, &P::entrega, u"entrega"_s},
    {u"pagamento"_s, &P::pagamento, u"pagamento"_s},
    {u"forma"_s, &P::forma, u"forma"_s},
    {u"vendedor"_s, &P::vendedor, u"vendedor"_s},
    {u"subtotal"_s, &P::subtotal, u"subtotal"_s},
    {u"desconto"_s, &P::desconto, u"desconto"_s},
    {u"total"_s, &P::total, u"total"_s},
    {u"obs"_s, &P::obs, u"obs"_s},
};

using O = QuotationOptions;
const std::pair<QString, QString O::*> optionKeys[] = {
    {u"usa_ref"_s, &O::usa_ref},
    {u"usa_marca"_s, &O::usa_marca},
    {u"usa_desc_unit"_s, &O::usa_desc_unit},
    {u"usa_prazo"_s, &O::usa_prazo},
    {u"usa_condicao"_s, &O::usa_condicao},
    {u"usa_forma"_s, &O::usa_forma},
    {u"tipo_imp"_s, &O::tipo_imp},
    {u"titulo_marca"_s, &O::titulo_marca},
    {u"titulo_ref"_s, &O::titulo_ref},
};

// The item keys copied as they are, in the order they are set; marca and referencia come
// between the first four and the last four.
const QString leadingItemKeys[] = {u"codigo"_s, u"quantidade"_s, u"unidade"_s, u"descricao"_s};
const QString trailingItemKeys[] = {u"p_unit"_s, u"liq_unit"_s, u"desc_unit"_s, u"subtotal"_s};

bool isExactlyS(const QString& option) {
    return text::trimControl(option) == u"S"_s;
}

// A column or caption shows unless its option, trimmed, is "N" or empty.
bool shows(const QString& option) {
    const QString trimmed = text::trimControl(option);
    return !trimmed.isEmpty() && trimmed != u"N"_s;
}

// A title of its own when the option shows it; `fallback` when that title is blank.
QString titleOf(const QString& option, const QString& title, const QString& fallback) {
    if (!shows(option)) {
        return {};
    }
    return text::isBlank(title) ? fallback : title;
}

void readItems(const IniFile& ini) {
    Dataset& items = dtm_relato->cds_orcamento;
    items.empty();
    const bool withBrand = isExactlyS(opcoesOrcamento.usa_marca);
    const bool withReference = isExactlyS(opcoesOrcamento.usa_ref);
    for (int number = 1; number <= quantidadeItens; ++number) {
        const QString section = u"PRODUTO"_s + QString::number(number);
        items.append();
        for (const QString& key : leadingItemKeys) {
            items.setField(key, ini.readString(section, key));
        }
        items.setField(u"marca"_s, withBrand ? ini.readString(section, u"marca"_s) : QString());
        items.setField(u"referencia"_s,
                       withReference ? ini.readString(section, u"referencia"_s) : QString());
        for (const QString& key : trailingItemKeys) {
            items.setField(key, ini.readString(section, key));
        }
        items.post();
    }
}

// The output as the calling program names it: its name is that program's text, which may
// hold Windows separators. Resolved as that program would have it; messages show it.
QString outputName() {
    return u"dav/"_s + configEmail.nomeArquivo + u".pdf"_s;
}

void showStatus(const QString& text) {
    if (LauncherView* launcher = LauncherView::current()) {
        launcher->setStatusText(text);
    }
}

// Hands the PDF to the e-mail thread, which closes the launcher (and so ends the program)
// once the send is over.
void startEmail(const QString& attachment) {
    showStatus(u"Aguarde enviando email..."_s);
    // Copies, blind copies and the SSL text are not read from the quotation's file: they
    // stay as the settings block holds them (empty in this mode).
    EmailRequest request = emailRequestFromSettings(configEmail);
    request.pANEXO = attachment;
    startEmailSendClosingLauncher(request);
}

// The render stage: the PDF written, then opened, e-mailed or left by tipo_imp. The
// converted logo and the input go whatever happens here; a failure leaves an empty marker
// file named after the output for the calling program.
void renderAndDeliver() {
    const RemoveFileOnExit consumed(inputFile());
    const RemoveFileOnExit convertedLogo(QString::fromUtf16(logo_block::convertedLogo));
    runJobWithFailureMessage(
        renderFailurePrefix,
        [] {
            if (text::isBlank(configEmail.nomeArquivo)) {
                configEmail.nomeArquivo = defaultOutputName;
            }
            const QString output = resolveWindowsPath(outputName());
            report_run::prepareFileOutput(dtm_relato->rvsys_orcamento, dtm_relato->rvrpdf_orcamento,
                                          output, windowsSpelling(outputName()),
                                          report_run::OldOutput::Delete);
            report_run::executeProject(*dtm_relato->rvp_orcamento, report_run::AfterRun::Close);
            dtm_relato->rvp_orcamento.reset();

            const QString printing = text::trimControl(opcoesOrcamento.tipo_imp);
            if (printing == u"I"_s) {
                showStatus(u"Aguarde gerando relatório..."_s);
                report_run::openOutputAndEnd(output);
            } else if (printing == u"E"_s) {
                startEmail(output);
            } else {
                askApplicationToEnd();
            }
        },
        [] {
            // Empty, created or emptied whole; one that cannot be made is left out.
            try {
                replaceFileContents(
                    resolveWindowsPath(u"dados/"_s + configEmail.nomeArquivo + u".txt"_s), {});
            } catch (const Error&) {
            }
        });
}

} // namespace

void lerOrcamento() {
    const IniFile ini(inputFile());
    for (const KeyMember& value : emitterKeys) {
        parametrosDocumento.*value.member = ini.readString(u"EMITENTE"_s, value.key);
    }
    for (const KeyMember& value : customerKeys) {
        parametrosDocumento.*value.member = ini.readString(u"CLIENTE"_s, value.key);
    }
    quantidadeItens = boundedRecordCount(
        text::toInteger(ini.readString(u"QUANTIDADE"_s, u"itens"_s)), u"itens"_s);
    for (const auto& [key, member] : optionKeys) {
        opcoesOrcamento.*member = ini.readString(u"PARAMETROS"_s, key);
    }
    if (quantidadeItens > 0) {
        readItems(ini);
    }
    for (const ClosingValue& value : closingValues) {
        parametrosDocumento.*value.member = ini.readString(u"FINAL"_s, value.key);
    }
    logoEmpresa = ini.readString(u"LOGO"_s, u"logo_empresa"_s);
    configEmail.nomeArquivo = ini.readString(u"NOME_ARQ"_s, u"nome_arq"_s);
    readEmailSection(ini, configEmail, EmailKeys::WithoutCopiesAndSsl);
}

QString quotationLayoutFile(const QString& variantArgument) {
    const QString variant = text::trimControl(variantArgument);
    if (variant == u"2"_s) {
        return u"dados/orc_razao.rav"_s;
    }
    if (variant == u"3"_s) {
        return u"dados/orcamento2.rav"_s;
    }
    return u"dados/orcamento.rav"_s;
}

std::vector<std::pair<QString, QString>>
quotationReportParameters(const DocumentParameters& document, const QuotationOptions& options) {
    const P& p = document;
    std::vector<std::pair<QString, QString>> parameters = {
        {u"emitenteNome"_s, p.nome_emitente},
        {u"emitenteCnpj"_s, p.cnpj_emitente},
        {u"emitenteIe"_s, p.ie_emitente},
        {u"emitenteEndereco"_s, p.endereco_emitente + u", "_s + p.bairro_emitente},
        {u"emitenteCidade"_s,
         p.cidade_emitente + u", "_s + p.uf_emitente + u"   "_s + p.cep_emitente},
        {u"emitenteSite"_s, p.site_emitente + u"  "_s + p.email_emitente},
        {u"emitenteTelefone"_s, p.tel1_emitente + u"  "_s + p.tel2_emitente},
        {u"clienteNome"_s, p.nome_destinatario},
        {u"clienteCnpj"_s, p.cnpj_destinatario},
        {u"clienteIe"_s, p.ie_destinatario},
        {u"clienteEndereco"_s, p.endereco_destinatario},
        {u"clienteBairro"_s, p.bairro_destinatario},
        {u"clienteCidade"_s, p.cidade_destinatario},
        {u"clienteUf"_s, p.uf_destinatario},
    };
    for (const ClosingValue& value : closingValues) {
        parameters.emplace_back(value.parameter, p.*value.member);
    }
    const O& o = options;
    const QString discount = shows(o.usa_desc_unit) ? u"Desconto"_s : QString();
    const QString netPrice = shows(o.usa_desc_unit) ? u"Un. Líquido"_s : QString();
    parameters.insert(parameters.end(),
                      {
                          {u"tmarca"_s, titleOf(o.usa_marca, o.titulo_marca, u"Marca"_s)},
                          {u"treferencia"_s, titleOf(o.usa_ref, o.titulo_ref, u"Referência"_s)},
                          {u"tdesconto"_s, discount},
                          {u"tunit_liq"_s, netPrice},
                          {u"tprazo"_s, titleOf(o.usa_prazo, {}, u"Prazo de entrega:"_s)},
                          {u"tcondicao"_s, titleOf(o.usa_condicao, {}, u"Condição de Pagto:"_s)},
                          {u"tforma"_s, titleOf(o.usa_forma, {}, u"Forma de Pagto:"_s)},
                      });
    return parameters;
}

void gerarOrcamento() {
    if (!QFileInfo(inputFile()).isFile()) {
        Interaction::current().showMessage(
            u"O arquivo de dados não foi criado. Tente novamente."_s);
        askApplicationToEnd();
        return;
    }
    runJobWithFailureMessage(readingFailurePrefix, [] {
        lerOrcamento();

        ReportProject& project = *dtm_relato->rvp_orcamento;
        project.setProjectFile(quotationLayoutFile(commandArguments.value(1)));
        project.close();
        project.open();
        for (const auto& [name, value] :
             quotationReportParameters(parametrosDocumento, opcoesOrcamento)) {
            project.setParam(name, value);
        }
        logo_block::load(dtm_relato->cds_logo, logoEmpresa, logo_block::BmpMatch::AnyCase);
        project.close();

        renderAndDeliver();
    });
}
