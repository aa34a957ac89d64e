#include "viewer/report_loading.h"

#include "platform/pdfview/pdf_document.h"
#include "platform/richtext/report_text_loader.h"
#include "platform/system/windows_path.h"
#include "platform/text/text_rules.h"
#include "routines/globals.h"
#include "viewer/report_names.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

ReportLoading::ReportLoading(QStringList arguments, ViewerSurface& surface)
    : arguments_(std::move(arguments)), surface_(surface) {}

// The run's shared texts (routines/globals.h); nothing else in the viewer writes them, and
// the viewer's own steps take the report file from the arguments.
void ReportLoading::shareCommandLine() const {
    modoExecucao = arguments_.value(0);
    arquivoVisualizacao = arguments_.value(1);
}

QString ReportLoading::reportFile() const {
    return arguments_.value(1);
}

void ReportLoading::formShow() {
    shareCommandLine();
    const QString name = reportFile();
    const QString argument3 = arguments_.value(2);

    surface_.hideNotFoundLabel();
    surface_.setEmailEnabled(argument3 == u"S"_s);

    // The name is looked up on the disk once; a folder is no report file.
    const QString path = resolveWindowsPath(name);
    const QFileInfo file(path);
    if (!file.isFile()) {
        surface_.showMessage(u"Arquivo não encontrado.\n\r"_s + name);
        surface_.hidePdfViewer();
        return;
    }
    surface_.setCaptions(report_names::caption(name));
    surface_.setFileDate(report_names::fileDateText(file.lastModified()));
    surface_.setApplicationTitle(text::upperAscii(report_names::fileName(name)));
    load(path, true);
}

void ReportLoading::gerarPDFExterno() {
    shareCommandLine();
    const QString path = resolveWindowsPath(reportFile());
    if (!QFileInfo(path).isFile()) {
        return;
    }
    load(path, false);
}

void ReportLoading::load(const QString& path, bool forTheUser) {
    if (report_names::isPdf(reportFile())) {
        loadPdf(path, forTheUser);
    } else {
        loadText(path, forTheUser);
    }
}

void ReportLoading::loadText(const QString& path, bool forTheUser) {
    if (forTheUser) {
        surface_.hideRibbonGroup(ribbon_group::pdf);
        surface_.hideRibbonGroup(ribbon_group::zoomPdf);
    }
    // The file is read once for both copies. The display copy of a window that is never
    // shown would be laid out for nothing: the conversion works on the print copy alone.
    const QByteArray bytes = ReportTextLoader::readFile(path);
    if (forTheUser) {
        ReportTextLoader::load(bytes, ReportCopy::Display, surface_.displayCopy());
    }
    ReportTextLoader::load(bytes, ReportCopy::Print, surface_.createPrintCopy());
    surface_.hidePdfViewer();
    if (forTheUser) {
        surface_.focusDisplayCopy();
    }
}

void ReportLoading::loadPdf(const QString& path, bool forTheUser) {
    if (forTheUser) {
        surface_.hideRibbonGroup(ribbon_group::geral);
        surface_.hideRibbonGroup(ribbon_group::zoom);
        surface_.hideRibbonGroup(ribbon_group::pesquisa);
    }
    surface_.hideDisplayCopy();
    surface_.setPdfDocument(std::make_shared<PdfDocument>(path));
    surface_.activatePdfViewer();
    if (forTheUser) {
        surface_.hideLinePanels();
    }
}
