#pragma once

#include <QByteArray>

// Prepares a message for SMTP's DATA as it streams by, block after block: every line end
// (CR LF, a lone CR or a lone LF) goes out as CR LF, and a line that starts with "." gets
// one more in front (RFC 5321's transparency rule). A CR at the end of one block and an
// LF at the start of the next are one line end.
//
// Use: encode() for each block in order, then finish() once, which ends the last line
// when it has no line end and adds the end-of-data line ".".
// The work is done on runs between line ends, not byte by byte.
class SmtpDataEncoder {
public:
    // Appends the prepared form of `size` bytes at `data` to `out`.
    void encode(const char* data, qsizetype size, QByteArray& out);
    // Appends what ends the data to `out`.
    void finish(QByteArray& out);

private:
    bool lineStart_ = true;
    bool afterCr_ = false; // the last byte seen was a CR, whose LF may still come
};
