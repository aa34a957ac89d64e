// Opens the report viewer on a file as SUMARIO does and ends as soon as the first page of
// the report has been painted on the screen (offscreen platform). Run as a whole process by
// bench/viewer_bench.py, so its time is comparable with that of a command-line renderer.
//
// Usage: viewer_first_page <report file>

#include "platform/pdfview/windows/pdf_page_view.h"
#include "viewer/windows/viewer_window.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>

using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: viewer_first_page <report file>\n");
        return 2;
    }
    QApplication app(argc, argv);
    Tfrm_view_rel viewer({u"SUMARIO"_s, QString::fromLocal8Bit(argv[1])});
    viewer.show();
    auto* view = viewer.findChild<PdfPageView*>(u"gtPDFSumario"_s);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (view->renderCount() > 0) {
            QApplication::quit();
        }
    });
    poll.start(0);
    return QApplication::exec();
}
