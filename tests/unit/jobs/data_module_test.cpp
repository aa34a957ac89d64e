#include "launcher/data_module.h"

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
        {dm.rvp_cod_barra.get(), u".\\dados\\cod_barr.rav"_s, &dm.rvsys_cod_barra},
        {dm.rvp_cod_red.get(), u".\\dados\\cod_red.rav"_s, &dm.rvsys_cod_red},
        {dm.rvp_cce.get(), u".\\dados\\cce.rav"_s, &dm.rvsys_cce},
        {dm.rvp_promissoria.get(), u".\\dados\\promissoria.rav"_s, &dm.rvsys_promissoria},
        {dm.rvp_orcamento.get(), u".\\dados\\orcamento.rav"_s, &dm.rvsys_orcamento},
        {dm.rvp_carne.get(), u".\\dados\\carne.rav"_s, &dm.rvsys_carne},
        {dm.rvp_promocao_p.get(), u".\\dados\\promocao_p.rav"_s, &dm.rvsys_promocao},
        {dm.rvp_promocao_m.get(), u".\\dados\\promocao_m.rav"_s, &dm.rvsys_promocao},
        {dm.rvp_promocao_g.get(), u".\\dados\\promocao_g.rav"_s, &dm.rvsys_promocao},
        {dm.rvp_endereco.get(), u".\\dados\\endereco.rav"_s, &dm.rvsys_endereco},
        {dm.rvp_sumario.get(), u".\\dados\\sumari.rav"_s, &dm.rvsys_sumario},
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
