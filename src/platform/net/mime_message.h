#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// An e-mail message in MIME form: multipart/mixed with an optional text part and file
// attachments, encoded into the bytes that SMTP's DATA carries.
//
// Use: set the header fields, setBodyText() (optional), add attachments, then encode().
// The structure encode() writes:
//   To, CC (addresses separated by commas), From, Subject (an RFC 2047 encoded-word when
//   it is not plain ASCII), Date (RFC 5322), Message-ID, MIME-Version: 1.0, X-Mailer,
//   and, when asked for, Disposition-Notification-To and Read-Receipt-To;
//   multipart/mixed with a boundary that no encoded part can contain;
//   the text part: text/plain in the smallest character set that holds the text
//   (us-ascii, iso-8859-1, else utf-8), quoted-printable, disposition inline;
//   one part per attachment: its file name (RFC 2231 and an encoded-word when it is not
//   ASCII), a media type from the name's extension (mediaTypeFor), disposition
//   attachment, Base64 in lines of 76 characters.
// Blind-copy addresses have no place here: they go only into the SMTP envelope.
// All line ends of the result are CR LF.
class MimeMessage {
public:
    struct Attachment {
        QString fileName; // without folder
        QByteArray content;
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
    // An attachment read from a file. Throws Error when the file cannot be opened or read.
    void addAttachmentFile(const QString& path);
    const QList<Attachment>& attachments() const { return attachments_; }

    // The whole message, CR LF line ends. Each call makes a new boundary and Message-ID.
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
    // A header value for an unstructured field (Subject): the text itself when it is
    // printable ASCII, else RFC 2047 "B" encoded-words of at most 75 characters, folded
    // with CR LF and a blank between them. nameLength: the length of the field name in
    // front ("Subject" = 7), for the folding of the first line.
    static QByteArray encodeHeaderText(const QString& text, qsizetype nameLength = 7);
    // Base64 in lines of 76 characters, each ended with CR LF.
    static QByteArray base64Lines(const QByteArray& bytes);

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
