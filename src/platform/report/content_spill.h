#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <hpdf.h>

#include <cstdint>
#include <deque>
#include <vector>

namespace report {

// Keeps the content streams of a PDF's finished pages in an unnamed temporary file instead
// of memory. libharu writes a document only when it is complete and holds every page's
// drawing until then, about as many bytes as the pages take in the file; here each page's
// content stream becomes a libharu stream that reads its bytes back from the file while the
// document is written. The PDF comes out byte for byte as it would from memory.
//
// The file has no name: nothing is left behind, even when the program is killed. Used by one
// thread; the document must be saved while this object lives.
class ContentSpill {
public:
    // A file in `folder` (an existing, writable folder). A failure to write it (a full disk)
    // is a failure to write `servedFile`, the PDF whose pages it holds, as messages name it
    // (empty: a temporary file). Throws Error when none can be made.
    explicit ContentSpill(const QString& folder, const QString& servedFile = {});
    ~ContentSpill();
    ContentSpill(const ContentSpill&) = delete;
    ContentSpill& operator=(const ContentSpill&) = delete;

    // Appends `bytes` to the content stream of `page`, the document's page `index` (0-based;
    // pages come in order). What libharu's own operators drew into the page before its first
    // bytes came here stays in front of them; after that, only bytes appended here count.
    // Throws Error when the file cannot take the bytes.
    void append(std::size_t index, HPDF_Page page, QByteArrayView bytes);
    // Writes what is still buffered, before the document is saved. Throws Error.
    void flush();

private:
    struct Segment {
        std::uint64_t offset;
        std::uint64_t length;
    };
    // What one page's stream reads: its segments of the file, in order.
    struct Source {
        const ContentSpill* spill = nullptr;
        Segment first{};
        std::vector<Segment> more; // bytes drawn onto the page later (page numbers)
        std::uint64_t size = 0;
        std::uint64_t position = 0;
    };

    static HPDF_STATUS read(HPDF_Stream stream, HPDF_BYTE* buffer, HPDF_UINT* size);
    static HPDF_STATUS seek(HPDF_Stream stream, HPDF_INT position, HPDF_WhenceMode mode);
    static HPDF_INT32 tell(HPDF_Stream stream);
    static HPDF_UINT32 size(HPDF_Stream stream);

    void attach(HPDF_Page page, Source& source);
    [[noreturn]] void fail(const QString& what, int error) const;

    int fd_ = -1;
    QString folder_;
    QString servedFile_;
    std::uint64_t written_ = 0; // bytes in the file
    QByteArray buffer_;         // bytes after them, not yet written
    std::deque<Source> sources_;
};

} // namespace report
