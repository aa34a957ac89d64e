#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <memory>

class LockedReadFile;

// The bytes of an encoded message as a read-only sequential device, made as they are read:
// fixed pieces (header lines, part headers, the text part, delimiters) and Base64 bodies,
// each encoded in blocks from its bytes in memory or from its file. A file is opened (a
// shared lock: no writer while it is read) when its turn comes and closed after it, so a
// message with large attachments never holds them whole.
//
// Made by MimeMessage::open(). read() fails (-1) with the reason in errorString() when a
// file can no longer be opened or read; what was read before stays valid but the message
// is incomplete, so a sender must drop it rather than end it.
class MimeMessageReader : public QIODevice {
    Q_OBJECT

public:
    struct Piece {
        QByteArray bytes; // sent as they are
        // Instead of `bytes`: Base64 in lines of 76 characters separated by CR LF (no line
        // end after the last) of `content`, or of the file at `path` when it is not empty.
        bool base64 = false;
        QByteArray content;
        QString path;
        qint64 contentSize = 0; // bytes of content or of the file, as expected

        static Piece fixed(const QByteArray& bytes);
        static Piece base64Of(const QByteArray& content, const QString& path, qint64 size);
    };

    explicit MimeMessageReader(QList<Piece> pieces);
    ~MimeMessageReader() override;

    bool isSequential() const override { return true; }
    // The length of the whole message in bytes, as far as the files keep the sizes they had
    // when the message was put together.
    qint64 totalSize() const { return totalSize_; }
    // True once a read has failed; errorString() says why.
    bool failed() const { return failed_; }

    // Base64 in lines of 76 characters of `size` bytes at `data`, appended to `out`; a CR LF
    // goes before every line but the very first (`firstLine`, updated). Blocks whose size is
    // a multiple of 57 bytes continue each other's lines exactly.
    static void appendBase64Lines(const char* data, qsizetype size, QByteArray& out,
                                  bool& firstLine);
    // The length appendBase64Lines gives for `size` bytes in one go.
    static qint64 base64LinesSize(qint64 size);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    // Makes the next bytes ready in pending_; false at the end or on an error.
    bool refill();
    void closeSource();

    QList<Piece> pieces_;
    qint64 totalSize_ = 0;
    qsizetype piece_ = 0;
    QByteArray pending_;
    qsizetype pendingAt_ = 0;
    // The Base64 piece being read.
    bool pieceStarted_ = false;
    qint64 contentAt_ = 0;
    bool firstLine_ = true;
    std::unique_ptr<LockedReadFile> file_;
    QByteArray block_;
    bool failed_ = false;
};
