#include "documents/data_module.h"
#include "documents/report_run.h"
#include "support/recording_interaction.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QFileInfo>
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

// How each engine runs as declared: the label previews offer printing and saving of a PDF
// under the print status, every run shows its generating status, and a renderer compresses
// the PDF only where declared.
TEST(DataModule, EachEngineRunsWithTheStatusAndPreviewItIsDeclaredWith) {
    const TempFolder folder;
    const QString layout = folder.write(
        u"one.rav"_s, "<report><title height=\"10\"><text x=\"0\" y=\"0\" width=\"50\" "
                      "height=\"5\">Etiqueta</text></title></report>");
    Tdtm_relato dm;
    struct Case {
        const char* name;
        ReportEngine* engine;
        PdfRenderer* renderer; // a file run through the job's renderer; none: as declared
        QString generating;
        bool preview;
        QString printing;
        QString previewFile; // the name the preview's save proposes
    };
    const QString generating = u"Generating page 1"_s;
    const QString printing = u"Printing page %p"_s;
    const Case cases[] = {
        {"cod_barra", &dm.rvsys_cod_barra, nullptr, generating, true, printing, u"etiquetas.pdf"_s},
        {"cod_red", &dm.rvsys_cod_red, nullptr, generating, true, printing, u"etiquetas.pdf"_s},
        {"sumario", &dm.rvsys_sumario, nullptr, generating, true, printing, u"relatorio.pdf"_s},
        {"cce", &dm.rvsys_cce, &dm.rvrpdf_cce, generating, false, {}, {}},
        {"promissoria", &dm.rvsys_promissoria, &dm.rvrpdf_promissoria, generating, false, {}, {}},
        {"orcamento", &dm.rvsys_orcamento, &dm.rvrpdf_orcamento, generating, false, {}, {}},
        {"carne", &dm.rvsys_carne, &dm.rvrpdf_carne, generating, false, {}, {}},
        {"endereco", &dm.rvsys_endereco, &dm.rvrpdf_endereco, generating, false, {}, {}},
        {"promocao", &dm.rvsys_promocao, &dm.rvrpdf_promocao, u"Gerando página 1"_s, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shown shown;
        const RecordingInteraction::Installed recording(shown);
        QString previewFile;
        shown.onPreview = [&](const QString& pdf) { previewFile = QFileInfo(pdf).fileName(); };
        ReportProject project(c.engine, layout);
        if (c.renderer != nullptr) {
            report_run::prepareFileOutput(*c.engine, *c.renderer, folder.file(u"out.pdf"_s), {},
                                          report_run::OldOutput::Delete);
        }
        project.execute();
        EXPECT_EQ(shown.statusTitles, QStringList{u"Report Status"_s});
        EXPECT_EQ(shown.statusTexts, QStringList{c.generating});
        EXPECT_EQ(shown.previews, c.preview ? 1 : 0);
        if (c.preview) {
            EXPECT_EQ(shown.previewTitle, u"Report Preview"_s);
            EXPECT_EQ(previewFile, c.previewFile);
            EXPECT_TRUE(shown.previewOptions.allowPrint);
            EXPECT_TRUE(shown.previewOptions.allowSave);
            EXPECT_EQ(shown.previewOptions.statusTitle, u"Report Status"_s);
            EXPECT_EQ(shown.previewOptions.printStatus, c.printing);
            EXPECT_EQ(shown.previewOptions.printJobTitle, u"ReportPrinter Report"_s);
            EXPECT_EQ(shown.previewOptions.saveFilter, u"Adobe Acrobat (PDF) (*.pdf)"_s);
        } else {
            EXPECT_TRUE(QFile::exists(folder.file(u"out.pdf"_s)));
        }
    }

    // The PDF streams are compressed only by the renderer declared so (used by no mode).
    const struct {
        const char* name;
        PdfRenderer* renderer;
        bool compressed;
    } renderers[] = {{"sumario", &dm.rvrpdf_sumario, true},
                     {"promissoria", &dm.rvrpdf_promissoria, false}};
    for (const auto& r : renderers) {
        SCOPED_TRACE(r.name);
        ReportProject project(&dm.rvsys_sumario, layout);
        report_run::prepareFileOutput(dm.rvsys_sumario, *r.renderer, folder.file(u"z.pdf"_s), {},
                                      report_run::OldOutput::Delete);
        dm.rvsys_sumario.options().showStatus = false;
        project.execute();
        QFile pdf(folder.file(u"z.pdf"_s));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_EQ(pdf.readAll().contains("/FlateDecode"), r.compressed);
    }
}
