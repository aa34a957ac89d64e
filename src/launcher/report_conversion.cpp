#include "launcher/report_conversion.h"

#include "viewer/viewer_window.h"

void convertReportToPdf(const QStringList& arguments, QWidget* owner) {
    // Never shown; freed on the way out, also when a step throws.
    Tfrm_view_rel viewer(arguments, owner);
    viewer.gerarPDFExterno();
    viewer.salvarPDFExterno();
}
