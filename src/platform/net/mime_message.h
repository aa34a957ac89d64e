#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class MimeMessageReader;

// An e-mail message in MIME form: multipart/mixed with an optional text part and file
// attachments, encoded into the bytes that SMTP's DATA carries.
//
// Use: set the header fields, setBodyText() (optional), add attachments, then open() to
// read the message out in blocks (or encode() to have it whole in memory).
// The structure written:
//   To, CC (addresses separated by commas), From, Subject (RFC 2047 encoded-words when
//   it is not plain ASCII), Date (RFC 5322), Message-ID, MIME-Version: 1.0, X-Mailer,
//   and, when asked for, Disposition-Notification-To and Read-Receipt-To;
//   multipart/mixed with a boundary that no encoded part can contain;
//   the text part: text/plain in the smallest character set that holds the text
//   (us-ascii, iso-8859-1, else utf-8), quoted-printable, disposition inline;
//   one part per attachment: its file name (RFC 2231, and encoded-words when it is not
//   ASCII), a media type from the name's extension (mediaTypeFor), disposition
//   attachment, Base64 in lines of 76 characters.
// A message without a text and without attachments has no parts to hold, and a multipart
// must hold one: it is a text/plain message with an empty body instead.
// Every header line that carries encoded-words stays within RFC 2047's 76 characters.
// Blind-copy addresses have no place here: they go only into the SMTP envelope.
// All line ends of the result are CR LF.
class MimeMessage {
public:
    struct Attachment {
        QString fileName; // without folder
        // The file the content is read from when the message is read out; empty when the
        // content is held in memory.
        QString path;
        QByteArray content;
        qint64 size = 0; // bytes of the content
    };

    void setFrom(const QString& address) { from_ = address; }
    void addTo(const QString& address) { to_.append(address); }
    void addCc(const QString& address) { cc_.append(address); }
    void setSubject(const QString& subject) { subject_ = subject; }
    // The Date header; the current local time when not set.
    void setDate(const QDateTime& date) { date_ = date; }
    // Adds the two read-receipt header lines, in this order:
    // "Disposition-Notification-To: <address>" and "Read-Receipt-To: <address>".
    void requestReadReceipt(const QString& address) { readReceiptTo_ = address; }

    // The body. Lines end at CR, LF or CR LF. Without a call there is no text part.
    void setBodyText(const QString& text);
    bool hasBody() const { return hasBody_; }

    // An attachment from bytes in memory; fileName may carry a folder ('/' or '\'), which
    // is left out.
    void addAttachment(const QString& fileName, const QByteArray& content);
    // An attachment from a file, read when the message is read out (in blocks, under a
    // shared lock that keeps writers away meanwhile), named `fileName` (empty: the file's
    // own name). Throws Error when the file cannot be opened and locked for reading now.
    void addAttachmentFile(const QString& path, const QString& fileName = {});
    const QList<Attachment>& attachments() const { return attachments_; }

    // The message as a sequential device read in blocks, with its length known in advance
    // (MimeMessageReader::totalSize). Each call makes a new boundary and Message-ID.
    std::unique_ptr<MimeMessageReader> open() const;
    // The whole message in memory, CR LF line ends. Throws Error when an attachment file
    // cannot be read.
    QByteArray encode() const;

    // --- encoding helpers, public for their tests ------------------------------------------
    // The media type for a file name's extension (case ignored): pdf, txt, zip, jpg/jpeg,
    // png, gif, xml, html/htm, csv, doc, docx, xls, xlsx, rtf; else
    // "application/octet-stream".
    static QString mediaTypeFor(const QString& fileName);
    // "us-ascii", "iso-8859-1" or "utf-8": the smallest that holds every character.
    static QByteArray charsetFor(const QString& text);
    // The text's bytes in charsetFor(text).
    static QByteArray encodeInCharset(const QString& text, const QByteArray& charset);
    // Quoted-printable (RFC 2045) of bytes whose lines end with CR LF: "=" and bytes
    // outside printable ASCII as =XX, a space or tab at a line's end as =20 / =09, lines
    // longer than 76 characters broken with soft breaks ("=" CR LF). CR LF stays a line end.
    static QByteArray quotedPrintable(const QByteArray& bytes);
    // A header value for an unstructured field (Subject): the text itself, folded at its
    // blanks, when it is printable ASCII and holds nothing that reads as an encoded-word;
    // else RFC 2047 "B" encoded-words folded with CR LF and a blank between them, short
    // enough that every line, the first with "<name>: " in front, has at most 76
    // characters. nameLength: the length of the field name ("Subject" = 7).
    static QByteArray encodeHeaderText(const QString& text, qsizetype nameLength = 7);
    // The text as RFC 2047 "B" encoded-words of at most maxLength characters each, split
    // between whole characters.
    static QList<QByteArray> encodedWords(const QString& text, qsizetype maxLength);

private:
    QString from_;
    QStringList to_;
    QStringList cc_;
    QString subject_;
    QDateTime date_;
    QString readReceiptTo_;
    QString body_;
    bool hasBody_ = false;
    QList<Attachment> attachments_;
};
