/*
 * Turns the piece list from MimeMessage::open() into a read-only sequential device. The
 * constructor sums the expected length of every piece up front. readData() copies out of pending_,
 * and refill() fills pending_ with the next fixed piece or the next Base64 block of the current
 * attachment, opening its file on first use. closeSource() drops a finished file so the next
 * Base64 piece starts fresh. A failed open or read sets failed_, and every later read returns -1.
 */
#include "platform/net/mime_message_reader.h"

#include "platform/system/error.h"
#include "platform/system/file_lock.h"
#include "platform/system/system_reason.h"

#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// Bytes of one Base64 line, and how many lines' worth of a file one block reads.
constexpr qsizetype lineBytes = 57;
// A multiple of 57, so each file block ends on a line boundary and the next block's lines continue
// it exactly: 233472 bytes become 4096 lines of 76 characters.
constexpr qsizetype blockBytes = lineBytes * 4096;

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

MimeMessageReader::Piece MimeMessageReader::Piece::fixed(const QByteArray& bytes) {
    Piece piece;
    piece.bytes = bytes;
    return piece;
}

MimeMessageReader::Piece MimeMessageReader::Piece::base64Of(const QByteArray& content,
                                                            const QString& path, qint64 size) {
    Piece piece;
    piece.base64 = true;
    piece.content = content;
    piece.path = path;
    piece.contentSize = size;
    return piece;
}

// totalSize_ comes from each piece's contentSize, not from bytes actually produced, so it holds
// only while files keep their sizes. Opening Unbuffered sends every read straight to readData().
MimeMessageReader::MimeMessageReader(QList<Piece> pieces) : pieces_(std::move(pieces)) {
    for (const Piece& piece : pieces_) {
        totalSize_ += piece.base64 ? base64LinesSize(piece.contentSize) : piece.bytes.size();
    }
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

MimeMessageReader::~MimeMessageReader() = default;

qint64 MimeMessageReader::base64LinesSize(qint64 size) {
    if (size <= 0) {
        return 0;
    }
    // For 100 bytes: 2 lines, (102 / 3) * 4 = 136 characters, plus one CR LF between the lines =
    // 138.
    const qint64 lines = (size + lineBytes - 1) / lineBytes;
    return (size + 2) / 3 * 4 + (lines - 1) * 2;
}

void MimeMessageReader::appendBase64Lines(const char* data, qsizetype size, QByteArray& out,
                                          bool& firstLine) {
    if (size <= 0) {
        return;
    }
    const qsizetype lines = (size + lineBytes - 1) / lineBytes;
    const qsizetype start = out.size();
    // An upper bound that counts a CR LF for every line, even when the first gets none; the resize
    // at the end trims to what was written.
    out.resize(start + (size + 2) / 3 * 4 + lines * 2);
    char* o = out.data() + start;
    const auto* in = reinterpret_cast<const unsigned char*>(data);
    const auto* const end = in + size;
    while (in < end) {
        if (!firstLine) {
            *o++ = '\r';
            *o++ = '\n';
        }
        firstLine = false;
        // Each line takes at most 57 input bytes, so '=' padding can only appear on the last line
        // of a call.
        const auto* const lineEnd = in + std::min<qsizetype>(lineBytes, end - in);
        for (; lineEnd - in >= 3; in += 3) {
            // Three bytes form a 24-bit value that splits into four 6-bit alphabet indexes.
            const unsigned value = (unsigned{in[0]} << 16) | (unsigned{in[1]} << 8) | in[2];
            *o++ = alphabet[value >> 18];
            *o++ = alphabet[(value >> 12) & 63];
            *o++ = alphabet[(value >> 6) & 63];
            *o++ = alphabet[value & 63];
        }
        // Two leftover bytes give three characters and one '='; one leftover byte gives two
        // characters and "==".
        if (lineEnd - in == 2) {
            const unsigned value = (unsigned{in[0]} << 16) | (unsigned{in[1]} << 8);
            *o++ = alphabet[value >> 18];
            *o++ = alphabet[(value >> 12) & 63];
            *o++ = alphabet[(value >> 6) & 63];
            *o++ = '=';
            in += 2;
        } else if (lineEnd - in == 1) {
            const unsigned value = unsigned{in[0]} << 16;
            *o++ = alphabet[value >> 18];
            *o++ = alphabet[(value >> 12) & 63];
            *o++ = '=';
            *o++ = '=';
            in += 1;
        }
    }
    out.resize(o - out.constData());
}

qint64 MimeMessageReader::readData(char* data, qint64 maxSize) {
    qint64 done = 0;
    while (done < maxSize) {
        // Once pending_ is used up it is refilled. At the end the bytes copied so far are
        // returned, and 0 when nothing is left.
        if (pendingAt_ == pending_.size()) {
            if (!refill()) {
                if (failed_) {
                    return -1;
                }
                break;
            }
            continue;
        }
        const qint64 count = std::min<qint64>(maxSize - done, pending_.size() - pendingAt_);
        std::memcpy(data + done, pending_.constData() + pendingAt_, static_cast<size_t>(count));
        pendingAt_ += count;
        done += count;
    }
    return done;
}

qint64 MimeMessageReader::writeData(const char*, qint64) {
    return -1;
}

bool MimeMessageReader::refill() {
    pending_.clear();
    pendingAt_ = 0;
    // Empty fixed pieces and exhausted Base64 pieces are stepped over until something is ready.
    while (!failed_ && piece_ < pieces_.size()) {
        const Piece& piece = pieces_.at(piece_);
        if (!piece.base64) {
            ++piece_;
            if (!piece.bytes.isEmpty()) {
                pending_ = piece.bytes;
                return true;
            }
            continue;
        }
        // First visit of a Base64 piece: the position and first-line flag are reset, and a file is
        // opened under its lock only now.
        if (!pieceStarted_) {
            pieceStarted_ = true;
            contentAt_ = 0;
            firstLine_ = true;
            if (!piece.path.isEmpty()) {
                try {
                    file_ = std::make_unique<LockedReadFile>(piece.path,
                                                             LockedReadFile::Sharing::DenyWriters);
                } catch (const Error& error) {
                    failed_ = true;
                    setErrorString(error.text());
                    return false;
                }
            }
        }
        if (file_) {
            block_.resize(blockBytes);
            // A read of 0 means end of file, which falls through to closeSource() and the next
            // piece.
            const qint64 count = file_->file().read(block_.data(), blockBytes);
            if (count < 0) {
                failed_ = true;
                setErrorString(u"Erro ao ler o arquivo \"%1\": %2"_s.arg(
                    piece.path, systemReason(file_->file().errorString())));
                return false;
            }
            if (count > 0) {
                appendBase64Lines(block_.constData(), count, pending_, firstLine_);
                return true;
            }
        } else if (contentAt_ < piece.content.size()) {
            // In-memory content is encoded in blocks of the same size, advancing contentAt_.
            const qsizetype count = std::min(blockBytes, piece.content.size() - contentAt_);
            appendBase64Lines(piece.content.constData() + contentAt_, count, pending_, firstLine_);
            contentAt_ += count;
            return true;
        }
        // The file, and its lock, are released before the next piece begins.
        closeSource();
        ++piece_;
    }
    return false;
}

void MimeMessageReader::closeSource() {
    file_.reset();
    block_ = QByteArray();
    pieceStarted_ = false;
}
