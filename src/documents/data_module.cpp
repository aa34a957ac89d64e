/*
 * Builds the one data module of the run. The member initializer list creates each in-memory
 * dataset with fixed text fields and widths, then wraps the datasets in named links. The
 * constructor body then declares the PDF renderers and report engines with their shared settings
 * and per-document texts. Projects are made last, one per layout file, each bound to an engine and
 * given every link. The datasets, links, renderers, engines and projects all live inside the
 * module, so their addresses stay valid for as long as it does.
 */
#include "documents/data_module.h"

using namespace Qt::StringLiterals;

// Starts null. Every job dereferences it without a test, so it must be set before any mode runs.
Tdtm_relato* dtm_relato = nullptr;

namespace {

// Adds the text fields in the order given, each pair's int being the field's width. For example,
// {{"codigo",20},{"descricao",35}} gives codigo of width 20 followed by descricao of width 35.
Dataset makeDataset(const QString& name, std::initializer_list<std::pair<QString, int>> fields) {
    Dataset dataset(name);
    for (const auto& [field, width] : fields) {
        dataset.addTextField(field, width);
    }
    return dataset;
}

// Unlike the other datasets, this one holds a single blob field for the picture's bytes rather
// than text fields.
Dataset makeLogoDataset() {
    Dataset dataset(u"cds_logo"_s);
    dataset.addBlobField(u"logo_empresa"_s);
    return dataset;
}

// The options every engine is declared with.
ReportEngine::Options declaredOptions() {
    ReportEngine::Options options;
    options.showStatus = true;
    options.allowPrintFromPreview = true;
    options.allowSaveFromPreview = true;
    return options;
}

// Applies what all engines share: native output, the common options and the window titles. It also
// applies the per-document texts, whose defaults are the English status formats and job title. The
// %p markers are passed to the engine unchanged.
void declareEngine(ReportEngine& engine, ReportEngine::Destination destination,
                   bool previewModal = true, const QString& generating = u"Generating page %p"_s,
                   const QString& printing = u"Printing page %p"_s,
                   const QString& jobTitle = u"ReportPrinter Report"_s) {
    engine.setDefaultDest(destination);
    engine.setDoNativeOutput(true);
    engine.setOptions(declaredOptions());
    // The booklet's engine alone has no modal preview.
    engine.declared() = {u"Output Options"_s, previewModal, false};
    engine.setStatusFormat(generating);
    engine.setPrintStatusFormat(printing);
    engine.setTitleStatus(u"Report Status"_s);
    engine.setTitlePreview(u"Report Preview"_s);
    engine.setPrintJobTitle(jobTitle);
}

// Every renderer filters on *.pdf. Only the display name and compression vary, and compression
// stays off unless asked; rvrpdf_sumario is the only one that passes true.
void declareRenderer(PdfRenderer& renderer, const QString& displayName = u"Adobe Acrobat (PDF)"_s,
                     bool compression = false) {
    renderer.setDisplayName(displayName);
    renderer.setFilePattern(u"*.pdf"_s);
    renderer.setCompression(compression);
}

} // namespace

// Members are initialized in declaration order, datasets before links, so each link's &cds_*
// points at a dataset already built. cds_sms gets no link, so no project ever sees it.
Tdtm_relato::Tdtm_relato(QObject* parent)
    : QObject(parent),
      cds_cod_barra(makeDataset(u"cds_cod_barra"_s, {{u"codigo"_s, 20}, {u"descricao"_s, 35}})),
      cds_cod_red(makeDataset(u"cds_cod_red"_s,
                              {{u"codigo"_s, 20}, {u"descricao"_s, 35}, {u"preco"_s, 15}})),
      cds_promiss(makeDataset(u"cds_promiss"_s, {{u"numero"_s, 20},
                                                 {u"vencimento"_s, 10},
                                                 {u"valor"_s, 40},
                                                 {u"dia"_s, 25},
                                                 {u"mes"_s, 15},
                                                 {u"ano"_s, 25},
                                                 {u"recebedor"_s, 100},
                                                 {u"doc_recebedor"_s, 20},
                                                 {u"valor_extenso"_s, 200},
                                                 {u"emitente"_s, 100},
                                                 {u"doc_emitente"_s, 20},
                                                 {u"end_emitente"_s, 200},
                                                 {u"emissao"_s, 10}})),
      cds_orcamento(makeDataset(u"cds_orcamento"_s, {{u"codigo"_s, 10},
                                                     {u"quantidade"_s, 10},
                                                     {u"descricao"_s, 40},
                                                     {u"marca"_s, 11},
                                                     {u"referencia"_s, 10},
                                                     {u"p_unit"_s, 15},
                                                     {u"subtotal"_s, 15},
                                                     {u"liq_unit"_s, 15},
                                                     {u"desc_unit"_s, 15},
                                                     {u"unidade"_s, 3}})),
      cds_carne(makeDataset(u"cds_carne"_s, {{u"cod_cli"_s, 20},
                                             {u"nome_cli"_s, 50},
                                             {u"parcela"_s, 20},
                                             {u"vencimento"_s, 20},
                                             {u"valor"_s, 40},
                                             {u"juros"_s, 20},
                                             {u"multa"_s, 20},
                                             {u"n_parcela"_s, 20}})),
      cds_promocao(makeDataset(u"cds_promocao"_s, {{u"codigo"_s, 10},
                                                   {u"descricao"_s, 53},
                                                   {u"preco_ant"_s, 50},
                                                   {u"preco_atu"_s, 20},
                                                   {u"un"_s, 2},
                                                   {u"prazo"_s, 20},
                                                   {u"desconto"_s, 20},
                                                   {u"qtd_parc"_s, 20},
                                                   {u"valor_parc"_s, 20}})),
      cds_endereco(
          makeDataset(u"cds_endereco"_s,
                      {{u"nome"_s, 100}, {u"endereco"_s, 300}, {u"cidade"_s, 50}, {u"cep"_s, 15}})),
      cds_logo(makeLogoDataset()),
      cds_sms(makeDataset(u"cds_sms"_s, {{u"telefone"_s, 15}, {u"mensagem"_s, 300}})),
      rvps_cod_barra{u"rvps_cod_barra"_s, &cds_cod_barra}, rvps_cod_red{u"rvps_cod_red"_s,
                                                                        &cds_cod_red},
      rvds_promissoria{u"rvds_promissoria"_s, &cds_promiss}, ds_orcamento{u"ds_orcamento"_s,
                                                                          &cds_orcamento},
      rds_carne{u"rds_carne"_s, &cds_carne}, rds_promocao{u"rds_promocao"_s, &cds_promocao},
      rds_endereco{u"rds_endereco"_s, &cds_endereco}, rds_logo{u"rds_logo"_s, &cds_logo} {
    // Renderers are only configured here; nothing in this constructor ties a renderer to an
    // engine. rvrpdf_promocao is the one that differs, in its display name.
    declareRenderer(rvrpdf_cce);
    declareRenderer(rvrpdf_promissoria);
    declareRenderer(rvrpdf_orcamento);
    declareRenderer(rvrpdf_carne);
    declareRenderer(rvrpdf_promocao, u"Arquivo PDF"_s);
    declareRenderer(rvrpdf_endereco);
    declareRenderer(rvrpdf_sumario, u"Adobe Acrobat (PDF)"_s, true);

    using Destination = ReportEngine::Destination;
    // The two label engines and the summary engine default to preview; the others write files.
    // Carne turns the modal preview off, promocao gets Portuguese status texts, and endereco gets
    // its own job title.
    declareEngine(rvsys_cod_barra, Destination::Preview);
    declareEngine(rvsys_cod_red, Destination::Preview);
    declareEngine(rvsys_cce, Destination::File);
    declareEngine(rvsys_promissoria, Destination::File);
    declareEngine(rvsys_orcamento, Destination::File);
    declareEngine(rvsys_carne, Destination::File, false);
    declareEngine(rvsys_promocao, Destination::File, true, u"Gerando página %p"_s,
                  u"Imprimindo página %p"_s);
    declareEngine(rvsys_endereco, Destination::File, true, u"Generating page %p"_s,
                  u"Printing page %p"_s, u"Rave Report"_s);
    declareEngine(rvsys_sumario, Destination::Preview);
    // The names the label previews propose when saved.
    rvsys_cod_barra.setDocumentName(u"etiquetas"_s);
    rvsys_cod_red.setDocumentName(u"etiquetas"_s);

    // The three promotion projects share rvsys_promocao, so they share its destination and texts.
    // The layout paths are relative and use forward slashes.
    rvp_cod_barra = makeProject(rvsys_cod_barra, u"dados/cod_barr.rav"_s);
    rvp_cod_red = makeProject(rvsys_cod_red, u"dados/cod_red.rav"_s);
    rvp_cce = makeProject(rvsys_cce, u"dados/cce.rav"_s);
    rvp_promissoria = makeProject(rvsys_promissoria, u"dados/promissoria.rav"_s);
    rvp_orcamento = makeProject(rvsys_orcamento, u"dados/orcamento.rav"_s);
    rvp_carne = makeProject(rvsys_carne, u"dados/carne.rav"_s);
    rvp_promocao_p = makeProject(rvsys_promocao, u"dados/promocao_p.rav"_s);
    rvp_promocao_m = makeProject(rvsys_promocao, u"dados/promocao_m.rav"_s);
    rvp_promocao_g = makeProject(rvsys_promocao, u"dados/promocao_g.rav"_s);
    rvp_endereco = makeProject(rvsys_endereco, u"dados/endereco.rav"_s);
    rvp_sumario = makeProject(rvsys_sumario, u"dados/sumari.rav"_s);
}

// Members are destroyed in reverse declaration order, so the projects, which hold pointers to
// their engines, go before those engines.
Tdtm_relato::~Tdtm_relato() = default;

// Builds fresh copies of the eight links on each call. The copies carry the same dataset pointers,
// which stay valid as long as the module does.
std::vector<DataSetConnection> Tdtm_relato::links() const {
    return {rvps_cod_barra, rvps_cod_red, rvds_promissoria, ds_orcamento,
            rds_carne,      rds_promocao, rds_endereco,     rds_logo};
}

// The project keeps a pointer to `engine`, which must therefore outlive it. With eight links, each
// of the eleven projects is given all eight names.
std::unique_ptr<ReportProject> Tdtm_relato::makeProject(ReportEngine& engine,
                                                        const QString& file) const {
    auto project = std::make_unique<ReportProject>(&engine, file);
    // Every link of the data module is visible to every project, as the layouts expect.
    for (const DataSetConnection& link : links()) {
        project->addLink(link.name, link.dataset);
    }
    return project;
}
