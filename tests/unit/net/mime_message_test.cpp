// The MIME builder: encodings one by one, and whole messages read back by Python's
// e-mail parser (an independent decoder).
#include "platform/net/mime_message.h"
#include "platform/net/mime_message_reader.h"
#include "platform/system/error.h"
#include "support/smtp_peer.h"
#include "support/temp_folder.h"

#include <QFile>
#include <QRegularExpression>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <sys/file.h>

using namespace Qt::StringLiterals;

namespace {

QList<QByteArray> linesOf(const QByteArray& bytes) {
    return bytes.split('\n');
}

} // namespace

TEST(MimeMessage, CharsetIsTheSmallestThatFits) {
    EXPECT_EQ(MimeMessage::charsetFor(u""_s), "us-ascii");
    EXPECT_EQ(MimeMessage::charsetFor(u"Pedido 12 ~ ok"_s), "us-ascii");
    EXPECT_EQ(MimeMessage::charsetFor(u"Orçamento ÿ"_s), "iso-8859-1");
    EXPECT_EQ(MimeMessage::charsetFor(u"Preço 10 €"_s), "utf-8");
    EXPECT_EQ(MimeMessage::encodeInCharset(u"ção"_s, "iso-8859-1"), QByteArray("\xe7\xe3o"));
    EXPECT_EQ(MimeMessage::encodeInCharset(u"€"_s, "utf-8"), QByteArray("\xe2\x82\xac"));
}

TEST(MimeMessage, QuotedPrintable) {
    const QByteArray x73(73, 'x');
    const QByteArray x74(74, 'x');
    const QByteArray x75(75, 'x');
    struct Case {
        QByteArray in;
        QByteArray out;
    };
    const Case cases[] = {
        {"a=b", "a=3Db"},
        {"fim  ", "fim =20"}, // a blank at a line's end is encoded
        {"tab\t\r\nnext", "tab=09\r\nnext"},
        {"a b\r\n", "a b\r\n"}, // inner blanks stay; CR LF stays a line end
        {"\xe9t\xe9", "=E9t=E9"},
        {"\xe2\x82\xac", "=E2=82=AC"},
        {"\x01\x7f", "=01=7F"},
        {".\r\n..", ".\r\n.."},           // periods are SMTP's business, not ours
        {x75 + "y", x75 + "y"},           // 76 characters fit on one line
        {x75 + "yz", x75 + "=\r\nyz"},    // 77 do not: a soft break before the 76th
        {x73 + "\xe9", x73 + "=E9"},      // the escape fits exactly at the end
        {x74 + "\xe9", x74 + "=\r\n=E9"}, // an escape is never cut by a soft break
        {x74 + "\xe9z", x74 + "=\r\n=E9z"},
        {x73 + " ", x73 + "=20"},
        {x74 + " ", x74 + "=\r\n=20"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MimeMessage::quotedPrintable(c.in), c.out) << c.in.toStdString();
    }
}

TEST(MimeMessage, QuotedPrintableLinesStayShortOnLongInput) {
    QByteArray text;
    for (int i = 0; i < 500; ++i) {
        text += (i % 3 == 0) ? "\xe7" : (i % 5 == 0 ? "= " : "ab");
    }
    const QByteArray encoded = MimeMessage::quotedPrintable(text);
    for (const QByteArray& line : linesOf(encoded)) {
        EXPECT_LE(line.size(), 77) << line.toStdString(); // 76 + the CR
    }
}

TEST(MimeMessage, SubjectAsEncodedWords) {
    EXPECT_EQ(MimeMessage::encodeHeaderText(u"Pedido 12"_s), "Pedido 12");
    EXPECT_EQ(MimeMessage::encodeHeaderText(u"Orçamento"_s), "=?iso-8859-1?B?T3LnYW1lbnRv?=");
    EXPECT_EQ(MimeMessage::encodeHeaderText(u"10 €"_s), "=?utf-8?B?MTAg4oKs?=");
    // A long text becomes several words of at most 75 characters; characters outside the
    // BMP are not cut in two (each word decodes as valid UTF-8 on its own).
    QString longText;
    for (int i = 0; i < 40; ++i) {
        longText += u"ação 😀 "_s;
    }
    const QByteArray folded = MimeMessage::encodeHeaderText(longText);
    QString joined;
    for (const QByteArray& line : folded.split('\n')) {
        const QByteArray word = line.trimmed();
        EXPECT_LE(word.size(), 75);
        ASSERT_TRUE(word.startsWith("=?utf-8?B?") && word.endsWith("?=")) << word.toStdString();
        const QByteArray bytes = QByteArray::fromBase64(word.mid(10, word.size() - 12));
        const QString decoded = QString::fromUtf8(bytes);
        EXPECT_EQ(decoded.toUtf8(), bytes);
        EXPECT_FALSE(decoded.contains(QChar::ReplacementCharacter));
        joined += decoded;
    }
    EXPECT_EQ(joined, longText);
}

TEST(MimeMessage, MediaTypeFromExtension) {
    const QPair<QString, QString> cases[] = {
        {u"a.pdf"_s, u"application/pdf"_s},
        {u"A.PDF"_s, u"application/pdf"_s},
        {u"notas.txt"_s, u"text/plain"_s},
        {u"x.zip"_s, u"application/zip"_s},
        {u"f.jpg"_s, u"image/jpeg"_s},
        {u"f.JPEG"_s, u"image/jpeg"_s},
        {u"f.png"_s, u"image/png"_s},
        {u"f.gif"_s, u"image/gif"_s},
        {u"nfe.xml"_s, u"application/xml"_s},
        {u"p.html"_s, u"text/html"_s},
        {u"t.csv"_s, u"text/csv"_s},
        {u"c.doc"_s, u"application/msword"_s},
        {u"c.docx"_s, u"application/vnd.openxmlformats-officedocument.wordprocessingml.document"_s},
        {u"p.xls"_s, u"application/vnd.ms-excel"_s},
        {u"p.xlsx"_s, u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"_s},
        {u"carta.rtf"_s, u"application/rtf"_s},
        {u"dados.bin"_s, u"application/octet-stream"_s},
        {u"sem_extensao"_s, u"application/octet-stream"_s},
        {u"pasta.pdf\\arquivo"_s, u"application/octet-stream"_s},
    };
    for (const auto& [name, type] : cases) {
        EXPECT_EQ(MimeMessage::mediaTypeFor(name), type) << name.toStdString();
    }
}

// A whole message: header lines, read-receipt lines, a UTF-8 body, attachments with
// plain and non-ASCII names; Python's parser finds no defect and gets every byte back.
TEST(MimeMessage, WholeMessageReadsBack) {
    TempFolder folder;
    QByteArray binary;
    for (int i = 0; i < 1000; ++i) {
        binary += static_cast<char>(255 - i % 256);
    }
    const QString longName = u"relatório de vendas do mês de março com um nome bem comprido "
                             u"para passar de uma linha.pdf"_s;
    const QString path = folder.write(longName, binary);

    MimeMessage message;
    message.setFrom(u"loja@vendas.test"_s);
    message.addTo(u"ana@cliente.test"_s);
    message.setSubject(u"Preço em € do orçamento"_s);
    message.setDate(QDateTime(QDate(2025, 3, 6), QTime(14, 5, 9), QTimeZone(-3 * 3600)));
    message.requestReadReceipt(u"loja@vendas.test"_s);
    message.setBodyText(u"Linha 1|não é quebra\rLinha 2 = 10 €\n\nFim"_s);
    message.addAttachmentFile(path);
    message.addAttachment(u"/tmp/vazio.txt"_s, {});
    message.addAttachment(u"a\"b.csv"_s, "1;2\r\n");
    const QByteArray data = message.encode();

    // Raw form: CR LF everywhere, lines within the limit, the date and header order.
    EXPECT_FALSE(data.contains("\r\r"));
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data.at(i) == '\n') {
            ASSERT_TRUE(i > 0 && data.at(i - 1) == '\r') << "bare LF at " << i;
        }
    }
    for (const QByteArray& line : linesOf(data)) {
        EXPECT_LE(line.size(), 999);
    }
    EXPECT_TRUE(data.contains("\r\nDate: Thu, 6 Mar 2025 14:05:09 -0300\r\n"));
    EXPECT_TRUE(data.contains("\r\nDisposition-Notification-To: loja@vendas.test\r\n"
                              "Read-Receipt-To: loja@vendas.test\r\n"));
    EXPECT_TRUE(data.startsWith("To: ana@cliente.test\r\nFrom: loja@vendas.test\r\nSubject: "));

    const ParsedMessage parsed = SmtpPeer::parse(data);
    EXPECT_TRUE(parsed.defects.isEmpty()) << parsed.defects.join(u' ').toStdString();
    EXPECT_EQ(parsed.header(u"Subject"_s), u"Preço em € do orçamento"_s);
    EXPECT_EQ(parsed.header(u"Disposition-Notification-To"_s), u"loja@vendas.test"_s);
    EXPECT_EQ(parsed.header(u"Read-Receipt-To"_s), u"loja@vendas.test"_s);
    EXPECT_TRUE(parsed.header(u"CC"_s).isEmpty());
    ASSERT_EQ(parsed.parts.size(), 4);
    EXPECT_EQ(parsed.parts[0].charset, u"utf-8"_s);
    EXPECT_EQ(QString::fromUtf8(parsed.parts[0].content),
              u"Linha 1|não é quebra\r\nLinha 2 = 10 €\r\n\r\nFim"_s);
    EXPECT_EQ(parsed.parts[1].fileName, longName);
    EXPECT_EQ(parsed.parts[1].contentType, u"application/pdf"_s);
    EXPECT_EQ(parsed.parts[1].content, binary);
    EXPECT_EQ(parsed.parts[2].fileName, u"vazio.txt"_s);
    EXPECT_EQ(parsed.parts[2].contentType, u"text/plain"_s);
    EXPECT_TRUE(parsed.parts[2].content.isEmpty());
    EXPECT_EQ(parsed.parts[3].fileName, u"a\"b.csv"_s);
    EXPECT_EQ(parsed.parts[3].content, QByteArray("1;2\r\n"));
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(parsed.parts[i].disposition, u"attachment"_s);
        EXPECT_EQ(parsed.parts[i].transferEncoding, u"base64"_s);
    }
}

// Without a body there is no text part; without a receipt request no receipt lines;
// many copies and a long subject fold into several lines and read back whole.
TEST(MimeMessage, OptionalPartsAndHeaders) {
    MimeMessage message;
    message.setFrom(u"loja@vendas.test"_s);
    message.addTo(u"ana@cliente.test"_s);
    QStringList copies;
    for (int i = 0; i < 12; ++i) {
        copies << u"copia%1@escritorio-contabil.test"_s.arg(i);
        message.addCc(copies.last());
    }
    QString subject = u"Arquivos"_s;
    for (int i = 0; i < 30; ++i) {
        subject += u" parte%1"_s.arg(i);
    }
    message.setSubject(subject);
    message.addAttachment(u"nota.xml"_s, "<nfe/>");
    const QByteArray data = message.encode();
    for (const QByteArray& line : linesOf(data.left(data.indexOf("\r\n\r\n")))) {
        EXPECT_LE(line.size(), 79) << line.toStdString(); // folded: 78 + the CR
    }
    EXPECT_FALSE(data.contains("Read-Receipt-To"));
    EXPECT_FALSE(data.contains("Disposition-Notification-To"));

    const ParsedMessage parsed = SmtpPeer::parse(data);
    EXPECT_TRUE(parsed.defects.isEmpty()) << parsed.defects.join(u' ').toStdString();
    EXPECT_EQ(parsed.header(u"CC"_s), copies.join(u", "_s));
    EXPECT_EQ(parsed.header(u"Subject"_s), subject);
    ASSERT_EQ(parsed.parts.size(), 1);
    EXPECT_EQ(parsed.parts[0].contentType, u"application/xml"_s);
    EXPECT_EQ(parsed.parts[0].content, QByteArray("<nfe/>"));
    // An RFC 5322 date of the current time, in English whatever the locale.
    EXPECT_TRUE(QRegularExpression(u"^[A-Z][a-z]{2}, \\d{1,2} [A-Z][a-z]{2} \\d{4} "
                                   u"\\d\\d:\\d\\d:\\d\\d [+-]\\d{4}$"_s)
                    .match(parsed.header(u"Date"_s))
                    .hasMatch())
        << parsed.header(u"Date"_s).toStdString();
}

// Line breaks in header values would start header lines of their own.
TEST(MimeMessage, HeaderValuesCannotAddHeaders) {
    MimeMessage message;
    message.setFrom(u"loja@vendas.test\r\nBcc: intruso@fora.test"_s);
    message.addTo(u"ana@cliente.test\nX-Injected: 1"_s);
    message.setSubject(u"Assunto\r\nX-Other: 2"_s);
    message.setBodyText(u"texto"_s);
    const ParsedMessage parsed = SmtpPeer::parse(message.encode());
    const QStringList names = parsed.headerNames();
    EXPECT_FALSE(names.contains(u"Bcc"_s, Qt::CaseInsensitive));
    EXPECT_FALSE(names.contains(u"X-Injected"_s, Qt::CaseInsensitive));
    EXPECT_FALSE(names.contains(u"X-Other"_s, Qt::CaseInsensitive));
}

TEST(MimeMessage, AttachmentFileThatCannotBeReadThrows) {
    TempFolder folder;
    MimeMessage message;
    EXPECT_THROW(message.addAttachmentFile(folder.file(u"nao_existe.pdf"_s)), Error);
    EXPECT_THROW(message.addAttachmentFile(folder.path()), Error); // a folder
    EXPECT_TRUE(message.attachments().isEmpty());
}

namespace {

// The header lines of the message and of its parts (every line before an empty line that
// follows a header block), grouped by field: each field's lines, folds included.
QList<QList<QByteArray>> headerFields(const QByteArray& data) {
    QList<QList<QByteArray>> fields;
    bool inHeader = true;
    for (const QByteArray& raw : data.split('\n')) {
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        if (line.isEmpty()) {
            inHeader = false;
            continue;
        }
        if (line.startsWith("--=_vuzuveva_")) {
            inHeader = true; // a part's header follows its delimiter
            continue;
        }
        if (!inHeader) {
            continue;
        }
        if ((line.startsWith(' ') || line.startsWith('\t')) && !fields.isEmpty()) {
            fields.last().append(line);
        } else {
            fields.append({line});
        }
    }
    return fields;
}

} // namespace

// Every line of a header field that holds encoded-words has at most 76 characters, the
// field name on the first line included: a long accented subject, and long accented
// attachment names (one with a long media type) in both of their parameters.
TEST(MimeMessage, EncodedWordLinesStayWithin76Characters) {
    const QString subject = u"Orçamento nº 4512 — instalação elétrica, hidráulica e "
                            u"climatização do salão de exposição da loja matriz em São João"_s;
    const QString pdfName = u"relatório de vendas do mês de março de 2025 com devoluções, "
                            u"trocas e cancelamentos por região.pdf"_s;
    const QString docxName = u"declaração.docx"_s;
    const QString emojiName = u"😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀.txt"_s;
    MimeMessage message;
    message.setFrom(u"loja@vendas.test"_s);
    message.addTo(u"ana@cliente.test"_s);
    message.setSubject(subject);
    message.setBodyText(u"texto"_s);
    message.addAttachment(pdfName, "a");
    message.addAttachment(docxName, "b");
    message.addAttachment(emojiName, "c");
    const QByteArray data = message.encode();

    int encodedFields = 0;
    for (const QList<QByteArray>& field : headerFields(data)) {
        if (!field.join().contains("=?")) {
            continue;
        }
        ++encodedFields;
        for (const QByteArray& line : field) {
            EXPECT_LE(line.size(), 76) << line.toStdString();
        }
    }
    EXPECT_EQ(encodedFields, 4); // Subject and the three Content-Type fields

    const ParsedMessage parsed = SmtpPeer::parse(data);
    EXPECT_TRUE(parsed.defects.isEmpty()) << parsed.defects.join(u' ').toStdString();
    EXPECT_EQ(parsed.header(u"Subject"_s), subject);
    ASSERT_EQ(parsed.parts.size(), 4);
    const QString names[] = {pdfName, docxName, emojiName};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(parsed.parts[i + 1].fileName, names[i]);
        EXPECT_EQ(parsed.parts[i + 1].name, names[i]);
    }
    EXPECT_EQ(parsed.parts[2].contentType,
              u"application/vnd.openxmlformats-officedocument.wordprocessingml.document"_s);
}

// An ASCII subject that reads like an encoded-word is encoded, so that it arrives as
// written and not decoded by the reader.
TEST(MimeMessage, SubjectThatLooksEncodedIsEncoded) {
    MimeMessage message;
    message.setSubject(u"Pedido =?utf-8?B?w6k=?= 12"_s);
    const QByteArray data = message.encode();
    EXPECT_FALSE(data.contains("Subject: Pedido"));
    EXPECT_EQ(SmtpPeer::parse(data).header(u"Subject"_s), u"Pedido =?utf-8?B?w6k=?= 12"_s);
}

// Without a text and without attachments the message is a plain text message with an
// empty body: a multipart without parts is no valid message.
TEST(MimeMessage, NoTextAndNoAttachmentIsStillAValidMessage) {
    MimeMessage message;
    message.setFrom(u"loja@vendas.test"_s);
    message.addTo(u"ana@cliente.test"_s);
    message.setSubject(u"Só o assunto"_s);
    const QByteArray data = message.encode();
    const ParsedMessage parsed = SmtpPeer::parse(data);
    EXPECT_TRUE(parsed.defects.isEmpty()) << parsed.defects.join(u' ').toStdString();
    EXPECT_FALSE(parsed.multipart);
    EXPECT_EQ(parsed.contentType, u"text/plain"_s);
    EXPECT_EQ(parsed.header(u"Subject"_s), u"Só o assunto"_s);
    ASSERT_EQ(parsed.parts.size(), 1);
    EXPECT_TRUE(parsed.parts[0].content.isEmpty());
    EXPECT_FALSE(data.contains("multipart"));
}

// The message read out in blocks: attachments from files larger than a block and from
// memory, read in odd-sized pieces, arrive whole; the length is known before reading.
TEST(MimeMessage, ReadOutInBlocks) {
    TempFolder folder;
    QByteArray large;
    for (int i = 0; i < 57 * 4096 * 2 + 100; ++i) {
        large += static_cast<char>((i * 31 + i / 977) % 256);
    }
    const QByteArray exact(57 * 4096, 'x'); // ends exactly on a block
    const QString largePath = folder.write(u"grande.bin"_s, large);
    const QString exactPath = folder.write(u"exato.bin"_s, exact);

    MimeMessage message;
    message.setFrom(u"loja@vendas.test"_s);
    message.addTo(u"ana@cliente.test"_s);
    message.setSubject(u"Blocos"_s);
    message.setBodyText(u"corpo"_s);
    message.addAttachmentFile(largePath);
    message.addAttachmentFile(exactPath);
    message.addAttachment(u"memoria.bin"_s, large);
    const auto reader = message.open();
    QByteArray data;
    char piece[1000];
    for (qint64 n; (n = reader->read(piece, 997)) > 0;) {
        data.append(piece, n);
    }
    EXPECT_FALSE(reader->failed());
    EXPECT_EQ(data.size(), reader->totalSize());
    for (const QByteArray& line : linesOf(data)) {
        ASSERT_LE(line.size(), 77);
    }

    const ParsedMessage parsed = SmtpPeer::parse(data);
    EXPECT_TRUE(parsed.defects.isEmpty()) << parsed.defects.join(u' ').toStdString();
    ASSERT_EQ(parsed.parts.size(), 4);
    EXPECT_EQ(parsed.parts[1].content, large);
    EXPECT_EQ(parsed.parts[2].content, exact);
    EXPECT_EQ(parsed.parts[3].content, large);
}

// A file that can no longer be read when its turn comes fails the read with the reason;
// encode() throws it. A file another process holds locked cannot be attached.
TEST(MimeMessage, AttachmentFileGoneOrLocked) {
    TempFolder folder;
    const QString path = folder.write(u"some.pdf"_s, "%PDF");
    MimeMessage message;
    message.setBodyText(u"corpo"_s);
    message.addAttachmentFile(path);
    QFile::remove(path);
    const auto reader = message.open();
    reader->readAll();
    EXPECT_TRUE(reader->failed());
    EXPECT_TRUE(reader->errorString().contains(path)) << reader->errorString().toStdString();
    EXPECT_THROW(message.encode(), Error);

    const QString locked = folder.write(u"locked.pdf"_s, "%PDF");
    QFile holder(locked);
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);
    MimeMessage other;
    EXPECT_THROW(other.addAttachmentFile(locked), Error);
    EXPECT_TRUE(other.attachments().isEmpty());
}
