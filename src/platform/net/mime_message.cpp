/*
 * Builds an outgoing email as MIME text: address and date headers, an optional quoted-printable
 * body, and Base64 attachments. open() assembles the headers and each part's heading as fixed byte
 * pieces and hands them, with each attachment's content or file path, to a MimeMessageReader that
 * yields the message when read. encode() drains such a reader into one byte array and throws when
 * it reports a failure. Header text stays plain when it is printable ASCII, otherwise it goes as
 * RFC 2047 encoded-words. The charset is us-ascii, iso-8859-1 or utf-8, chosen by the highest
 * character of the text.
 */
#include "platform/net/mime_message.h"

#include "platform/net/mime_message_reader.h"
#include "platform/system/error.h"
#include "platform/system/file_lock.h"
#include "platform/system/windows_path.h"

#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QTimeZone>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace {

// Header lines are folded before this many characters where a break is allowed.
constexpr qsizetype foldAt = 78;
// RFC 5322's hard limit of a line.
constexpr qsizetype maxLine = 998;
// RFC 2047's limit of one encoded-word, and of a header line that holds encoded-words.
constexpr qsizetype maxEncodedWord = 75;
// Used both for header lines holding encoded-words and for laying out the name parameter of an
// attachment whose name is not ASCII.
constexpr qsizetype maxEncodedLine = 76;

// True for an empty text; a tab or any other control character fails, so a subject holding a tab
// goes as encoded-words.
bool isPrintableAscii(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
            return false;
        }
    }
    return true;
}

// Line breaks in a header value would end the header and start another one.
QString singleLine(const QString& value) {
    // Breaks become blanks rather than being removed, so "a\r\nb" turns into "a  b" with two
    // blanks.
    QString out = value;
    out.replace(u'\r', u' ').replace(u'\n', u' ').replace(QChar(0), u' ');
    return out;
}

// Folds an address list after its commas: "To: a, b,\r\n c".
QByteArray addressHeader(const QByteArray& name, const QStringList& addresses) {
    QByteArray out = name + ": ";
    // Counts the characters on the current line, starting with "To: " (4). With 70 on the line and
    // a 10-byte address: 70 + 1 for the comma is 71, and 71 + 1 + 10 = 82 > 78, so the break goes
    // after the comma. A single address longer than 78 is never split.
    qsizetype lineLength = out.size();
    for (qsizetype i = 0; i < addresses.size(); ++i) {
        const QByteArray address = singleLine(addresses.at(i)).toUtf8();
        if (i > 0) {
            out += ',';
            ++lineLength;
            if (lineLength + 1 + address.size() > foldAt) {
                out += "\r\n";
                lineLength = 0;
            }
            out += ' ';
            ++lineLength;
        }
        out += address;
        lineLength += address.size();
    }
    return out + "\r\n";
}

// "Thu, 6 Mar 2025 14:05:09 -0300" (RFC 5322), English names whatever the locale.
QByteArray rfc5322Date(const QDateTime& when) {
    const QDateTime local = when.isValid() ? when : QDateTime::currentDateTime();
    // offsetFromUtc() is in seconds: -10800 gives -180 minutes, absolute 180, written as " -" +
    // "03" + "00".
    const int offset = local.offsetFromUtc() / 60;
    const int absolute = std::abs(offset);
    // The C locale gives English day and month names whatever the system language.
    return QLocale::c().toString(local, u"ddd, d MMM yyyy HH:mm:ss"_s).toLatin1() +
           (offset < 0 ? " -" : " +") + QByteArray::number(absolute / 60).rightJustified(2, '0') +
           QByteArray::number(absolute % 60).rightJustified(2, '0');
}

// The domain for the Message-ID: the sender's, when it is a plain host name.
QByteArray messageIdDomain(const QString& from) {
    QString domain = from.section(u'@', -1).trimmed();
    domain.remove(u'>');
    const bool plain = !domain.isEmpty() && from.contains(u'@') &&
                       std::all_of(domain.cbegin(), domain.cend(), [](QChar c) {
                           return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                                  (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
                       });
    return plain ? domain.toLatin1() : QByteArrayLiteral("vuzuveva.localhost");
}

// A quoted-string for a MIME parameter.
QByteArray quoted(const QString& value) {
    QByteArray out = "\"";
    // Only double quotes and backslashes are escaped; open() passes only printable ASCII names
    // here.
    for (const char c : value.toLatin1()) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + '"';
}

// The RFC 2231 form of a file name: filename*0*=utf-8''...; filename*1*=... in pieces
// short enough for a folded line.
QByteArray rfc2231Parameter(const QByteArray& name, const QString& value) {
    // Letters, digits and these characters stay as they are; every other byte becomes %XX, so "é"
    // (UTF-8 C3 A9) becomes "%C3%A9". A piece is closed before it would pass 60 characters, and
    // the first piece starts with the "utf-8''" prefix.
    static const QByteArray attributeChars = "!#$&+-.^_`|~";
    QList<QByteArray> pieces{QByteArrayLiteral("utf-8''")};
    for (const char byte : value.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        QByteArray token;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            attributeChars.contains(byte)) {
            token = QByteArray(1, byte);
        } else {
            // number(c, 16) gives "a" for 10; upper-casing and padding turn it into "0A".
            token = '%' + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
        }
        if (pieces.last().size() + token.size() > 60) {
            pieces.append(QByteArray());
        }
        pieces.last() += token;
    }
    QByteArray out;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        // Every piece, the last one included, is numbered and marked with '*', each on a folded
        // line of its own.
        out += ";\r\n " + name + '*' + QByteArray::number(i) + "*=" + pieces.at(i);
    }
    return out;
}

QByteArray encodedWord(const QString& text, const QByteArray& charset) {
    // The text's bytes in the given charset, in Base64, wrapped as "=?charset?B?...?=".
    return "=?" + charset + "?B?" + MimeMessage::encodeInCharset(text, charset).toBase64() + "?=";
}

// A text that a reader would take for encoded-words if it stood unencoded.
bool looksEncoded(const QString& text) {
    // Even printable ASCII holding "=?" goes as encoded-words, so that a reader does not decode
    // plain text by mistake.
    return text.contains(u"=?"_s);
}

} // namespace

void MimeMessage::setBodyText(const QString& text) {
    body_ = text;
    hasBody_ = true;
}

void MimeMessage::addAttachment(const QString& fileName, const QByteArray& content) {
    // A message-held attachment: no path, and its size is the content's.
    attachments_.append({windowsFileName(fileName), {}, content, content.size()});
}

void MimeMessage::addAttachmentFile(const QString& path, const QString& fileName) {
    // Opened now to find out early whether it can be read at all; read when sent.
    LockedReadFile file(path, LockedReadFile::Sharing::DenyWriters);
    // Checked after opening: the path may name something that is not a regular file.
    if (!QFileInfo(path).isFile()) {
        throw Error(u"Não foi possível abrir o arquivo \"%1\". Não é um arquivo"_s.arg(path));
    }
    // The content stays on disk and only its size is recorded now; an empty fileName falls back to
    // the path.
    attachments_.append(
        {windowsFileName(fileName.isEmpty() ? path : fileName), path, {}, file.file().size()});
}

QString MimeMessage::mediaTypeFor(const QString& fileName) {
    struct Entry {
        QStringView extension;
        QStringView type;
    };
    static constexpr Entry table[] = {
        {u"pdf", u"application/pdf"},
        {u"txt", u"text/plain"},
        {u"zip", u"application/zip"},
        {u"jpg", u"image/jpeg"},
        {u"jpeg", u"image/jpeg"},
        {u"png", u"image/png"},
        {u"gif", u"image/gif"},
        {u"xml", u"application/xml"},
        {u"html", u"text/html"},
        {u"htm", u"text/html"},
        {u"csv", u"text/csv"},
        {u"doc", u"application/msword"},
        {u"docx", u"application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        {u"xls", u"application/vnd.ms-excel"},
        {u"xlsx", u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {u"rtf", u"application/rtf"},
    };
    const QString name = windowsFileName(fileName);
    // The extension follows the last dot and is compared in lower case: "a.tar.gz" gives "gz",
    // which is not in the table; no dot also ends in application/octet-stream.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0) {
        const QString extension = name.mid(dot + 1).toLower();
        for (const Entry& entry : table) {
            if (entry.extension == extension) {
                return entry.type.toString();
            }
        }
    }
    return u"application/octet-stream"_s;
}

QByteArray MimeMessage::charsetFor(const QString& text) {
    bool ascii = true;
    for (const QChar c : text) {
        // Surrogates are above 0xff too, so any character outside the BMP also gives utf-8.
        if (c.unicode() > 0xff) {
            return "utf-8";
        }
        if (c.unicode() > 0x7f) {
            ascii = false;
        }
    }
    return ascii ? QByteArrayLiteral("us-ascii") : QByteArrayLiteral("iso-8859-1");
}

QByteArray MimeMessage::encodeInCharset(const QString& text, const QByteArray& charset) {
    // us-ascii text is a subset of Latin-1, so toLatin1() gives the same bytes for both.
    return charset == "utf-8" ? text.toUtf8() : text.toLatin1();
}

QByteArray MimeMessage::quotedPrintable(const QByteArray& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    // Split at LF; a CR right before an LF is dropped and the break is written as CR LF, while a
    // CR at the very end (no LF after it) is encoded as =0D.
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QByteArray line = lines.at(n);
        if (n + 1 < lines.size() && line.endsWith('\r')) {
            line.chop(1);
        }
        QByteArray current;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const auto c = static_cast<unsigned char>(line.at(i));
            const bool last = i + 1 == line.size();
            QByteArray token;
            // A blank or tab at the end of a line is encoded, since trailing white space may be
            // stripped in transit.
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !last)) {
                token = QByteArray(1, static_cast<char>(c));
            } else {
                token = QByteArray("=") + hex[c >> 4] + hex[c & 15];
            }
            // A line may hold 76 characters; one that goes on needs room for its "=".
            const qsizetype room = last ? 76 : 75;
            // A token is never split. With 74 characters held and "=C3" coming, not last: 74 + 3 >
            // 75, so a soft break "=" ends the line at 75.
            if (current.size() + token.size() > room) {
                out += current + "=\r\n";
                current.clear();
            }
            current += token;
        }
        out += current;
        if (n + 1 < lines.size()) {
            out += "\r\n";
        }
    }
    return out;
}

QByteArray MimeMessage::encodeHeaderText(const QString& text, qsizetype nameLength) {
    // The plain path splits at single blanks; an empty word from two blanks in a row keeps both
    // blanks.
    if (isPrintableAscii(text) && !looksEncoded(text)) {
        // Fold at blanks: the fold goes in front of the blank, which stays.
        QByteArray out;
        qsizetype lineLength = nameLength + 2;
        qsizetype longest = 0;
        const QList<QByteArray> words = text.toLatin1().split(' ');
        for (qsizetype i = 0; i < words.size(); ++i) {
            const QByteArray& word = words.at(i);
            if (i > 0) {
                // A line is broken only when it holds more than one character, so a fold never
                // leaves a line that is only a blank.
                if (lineLength + 1 + word.size() > foldAt && lineLength > 1) {
                    out += "\r\n";
                    longest = std::max(longest, lineLength);
                    lineLength = 0;
                }
                out += ' ';
                ++lineLength;
            }
            out += word;
            lineLength += word.size();
        }
        // A word that makes any line longer than 998 sends the whole text to encoded-words
        // instead.
        if (std::max(longest, lineLength) <= maxLine) {
            return out;
        }
    }
    // The first line holds "<name>: " in front of its word, the others one blank.
    const qsizetype room = std::min(maxEncodedWord, maxEncodedLine - nameLength - 2);
    return encodedWords(text, room).join("\r\n ");
}

QList<QByteArray> MimeMessage::encodedWords(const QString& text, qsizetype maxLength) {
    const QByteArray charset = charsetFor(text);
    // For utf-8: 2 + 5 + 3 + 2 = 12 characters around the Base64.
    const qsizetype overhead = 2 + charset.size() + 3 + 2; // =?charset?B? ... ?=
    // Base64 gives 4 characters per 3 bytes: with 67 and utf-8, (67 - 12) / 4 = 13 groups, so 39
    // bytes per word; at least 3 bytes.
    const qsizetype maxBytes = std::max<qsizetype>(1, (maxLength - overhead) / 4) * 3;
    QList<QByteArray> words;
    QString chunk;
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString character(text.at(i));
        // A surrogate pair stays together, and since each chunk is encoded whole, no word splits a
        // character's bytes.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()) {
            character += text.at(++i);
        }
        if (!chunk.isEmpty() && encodeInCharset(chunk + character, charset).size() > maxBytes) {
            words.append(encodedWord(chunk, charset));
            chunk.clear();
        }
        chunk += character;
    }
    // An empty text still yields one empty encoded-word.
    if (!chunk.isEmpty() || words.isEmpty()) {
        words.append(encodedWord(chunk, charset));
    }
    return words;
}

std::unique_ptr<MimeMessageReader> MimeMessage::open() const {
    // "=_" cannot occur in quoted-printable or Base64 text, so no part can hold the
    // boundary by chance.
    const QByteArray boundary =
        "=_vuzuveva_" + QUuid::createUuid().toByteArray(QUuid::Id128) + '_' +
        QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');

    QByteArray head;
    if (!to_.isEmpty()) {
        head += addressHeader("To", to_);
    }
    if (!cc_.isEmpty()) {
        head += addressHeader("CC", cc_);
    }
    head += "From: " + singleLine(from_).toUtf8() + "\r\n";
    head += "Subject: " + encodeHeaderText(singleLine(subject_), 7) + "\r\n";
    head += "Date: " + rfc5322Date(date_) + "\r\n";
    head += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + '@' +
            messageIdDomain(from_) + ">\r\n";
    head += "MIME-Version: 1.0\r\n";
    head += "X-Mailer: Vuzuveva\r\n";
    if (!readReceiptTo_.isEmpty()) {
        const QByteArray address = singleLine(readReceiptTo_).toUtf8();
        head += "Disposition-Notification-To: " + address + "\r\n";
        head += "Read-Receipt-To: " + address + "\r\n";
    }

    QList<MimeMessageReader::Piece> pieces;
    // With neither body nor attachments the message is only headers ending in a blank line.
    if (!hasBody_ && attachments_.isEmpty()) {
        head += "Content-Type: text/plain; charset=us-ascii\r\n";
        head += "Content-Transfer-Encoding: 7bit\r\n\r\n";
        pieces.append(MimeMessageReader::Piece::fixed(head));
        return std::make_unique<MimeMessageReader>(pieces);
    }
    head += "Content-Type: multipart/mixed;\r\n boundary=\"" + boundary + "\"\r\n";
    // No line end after the preamble: the first delimiter starts with its own CR LF.
    head += "\r\nThis is a multi-part message in MIME format.";

    // Every delimiter is CR LF + "--" + boundary; the CR LF belongs to the delimiter, so
    // no part's content ends with a line end of its own.
    const QByteArray delimiter = "\r\n--" + boundary;
    if (hasBody_) {
        QString text = body_;
        // CR LF and lone CR become LF, then every LF becomes CR LF, so quotedPrintable() sees one
        // kind of break.
        text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').replace(u"\n"_s, u"\r\n"_s);
        const QByteArray charset = charsetFor(text);
        head += delimiter + "\r\n";
        head += "Content-Type: text/plain; charset=" + charset + "\r\n";
        head += "Content-Transfer-Encoding: quoted-printable\r\n";
        head += "Content-Disposition: inline\r\n\r\n";
        head += quotedPrintable(encodeInCharset(text, charset));
    }
    pieces.append(MimeMessageReader::Piece::fixed(head));
    for (const Attachment& attachment : attachments_) {
        const QString& name = attachment.fileName;
        const bool plainName = isPrintableAscii(name);
        QByteArray part = delimiter + "\r\n";
        // A name that is not ASCII goes as encoded-words for readers that know only
        // "name", in lines of at most 76 characters: ' name="' in front, '"' after.
        const QByteArray type = mediaTypeFor(name).toLatin1();
        // A long type goes to a line of its own when the field holds encoded-words.
        const bool typeAlone = !plainName && 14 + type.size() + 1 > maxEncodedLine;
        part += (typeAlone ? "Content-Type:\r\n " : "Content-Type: ") + type + ";\r\n name=" +
                (plainName ? quoted(name)
                           : '"' + encodedWords(name, maxEncodedLine - 8).join("\r\n ") + '"') +
                "\r\n";
        part += "Content-Transfer-Encoding: base64\r\n";
        part +=
            "Content-Disposition: attachment" +
            (plainName ? ";\r\n filename=" + quoted(name) : rfc2231Parameter("filename", name)) +
            "\r\n\r\n";
        pieces.append(MimeMessageReader::Piece::fixed(part));
        // Content, path and recorded size are handed over as they are; the part's Base64 text
        // comes from the reader, not from this function.
        pieces.append(MimeMessageReader::Piece::base64Of(attachment.content, attachment.path,
                                                         attachment.size));
    }
    // The boundary followed by "--" closes the multipart body.
    pieces.append(MimeMessageReader::Piece::fixed(delimiter + "--\r\n"));
    return std::make_unique<MimeMessageReader>(pieces);
}

QByteArray MimeMessage::encode() const {
    const std::unique_ptr<MimeMessageReader> reader = open();
    QByteArray all = reader->readAll();
    // Failures while reading, such as an attachment file that can no longer be read, are asked for
    // only after readAll().
    if (reader->failed()) {
        throw Error(reader->errorString());
    }
    return all;
}
