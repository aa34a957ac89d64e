/*
 * Loads a project's layout file on demand and passes it, with the project's parameters and links,
 * to the bound engine's run.
 */
#include "report/report_project.h"

#include "platform/system/error.h"
#include "platform/system/windows_path.h"
#include "report/layout.h"
#include "report/layout_reader.h"
#include "report/report_engine.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

ReportProject::ReportProject(ReportEngine* engine, const QString& projectFile)
    : engine_(engine), projectFile_(projectFile) {}

ReportProject::~ReportProject() = default;

void ReportProject::open() {
    if (layout_) {
        return;
    }
    // The layout is found in whatever letter case it is written here, as on Windows.
    const QFileInfo file(resolveWindowsPath(projectFile_));
    // The full native path is built before the existence check, so that the error names the file
    // as the system spells it.
    const QString fullPath = QDir::toNativeSeparators(QDir::cleanPath(file.absoluteFilePath()));
    if (projectFile_.isEmpty() || !file.isFile()) {
        throw Error(u"The following reporting project does not exist:\r\"%1\""_s.arg(fullPath));
    }
    // layout_ is set only after the reader returns, so a malformed file leaves the project closed
    // and the next open reads it again.
    layout_ = std::make_unique<report::Layout>(report::LayoutReader::readFile(fullPath));
}

void ReportProject::close() {
    layout_.reset();
}

void ReportProject::execute() {
    if (engine_ == nullptr) {
        throw Error(
            u"O projeto de relatório \"%1\" não tem mecanismo de relatórios."_s.arg(projectFile_));
    }
    // When the project is already open, the loaded layout is reused: a changed project file takes
    // effect only after close().
    open();
    engine_->run(*layout_, parameters_, links_);
}
