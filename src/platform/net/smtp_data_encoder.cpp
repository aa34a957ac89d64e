#include "platform/net/smtp_data_encoder.h"

namespace {

// The first CR or LF in [from, end), or end.
const char* nextLineEnd(const char* from, const char* end) {
    for (const char* p = from; p < end; ++p) {
        if (*p == '\n' || *p == '\r') {
            return p;
        }
    }
    return end;
}

} // namespace

void SmtpDataEncoder::encode(const char* data, qsizetype size, QByteArray& out) {
    const char* p = data;
    const char* const end = data + size;
    // A line end makes at most three bytes of two (a lone CR or LF becomes CR LF, and the
    // next line's "." is doubled); reserving a little more than the block keeps appends
    // from reallocating in the common case.
    out.reserve(out.size() + size + size / 16 + 8);
    if (afterCr_ && p < end && *p == '\n') {
        ++p; // the LF of a CR LF cut in two by the blocks
    }
    afterCr_ = false;
    while (p < end) {
        if (lineStart_ && *p == '.') {
            out.append('.');
        }
        const char* stop = nextLineEnd(p, end);
        out.append(p, stop - p);
        if (stop == end) {
            lineStart_ = false;
            return;
        }
        out.append("\r\n", 2);
        lineStart_ = true;
        p = stop + 1;
        if (*stop == '\r') {
            if (p == end) {
                afterCr_ = true;
            } else if (*p == '\n') {
                ++p;
            }
        }
    }
}

void SmtpDataEncoder::finish(QByteArray& out) {
    if (!lineStart_) {
        out.append("\r\n", 2);
    }
    out.append(".\r\n", 3);
    lineStart_ = true;
    afterCr_ = false;
}
