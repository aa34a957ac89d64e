#include "platform/report/content_spill.h"

#include "platform/system/error.h"
#include "platform/system/system_reason.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <hpdf_pages.h>
#include <hpdf_streams.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace report {

namespace {

// Bytes gathered before they go to the file in one write.
constexpr qsizetype bufferSize = 1 << 20;

// A file in `folder` that has no name: O_TMPFILE where the file system offers it, else a
// named file removed at once.
int unnamedFile(const QString& folder) {
    const QByteArray path = QFile::encodeName(QDir::cleanPath(folder));
    const int fd = ::open(path.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) {
        return fd;
    }
    QByteArray name = path + "/.pdf-pages-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) {
        ::unlink(name.constData());
    }
    return named;
}

} // namespace

ContentSpill::ContentSpill(const QString& folder, const QString& servedFile)
    : fd_(unnamedFile(folder)), folder_(folder), servedFile_(servedFile) {
    if (fd_ < 0) {
        fail(
            u"Não foi possível criar um arquivo temporário para as páginas do PDF em \"%1\"."_s.arg(
                QDir::toNativeSeparators(folder)),
            errno);
    }
    buffer_.reserve(bufferSize);
}

ContentSpill::~ContentSpill() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void ContentSpill::fail(const QString& what, int error) const {
    throw Error(u"%1 %2"_s.arg(what, systemReason(error)));
}

void ContentSpill::attach(HPDF_Page page, Source& source) {
    auto* attr = static_cast<HPDF_PageAttr>(page->attr);
    HPDF_Stream drawn = attr->stream;
    // Anything libharu itself wrote into the page so far comes first.
    for (HPDF_UINT i = 0; drawn->size > 0 && i < HPDF_MemStream_GetBufCount(drawn); ++i) {
        HPDF_UINT length = 0;
        const HPDF_BYTE* bytes = HPDF_MemStream_GetBufPtr(drawn, i, &length);
        const std::uint64_t offset = written_ + static_cast<std::uint64_t>(buffer_.size());
        buffer_.append(reinterpret_cast<const char*>(bytes), length);
        source.more.push_back({offset, length});
        source.size += length;
    }
    HPDF_Stream reader =
        HPDF_CallbackReader_New(page->mmgr, &ContentSpill::read, &ContentSpill::seek,
                                &ContentSpill::tell, &ContentSpill::size, &source);
    if (reader == nullptr) {
        throw Error(u"Não foi possível guardar uma página do PDF: memória insuficiente."_s);
    }
    // The page's content stream reads from here from now on; libharu's own buffer goes.
    attr->contents->stream = reader;
    attr->stream = reader;
    HPDF_Stream_Free(drawn);
}

void ContentSpill::append(std::size_t index, HPDF_Page page, QByteArrayView bytes) {
    if (index == sources_.size()) {
        sources_.emplace_back().spill = this;
        attach(page, sources_.back());
    }
    Source& source = sources_.at(index);
    const Segment segment{written_ + static_cast<std::uint64_t>(buffer_.size()),
                          static_cast<std::uint64_t>(bytes.size())};
    buffer_.append(bytes);
    if (source.size == 0 && source.more.empty()) {
        source.first = segment;
    } else {
        Segment& last = source.more.empty() ? source.first : source.more.back();
        if (last.offset + last.length == segment.offset) {
            last.length += segment.length;
        } else {
            source.more.push_back(segment);
        }
    }
    source.size += segment.length;
    if (buffer_.size() >= bufferSize) {
        flush();
    }
}

void ContentSpill::flush() {
    const char* data = buffer_.constData();
    qsizetype left = buffer_.size();
    while (left > 0) {
        const ssize_t n =
            ::pwrite(fd_, data, static_cast<std::size_t>(left), static_cast<off_t>(written_));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0 && !servedFile_.isEmpty()) {
            // The pages wait on the disk the PDF goes to: its failure is the PDF's.
            throw Error(u"Não foi possível gravar o arquivo \"%1\": %2."_s.arg(
                servedFile_, systemReason(n < 0 ? errno : ENOSPC)));
        }
        if (n <= 0) {
            fail(u"Não foi possível guardar as páginas do PDF num arquivo temporário em \"%1\"."_s
                     .arg(QDir::toNativeSeparators(folder_)),
                 n < 0 ? errno : ENOSPC);
        }
        data += n;
        left -= n;
        written_ += static_cast<std::uint64_t>(n);
    }
    buffer_.resize(0); // keeps its room for the next pages
}

HPDF_STATUS ContentSpill::read(HPDF_Stream stream, HPDF_BYTE* buffer, HPDF_UINT* size) {
    auto& source = *static_cast<Source*>(stream->attr);
    const std::uint64_t wanted = *size;
    std::uint64_t done = 0;
    std::uint64_t start = 0; // of the segment in the page's stream
    const auto take = [&](const Segment& segment) {
        if (done < wanted && source.position < start + segment.length) {
            std::uint64_t count =
                std::min(segment.length - (source.position - start), wanted - done);
            while (count > 0) {
                const ssize_t n =
                    ::pread(source.spill->fd_, buffer + done, count,
                            static_cast<off_t>(segment.offset + (source.position - start)));
                if (n < 0 && errno == EINTR) {
                    continue;
                }
                if (n <= 0) {
                    return false;
                }
                done += static_cast<std::uint64_t>(n);
                source.position += static_cast<std::uint64_t>(n);
                count -= static_cast<std::uint64_t>(n);
            }
        }
        start += segment.length;
        return true;
    };
    bool ok = take(source.first);
    for (const Segment& segment : source.more) {
        ok = ok && take(segment);
    }
    *size = static_cast<HPDF_UINT>(done);
    if (!ok) {
        return HPDF_SetError(stream->error, HPDF_FILE_IO_ERROR, static_cast<HPDF_STATUS>(errno));
    }
    return source.position >= source.size ? HPDF_STREAM_EOF : HPDF_OK;
}

HPDF_STATUS ContentSpill::seek(HPDF_Stream stream, HPDF_INT position, HPDF_WhenceMode mode) {
    auto& source = *static_cast<Source*>(stream->attr);
    std::int64_t target = position;
    if (mode == HPDF_SEEK_CUR) {
        target += static_cast<std::int64_t>(source.position);
    } else if (mode == HPDF_SEEK_END) {
        target = static_cast<std::int64_t>(source.size) - position;
    }
    if (target < 0 || target > static_cast<std::int64_t>(source.size)) {
        return HPDF_SetError(stream->error, HPDF_STREAM_EOF, 0);
    }
    source.position = static_cast<std::uint64_t>(target);
    return HPDF_OK;
}

HPDF_INT32 ContentSpill::tell(HPDF_Stream stream) {
    return static_cast<HPDF_INT32>(static_cast<Source*>(stream->attr)->position);
}

HPDF_UINT32 ContentSpill::size(HPDF_Stream stream) {
    return static_cast<HPDF_UINT32>(static_cast<Source*>(stream->attr)->size);
}

} // namespace report
