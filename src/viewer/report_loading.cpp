#include "viewer/report_loading.h"

#include "platform/pdfview/pdf_document.h"
#include "platform/richtext/report_text_loader.h"
#include "platform/system/windows_path.h"
#include "platform/text/text_rules.h"
#include "routines/globals.h"
#include "viewer/report_names.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

bool fileExists(const QString& path) {
    // A folder is no report file.
    return QFileInfo(resolveWindowsPath(path)).isFile();
}

} // namespace

ReportLoading::ReportLoading(QStringList arguments, ViewerSurface& surface)
    : arguments_(std::move(arguments)), surface_(surface) {}

void ReportLoading::formShow() {
    modoExecucao = arguments_.value(0);
    arquivoVisualizacao = arguments_.value(1);
    const QString argument3 = arguments_.value(2);

    surface_.hideNotFoundLabel();
    surface_.setEmailEnabled(argument3 == u"S"_s);

    if (!fileExists(arquivoVisualizacao)) {
        surface_.showMessage(u"Arquivo não encontrado.\n\r"_s + arquivoVisualizacao);
        surface_.hidePdfViewer();
        return;
    }
    surface_.setCaptions(report_names::caption(arquivoVisualizacao));
    surface_.setFileDate(report_names::fileDateText(
        QFileInfo(resolveWindowsPath(arquivoVisualizacao)).lastModified()));
    surface_.setApplicationTitle(text::upperAscii(report_names::fileName(arquivoVisualizacao)));

    if (report_names::isPdf(arquivoVisualizacao)) {
        loadPdf(true);
    } else {
        loadText(true);
    }
}

void ReportLoading::gerarPDFExterno() {
    modoExecucao = arguments_.value(0);
    arquivoVisualizacao = arguments_.value(1);
    if (!fileExists(arquivoVisualizacao)) {
        return;
    }
    if (report_names::isPdf(arquivoVisualizacao)) {
        loadPdf(false);
    } else {
        loadText(false);
    }
}

void ReportLoading::loadText(bool forTheUser) {
    if (forTheUser) {
        surface_.hideRibbonGroup(ribbon_group::pdf);
        surface_.hideRibbonGroup(ribbon_group::zoomPdf);
    }
    const QString path = resolveWindowsPath(arquivoVisualizacao);
    // The display copy of a window that is never shown would be read for nothing: the
    // conversion works on the print copy alone.
    if (forTheUser) {
        ReportTextLoader::loadFile(path, ReportCopy::Display, surface_.displayCopy());
    }
    ReportTextLoader::loadFile(path, ReportCopy::Print, surface_.createPrintCopy());
    surface_.hidePdfViewer();
    if (forTheUser) {
        surface_.focusDisplayCopy();
    }
}

void ReportLoading::loadPdf(bool forTheUser) {
    if (forTheUser) {
        surface_.hideRibbonGroup(ribbon_group::geral);
        surface_.hideRibbonGroup(ribbon_group::zoom);
        surface_.hideRibbonGroup(ribbon_group::pesquisa);
    }
    surface_.hideDisplayCopy();
    surface_.setPdfDocument(std::make_shared<PdfDocument>(resolveWindowsPath(arquivoVisualizacao)));
    surface_.activatePdfViewer();
    if (forTheUser) {
        surface_.hideLinePanels();
    }
}
