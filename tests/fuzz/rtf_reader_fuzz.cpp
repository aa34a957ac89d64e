// libFuzzer target for the RTF reader: any bytes must read without a crash, a hang or a
// sanitizer report, with the document built and a page count asked of small inputs.
// Built only with -DVUZUVEVA_FUZZ=ON and clang; run on purpose, for example:
//   mkdir -p /tmp/rtf-corpus
//   LSAN_OPTIONS=suppressions=tests/fuzz/lsan.supp build-fuzz/tests/fuzz/rtf_reader_fuzz \
//       -max_total_time=600 -timeout=10 /tmp/rtf-corpus tests/fixtures/rtf
// (new inputs go to the first folder; the fixtures are the seeds).
#include "platform/richtext/page_engine.h"
#include "platform/richtext/rtf_reader.h"
#include "platform/richtext/tab_leaders.h"

#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QTextDocument document;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const RtfReadOutcome outcome = RtfReader::read(bytes, document);
    // Touch what was built, so that a broken document shows here and not later.
    if (document.characterCount() < 1 || outcome.skippedGroups < 0) {
        __builtin_trap();
    }
    (void)document.toRawText();
    // Layout takes longer; small inputs are laid out too (odd sizes, indents, breaks).
    if (size <= 4096) {
        const PageEngine engine(document, PageSetup{});
        if (engine.pageCount() < 1) {
            __builtin_trap();
        }
        // Tab leaders are worked out from the laid-out lines of tables and paragraphs.
        for (const QTextBlock& block : TabLeaders::blocksWithLeaders(document)) {
            (void)TabLeaders::marks(document, block);
        }
    }
    return 0;
}
