#include "documents/data_module.h"
#include "documents/report_run.h"
#include "support/recording_interaction.h"
#include "support/run_folders.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString layoutsFolder = QStringLiteral(VUZUVEVA_SOURCE_DIR "/layouts");

// The shipped layouts in the working folder's dados/, where the projects load them from.
void installLayouts(const TempFolder& work) {
    QDir().mkpath(work.file(u"dados"_s));
    for (const QString& name : QDir(layoutsFolder).entryList({u"*.rav"_s}, QDir::Files)) {
        QFile::copy(layoutsFolder + u'/' + name, work.file(u"dados/"_s + name));
    }
}

} // namespace

// A layout reads data through link names and field names only: every link that a shipped
// layout binds a band to and every field it prints must be offered by the data module, or
// the document would come out without it.
TEST(DataModule, EveryLinkAndFieldTheShippedLayoutsReadIsOffered) {
    const Tdtm_relato dm;
    const QRegularExpression bandLink(uR"re(\blink="(\w+)")re"_s);
    const QRegularExpression fieldValue(uR"re(\$\{(\w+)\.(\w+)\})re"_s);
    const QStringList layouts = QDir(layoutsFolder).entryList({u"*.rav"_s}, QDir::Files);
    ASSERT_FALSE(layouts.isEmpty());
    const auto offered = [&](const QString& link) -> const Dataset* {
        for (const DataSetConnection& connection : dm.links()) {
            if (connection.name.compare(link, Qt::CaseInsensitive) == 0) {
                return connection.dataset;
            }
        }
        return nullptr;
    };
    for (const QString& name : layouts) {
        SCOPED_TRACE(name.toStdString());
        QFile file(layoutsFolder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        int references = 0;
        for (const QRegularExpressionMatch& m : bandLink.globalMatch(text)) {
            EXPECT_NE(offered(m.captured(1)), nullptr) << m.captured(1).toStdString();
            ++references;
        }
        for (const QRegularExpressionMatch& m : fieldValue.globalMatch(text)) {
            const Dataset* dataset = offered(m.captured(1));
            ASSERT_NE(dataset, nullptr) << m.captured(0).toStdString();
            EXPECT_GE(dataset->fieldIndex(m.captured(2)), 0) << m.captured(0).toStdString();
            ++references;
        }
        EXPECT_GT(references, 0); // every shipped layout prints data
    }
}

// Each project loads its layout from dados/ by the name the layouts are shipped under,
// sees every link of the data module and starts closed, the datasets empty.
TEST(DataModule, EachProjectLoadsItsShippedLayout) {
    const RunFolders folders;
    installLayouts(folders.work);
    Tdtm_relato dm;
    ReportProject* const projects[] = {dm.rvp_cod_barra.get(),  dm.rvp_cod_red.get(),
                                       dm.rvp_cce.get(),        dm.rvp_promissoria.get(),
                                       dm.rvp_orcamento.get(),  dm.rvp_carne.get(),
                                       dm.rvp_promocao_p.get(), dm.rvp_promocao_m.get(),
                                       dm.rvp_promocao_g.get(), dm.rvp_endereco.get()};
    for (ReportProject* project : projects) {
        ASSERT_NE(project, nullptr);
        SCOPED_TRACE(project->projectFile().toStdString());
        EXPECT_FALSE(project->isOpen());
        EXPECT_NO_THROW(project->open());
        EXPECT_TRUE(project->isOpen());
        for (const DataSetConnection& link : dm.links()) {
            EXPECT_EQ(project->links().find(link.name), link.dataset) << link.name.toStdString();
            EXPECT_EQ(link.dataset->recordCount(), 0);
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
