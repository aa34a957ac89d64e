#include "documents/report_run.h"

#include "platform/system/application_end.h"
#include "platform/system/interaction.h"
#include "platform/system/replacing_file.h"
#include "report/pdf_renderer.h"
#include "report/report_engine.h"
#include "report/report_project.h"

#include <QFile>

namespace report_run {

void prepareFileOutput(ReportEngine& engine, PdfRenderer& renderer, const QString& outputPath,
                       const QString& shownName, OldOutput oldOutput) {
    engine.setDefaultDest(ReportEngine::Destination::File);
    engine.setDoNativeOutput(false);
    engine.setRenderObject(&renderer);
    if (oldOutput == OldOutput::Delete) {
        removeFileBeforeReplacing(outputPath);
    }
    engine.setOutputFileName(outputPath, shownName);
}

void executeProject(ReportProject& project, AfterRun afterRun) {
    project.close();
    project.open();
    project.execute();
    if (afterRun == AfterRun::Close) {
        project.close();
    }
}

void deleteQuietly(const QString& path) {
    QFile::remove(path);
}

void openOutputAndEnd(const QString& outputPath) {
    Interaction::current().openWithShell(outputPath);
    askApplicationToEnd();
}

} // namespace report_run
