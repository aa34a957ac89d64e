#include "documents/data_module.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString describe(const Dataset& dataset) {
    QStringList fields;
    for (const Dataset::Field& field : dataset.fields()) {
        const QString kind =
            field.kind == Dataset::FieldKind::Blob ? u"blob"_s : QString::number(field.width);
        fields.append(field.name + u' ' + kind);
    }
    return fields.join(u", "_s);
}

} // namespace

// The layouts and the jobs address these by name and rely on the widths to cut values.
TEST(DataModule, DatasetsHaveTheirFieldsInOrderWithTheirWidths) {
    const Tdtm_relato dm;
    const std::pair<const Dataset*, QString> expected[] = {
        {&dm.cds_cod_barra, u"codigo 20, descricao 35"_s},
        {&dm.cds_cod_red, u"codigo 20, descricao 35, preco 15"_s},
        {&dm.cds_promiss,
         u"numero 20, vencimento 10, valor 40, dia 25, mes 15, ano 25, recebedor 100, "
         u"doc_recebedor 20, valor_extenso 200, emitente 100, doc_emitente 20, "
         u"end_emitente 200, emissao 10"_s},
        {&dm.cds_orcamento,
         u"codigo 10, quantidade 10, descricao 40, marca 11, referencia 10, p_unit 15, "
         u"subtotal 15, liq_unit 15, desc_unit 15, unidade 3"_s},
        {&dm.cds_carne, u"cod_cli 20, nome_cli 50, parcela 20, vencimento 20, valor 40, "
                        u"juros 20, multa 20, n_parcela 20"_s},
        {&dm.cds_promocao, u"codigo 10, descricao 53, preco_ant 50, preco_atu 20, un 2, "
                           u"prazo 20, desconto 20, qtd_parc 20, valor_parc 20"_s},
        {&dm.cds_endereco, u"nome 100, endereco 300, cidade 50, cep 15"_s},
        {&dm.cds_logo, u"logo_empresa blob"_s},
        {&dm.cds_sms, u"telefone 15, mensagem 300"_s},
    };
    for (const auto& [dataset, fields] : expected) {
        SCOPED_TRACE(dataset->name().toStdString());
        EXPECT_EQ(describe(*dataset), fields);
        EXPECT_EQ(dataset->recordCount(), 0);
    }
}

TEST(DataModule, ProjectsLoadTheirLayoutsThroughTheirEnginesAndSeeEveryLink) {
    const Tdtm_relato dm;
    const std::tuple<const ReportProject*, QString, const ReportEngine*> expected[] = {
        {dm.rvp_cod_barra.get(), u"dados/cod_barr.rav"_s, &dm.rvsys_cod_barra},
        {dm.rvp_cod_red.get(), u"dados/cod_red.rav"_s, &dm.rvsys_cod_red},
        {dm.rvp_cce.get(), u"dados/cce.rav"_s, &dm.rvsys_cce},
        {dm.rvp_promissoria.get(), u"dados/promissoria.rav"_s, &dm.rvsys_promissoria},
        {dm.rvp_orcamento.get(), u"dados/orcamento.rav"_s, &dm.rvsys_orcamento},
        {dm.rvp_carne.get(), u"dados/carne.rav"_s, &dm.rvsys_carne},
        {dm.rvp_promocao_p.get(), u"dados/promocao_p.rav"_s, &dm.rvsys_promocao},
        {dm.rvp_promocao_m.get(), u"dados/promocao_m.rav"_s, &dm.rvsys_promocao},
        {dm.rvp_promocao_g.get(), u"dados/promocao_g.rav"_s, &dm.rvsys_promocao},
        {dm.rvp_endereco.get(), u"dados/endereco.rav"_s, &dm.rvsys_endereco},
        {dm.rvp_sumario.get(), u"dados/sumari.rav"_s, &dm.rvsys_sumario},
    };
    const std::pair<QString, const Dataset*> links[] = {
        {u"rvps_cod_barra"_s, &dm.cds_cod_barra}, {u"rvps_cod_red"_s, &dm.cds_cod_red},
        {u"rvds_promissoria"_s, &dm.cds_promiss}, {u"ds_orcamento"_s, &dm.cds_orcamento},
        {u"rds_carne"_s, &dm.cds_carne},          {u"rds_promocao"_s, &dm.cds_promocao},
        {u"rds_endereco"_s, &dm.cds_endereco},    {u"rds_logo"_s, &dm.cds_logo},
    };
    for (const auto& [project, file, engine] : expected) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(project->projectFile(), file);
        EXPECT_EQ(project->engine(), engine);
        EXPECT_FALSE(project->isOpen());
        for (const auto& [name, dataset] : links) {
            EXPECT_EQ(project->links().find(name), dataset) << name.toStdString();
        }
    }
}

// What each document is declared with: the file jobs rely on the destination and switch the
// native output off themselves; the status window and print jobs show these texts.
TEST(DataModule, EnginesAndRenderersCarryTheirDeclaredSettings) {
    const Tdtm_relato dm;
    using Destination = ReportEngine::Destination;
    struct EngineCase {
        const char* name;
        const ReportEngine* engine;
        Destination destination;
        bool previewModal;
        QString generating;
        QString printing;
        QString jobTitle;
    };
    const QString generating = u"Generating page %p"_s;
    const QString printing = u"Printing page %p"_s;
    const QString reportPrinter = u"ReportPrinter Report"_s;
    const EngineCase engines[] = {
        {"cod_barra", &dm.rvsys_cod_barra, Destination::Preview, true, generating, printing,
         reportPrinter},
        {"cod_red", &dm.rvsys_cod_red, Destination::Preview, true, generating, printing,
         reportPrinter},
        {"cce", &dm.rvsys_cce, Destination::File, true, generating, printing, reportPrinter},
        {"promissoria", &dm.rvsys_promissoria, Destination::File, true, generating, printing,
         reportPrinter},
        {"orcamento", &dm.rvsys_orcamento, Destination::File, true, generating, printing,
         reportPrinter},
        {"promocao", &dm.rvsys_promocao, Destination::File, true, u"Gerando página %p"_s,
         u"Imprimindo página %p"_s, reportPrinter},
        {"carne", &dm.rvsys_carne, Destination::File, false, generating, printing, reportPrinter},
        {"endereco", &dm.rvsys_endereco, Destination::File, true, generating, printing,
         u"Rave Report"_s},
        {"sumario", &dm.rvsys_sumario, Destination::Preview, true, generating, printing,
         reportPrinter},
    };
    for (const EngineCase& c : engines) {
        SCOPED_TRACE(c.name);
        const ReportEngine& engine = *c.engine;
        EXPECT_EQ(engine.defaultDest(), c.destination);
        EXPECT_TRUE(engine.doNativeOutput());
        EXPECT_EQ(engine.renderObject(), nullptr);
        EXPECT_TRUE(engine.options().showStatus);
        EXPECT_TRUE(engine.options().allowPrintFromPreview);
        EXPECT_TRUE(engine.options().allowSaveFromPreview);
        EXPECT_EQ(engine.options().previewModal, c.previewModal);
        EXPECT_FALSE(engine.options().allowSetup);
        EXPECT_EQ(engine.statusFormat(), c.generating);
        EXPECT_EQ(engine.printStatusFormat(), c.printing);
        EXPECT_EQ(engine.printJobTitle(), c.jobTitle);
        EXPECT_EQ(engine.titleSetup(), u"Output Options"_s);
        EXPECT_EQ(engine.titleStatus(), u"Report Status"_s);
        EXPECT_EQ(engine.titlePreview(), u"Report Preview"_s);
    }

    struct RendererCase {
        const char* name;
        const PdfRenderer* renderer;
        QString displayName;
        bool compression;
    };
    const QString acrobat = u"Adobe Acrobat (PDF)"_s;
    const RendererCase renderers[] = {
        {"cce", &dm.rvrpdf_cce, acrobat, false},
        {"promissoria", &dm.rvrpdf_promissoria, acrobat, false},
        {"orcamento", &dm.rvrpdf_orcamento, acrobat, false},
        {"carne", &dm.rvrpdf_carne, acrobat, false},
        {"endereco", &dm.rvrpdf_endereco, acrobat, false},
        {"promocao", &dm.rvrpdf_promocao, u"Arquivo PDF"_s, false},
        {"sumario", &dm.rvrpdf_sumario, acrobat, true},
    };
    for (const RendererCase& c : renderers) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.renderer->displayName(), c.displayName);
        EXPECT_EQ(c.renderer->filePattern(), u"*.pdf"_s);
        EXPECT_EQ(c.renderer->compression(), c.compression);
    }
}
