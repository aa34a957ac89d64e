// The viewer on a machine without a printer: CUPS is pointed at a scheduler that does not
// exist before anything in this process asks for printers.
#include "support/recording_interaction.h"
#include "support/sample_pdf.h"
#include "support/temp_folder.h"
#include "viewer/windows/report_printing.h"
#include "viewer/windows/viewer_window.h"

#include <QAction>
#include <QDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs during static initialisation, so it comes before any test asks for printers. CUPS_SERVER
// names a socket that does not exist, and LPDEST and PRINTER are cleared, so no default printer
// can be found.
const bool noScheduler = [] {
    qputenv("CUPS_SERVER", "/nonexistent/vuzuveva/cups.sock");
    qunsetenv("LPDEST");
    qunsetenv("PRINTER");
    return true;
}();

// Counts each time the viewer would open the print dialog; without a default printer it must stay
// at 0.
class NeverAsked : public PrintDialogs {
public:
    int asked = 0;
    bool askPrinter(QPrinter&, int, int, int, int) override {
        ++asked;
        return true;
    }
};

} // namespace

TEST(ViewerWithoutPrinter, PrintingSaysThereIsNoDefaultPrinter) {
    ASSERT_TRUE(noScheduler);
    TempFolder work;
    const QString previous = QDir::currentPath();
    // Both reports are opened by bare name, so the temporary folder stays current until the loop
    // ends.
    QDir::setCurrent(work.path());
    work.write(u"r.txt"_s, "Relatorio\r\n");
    writeSamplePdf(work.file(u"f.pdf"_s), {u"a"_s});
    Shown shown;
    RecordingInteraction::Installed recorder(shown);
    NeverAsked dialog;
    for (const QString& file : {u"r.txt"_s, u"f.pdf"_s}) {
        Tfrm_view_rel window({u"SUMARIO"_s, file});
        window.show();
        window.setDialogs(nullptr, &dialog);
        window.findChild<QAction*>(u"actImprimir"_s)->trigger();
    }
    QDir::setCurrent(previous);
    EXPECT_EQ(dialog.asked, 0);
    const QString message = u"Erro, verifique que existe uma impressora padrão instalada."_s;
    // One message per report: the text report and the PDF each give it once.
    EXPECT_EQ(shown.messages, (QStringList{message, message}));
}
