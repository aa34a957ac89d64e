#include "launcher/windows/report_conversion.h"

#include "platform/system/error.h"
#include "platform/system/system_reason.h"
#include "platform/system/windows_path.h"
#include "viewer/windows/viewer_window.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The report file must be there and readable before a viewer is made; the reasons name the
// file as the calling program wrote it.
void requireReadableReport(const QString& shown) {
    const QString path = resolveWindowsPath(shown);
    const QFileInfo info(path);
    if (!info.exists()) {
        throw Error(u"O arquivo \"%1\" não existe."_s.arg(shown));
    }
    if (!info.isFile()) {
        throw Error(u"\"%1\" não é um arquivo."_s.arg(shown));
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw Error(u"O arquivo \"%1\" não pode ser lido: %2."_s.arg(shown, systemReason(errno)));
    }
    ::close(fd);
}

} // namespace

void convertReportToPdf(const QStringList& arguments, QWidget* owner) {
    const QString shown = arguments.value(1);
    requireReadableReport(shown);
    // Never shown; freed on the way out, also when a step throws.
    Tfrm_view_rel viewer(arguments, owner);
    try {
        viewer.gerarPDFExterno();
    } catch (const std::exception&) {
        // A damaged or truncated PDF, a text that cannot be decoded: what the loader says
        // names the file as found on this machine, so the caller gets its own name.
        throw Error(
            u"O arquivo \"%1\" está danificado ou não pode ser aberto como relatório."_s.arg(
                shown));
    }
    viewer.salvarPDFExterno();
}
