/*
 * Exercises ReportProject driving ReportEngine: opening a layout file, keeping parameters,
 * executing to a PDF file or to a preview, cancelling, and failing with readable errors. The
 * fixture writes a one-note-per-page layout into a temporary folder and links a three-record
 * dataset to it. It installs a recording interaction that collects status titles and texts,
 * cancels at a chosen page and keeps the preview options. The engine starts out writing a file
 * through a PdfRenderer with native output off, and each test changes only what it checks.
 */
#include "platform/dataset/dataset.h"
#include "platform/system/error.h"
#include "platform/system/interaction.h"
#include "report/pdf_renderer.h"
#include "report/report_engine.h"
#include "report/report_project.h"
#include "support/pdf_reading.h"
#include "support/recording_interaction.h"
#include "support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One note per page; the text reads a parameter and the record.
const QByteArray noteLayout = R"(<report>
  <detail link="rvds_promissoria" height="200">
    <text x="0" y="0" width="190" height="10">${Nome_emitente}: nota ${rvds_promissoria.numero}</text>
  </detail>
</report>)";

class ReportProjectTest : public ::testing::Test {
protected:
    ReportProjectTest() : notes_(u"cds_promiss"_s) {
        notes_.addTextField(u"numero"_s, 20);
        for (int i = 1; i <= 3; ++i) {
            notes_.append();
            notes_.setField(u"numero"_s, QString::number(i));
            notes_.post();
        }
        // The hook runs while the preview is shown, so it is the only point where the temporary
        // PDF can be seen to exist and be counted before the engine removes it.
        recorded_.onPreview = [this](const QString& pdfPath) {
            previewPath_ = pdfPath;
            previewFileExisted_ = QFile::exists(pdfPath);
            if (const auto pdf = loadPdf(pdfPath)) {
                previewPdfPages_ = pdf->numPages();
            }
        };
        layoutPath_ = folder_.write(u"dados/promissoria.rav"_s, noteLayout);
        engine_.setDefaultDest(ReportEngine::Destination::File);
        engine_.setDoNativeOutput(false);
        engine_.setRenderObject(&renderer_);
        engine_.setOutputFileName(folder_.file(u"dados/promissoria.pdf"_s));
        project_.setProjectFile(layoutPath_);
        project_.addLink(u"rvds_promissoria"_s, &notes_);
    }

    TempFolder folder_;
    Shown recorded_;
    // Members are built in declaration order, so recorded_ exists before recording_ installs it,
    // and engine_ exists before project_ takes its address below.
    RecordingInteraction::Installed recording_{recorded_};
    QString previewPath_;
    bool previewFileExisted_ = false;
    int previewPdfPages_ = -1;
    Dataset notes_;
    QString layoutPath_;
    PdfRenderer renderer_;
    ReportEngine engine_;
    ReportProject project_{&engine_};
};

} // namespace

TEST_F(ReportProjectTest, AMissingProjectFileNamesItsFullPath) {
    // The project file is given as a relative path, so the current folder is switched to the
    // temporary one and put back afterwards.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder_.path()));
    project_.setProjectFile(u"dados/cce.rav"_s);
    try {
        project_.open();
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        // The message quotes the absolute path resolved against the current folder, after a
        // carriage return.
        EXPECT_EQ(error.text(), u"The following reporting project does not exist:\r\""_s +
                                    QDir(folder_.path()).absoluteFilePath(u"dados/cce.rav"_s) +
                                    u"\""_s);
    }
    EXPECT_FALSE(project_.isOpen());
    // execute tries to open the project again and fails the same way, and the check below shows
    // that nothing was written.
    EXPECT_THROW(project_.execute(), Error);
    QDir::setCurrent(previous);
    EXPECT_FALSE(QFile::exists(engine_.outputFileName()));
}

TEST_F(ReportProjectTest, ParametersStayAcrossCloseAndOpenAndExecuteOpens) {
    // The parameter is set while the project is open and must survive two close and open cycles
    // before the run.
    project_.open();
    project_.setParam(u"Nome_emitente"_s, u"JOSÉ DA SILVA"_s);
    project_.close();
    EXPECT_FALSE(project_.isOpen());
    project_.open();
    project_.close();
    project_.execute(); // opens the closed project
    EXPECT_TRUE(project_.isOpen());

    const auto pdf = loadPdf(engine_.outputFileName());
    ASSERT_TRUE(pdf);
    ASSERT_EQ(pdf->numPages(), 3);
    // Index 2 is the third note, and it carries both the parameter and the record's number.
    EXPECT_TRUE(pageText(*pdf, 2).contains(u"JOSÉ DA SILVA: nota 3"_s));
    // One status title for the run and one status text per page, numbered from 1.
    EXPECT_EQ(recorded_.statusTitles, QStringList{u"Report Status"_s});
    EXPECT_EQ(recorded_.statusTexts, (QStringList{u"Generating page 1"_s, u"Generating page 2"_s,
                                                  u"Generating page 3"_s}));
}

TEST_F(ReportProjectTest, ACancelledRunWritesNoFileAndRaisesNoError) {
    // With cancelAt set to 2, the status texts stop at page 2, and the run leaves no file and
    // throws nothing.
    recorded_.cancelAt = 2;
    // Any file left by an earlier run is removed first, so the existence check below cannot pass
    // on a leftover.
    QFile::remove(engine_.outputFileName());
    EXPECT_NO_THROW(project_.execute());
    EXPECT_FALSE(QFile::exists(engine_.outputFileName()));
    EXPECT_EQ(recorded_.statusTexts, (QStringList{u"Generating page 1"_s, u"Generating page 2"_s}));

    // Cancelled on the last page: still nothing.
    recorded_.statusTexts.clear();
    // Cancelling on page 3, the last of the three notes, must still discard the whole output.
    recorded_.cancelAt = 3;
    EXPECT_NO_THROW(project_.execute());
    EXPECT_FALSE(QFile::exists(engine_.outputFileName()));
}

TEST_F(ReportProjectTest, StatusTextsReplaceThePageNumber) {
    engine_.setStatusFormat(u"Gerando página %p de %p"_s);
    // Every %p takes the same number, so a count format with two %p reads 12 de 12 for page 12.
    EXPECT_EQ(engine_.statusText(12), u"Gerando página 12 de 12"_s);
}

TEST_F(ReportProjectTest, APreviewShowsATemporaryPdfThenRemovesIt) {
    engine_.setDefaultDest(ReportEngine::Destination::Preview);
    // With no renderer the preview still runs and offers three pages.
    engine_.setRenderObject(nullptr); // the label engines have no renderer of their own
    engine_.setPrintJobTitle(u"Rave Report"_s);
    project_.execute();
    EXPECT_EQ(recorded_.previewTitle, u"Report Preview"_s);
    EXPECT_EQ(recorded_.previewPages, 3);
    EXPECT_TRUE(previewFileExisted_);
    EXPECT_EQ(previewPdfPages_, 3);
    // The temporary PDF existed during the preview and is gone afterwards, and no output file was
    // written.
    EXPECT_FALSE(QFile::exists(previewPath_));
    EXPECT_FALSE(QFile::exists(engine_.outputFileName()));
}

// What the preview offers follows the engine's options, texts and renderer.
TEST_F(ReportProjectTest, ThePreviewOffersWhatTheEngineAllows) {
    engine_.setDefaultDest(ReportEngine::Destination::Preview);
    engine_.setPrintJobTitle(u"Rave Report"_s);
    engine_.setPrintStatusFormat(u"Imprimindo página %p"_s);
    renderer_.setDisplayName(u"Arquivo PDF"_s);
    struct Case {
        const char* name;
        ReportEngine::Options options;
        PdfRenderer* renderer;
        QString statusTitle, printStatus, saveFilter;
    };
    // With printing off and no renderer, the status title and print status are empty, and the save
    // filter falls back to a default name instead of the renderer's display name.
    const Case cases[] = {
        {"everything, with the engine's renderer",
         {true, true, true},
         &renderer_,
         u"Report Status"_s,
         u"Imprimindo página %p"_s,
         u"Arquivo PDF (*.pdf)"_s},
        {"no printing, no status window, no renderer",
         {false, false, true},
         nullptr,
         QString(),
         QString(),
         u"Adobe Acrobat (PDF) (*.pdf)"_s},
        {"no saving",
         {true, true, false},
         &renderer_,
         u"Report Status"_s,
         u"Imprimindo página %p"_s,
         u"Arquivo PDF (*.pdf)"_s},
    };
    // The cases run one after another on the same fixture, and each execute replaces the recorded
    // preview options.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine_.setOptions(c.options);
        engine_.setRenderObject(c.renderer);
        project_.execute();
        const PreviewOptions& offered = recorded_.previewOptions;
        EXPECT_EQ(offered.printJobTitle, u"Rave Report"_s);
        EXPECT_EQ(offered.allowPrint, c.options.allowPrintFromPreview);
        EXPECT_EQ(offered.allowSave, c.options.allowSaveFromPreview);
        EXPECT_EQ(offered.statusTitle, c.statusTitle);
        EXPECT_EQ(offered.printStatus, c.printStatus);
        EXPECT_EQ(offered.saveFilter, c.saveFilter);
    }
}

TEST_F(ReportProjectTest, FileRunsFailWithoutARendererOrIntoAMissingFolder) {
    // With native output on, the file run throws.
    engine_.setDoNativeOutput(true);
    EXPECT_THROW(project_.execute(), Error);
    engine_.setDoNativeOutput(false);
    // The second name is the one shown in errors; nfe/pdf does not exist, so creating the file
    // fails and the message quotes that name, not the full path.
    engine_.setOutputFileName(folder_.file(u"nfe/pdf/chave-CC-e.pdf"_s),
                              u".\\nfe\\pdf\\chave-CC-e.pdf"_s);
    try {
        project_.execute();
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(error.text(),
                  u"Não foi possível criar o arquivo \".\\nfe\\pdf\\chave-CC-e.pdf\": "
                  u"Arquivo ou pasta não encontrado."_s);
    }
}

TEST_F(ReportProjectTest, AMalformedLayoutFailsTheOpenWithItsPosition) {
    folder_.write(u"dados/promissoria.rav"_s, "<report>\n  <detail link=\"x\" height=\"5\">\n");
    try {
        project_.open();
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_TRUE(error.text().startsWith(u"Erro no layout de relatório \""_s +
                                            QDir::cleanPath(layoutPath_) + u"\" na linha 3"_s))
            << error.text().toStdString();
    }
    // A failed open leaves the project closed.
    EXPECT_FALSE(project_.isOpen());
}
