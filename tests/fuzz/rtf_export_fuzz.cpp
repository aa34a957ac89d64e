// libFuzzer target for the RTF reader followed by the page engine's PDF export, the path a
// rich-text report takes when it is saved or converted: any bytes must read, lay out and
// export without a crash, a hang or a sanitizer report. An export may refuse a document
// (an Error with its reason); it must never hand a refused page or font on.
// Built only with -DVUZUVEVA_FUZZ=ON and clang; run on purpose, for example:
//   mkdir -p /tmp/rtf-export-corpus
//   LSAN_OPTIONS=suppressions=tests/fuzz/lsan.supp build-fuzz/tests/fuzz/rtf_export_fuzz \
//       -max_total_time=600 -timeout=20 -max_len=4096 /tmp/rtf-export-corpus tests/fixtures/rtf
// (new inputs go to the first folder; the fixtures are the seeds).
#include "platform/richtext/page_engine.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/system/error.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>

namespace {

QString outputPath() {
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/rtf-export-fuzz-XXXXXX"));
    return folder.filePath(QStringLiteral("export.pdf"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Layout and export take long for big inputs; the reader alone is the other target's.
    if (size > 4096) {
        return 0;
    }
    QTextDocument document;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    RtfReader::read(bytes, document);
    const PageEngine engine(document, PageSetup{});
    const QString path = outputPath();
    try {
        engine.exportPdf(path, QStringLiteral("FUZZ"));
    } catch (const Error&) {
        // a refusal with its reason is an outcome, not a fault; nothing may be left
        if (QFile::exists(path)) {
            __builtin_trap();
        }
        return 0;
    }
    // What was exported is a whole PDF.
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly) || !written.read(5).startsWith("%PDF-")) {
        __builtin_trap();
    }
    written.close();
    QFile::remove(path);
    return 0;
}
