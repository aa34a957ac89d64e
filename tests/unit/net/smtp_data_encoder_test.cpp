// DATA's line ends and transparency rule, applied block by block: the result must not
// depend on where the blocks are cut.
#include "platform/net/smtp_data_encoder.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

QByteArray encodeInBlocks(const QByteArray& message, const QList<qsizetype>& cuts) {
    SmtpDataEncoder encoder;
    QByteArray out;
    qsizetype from = 0;
    for (const qsizetype cut : cuts) {
        encoder.encode(message.constData() + from, cut - from, out);
        from = cut;
    }
    encoder.encode(message.constData() + from, message.size() - from, out);
    encoder.finish(out);
    return out;
}

} // namespace

TEST(SmtpDataEncoder, LineEndsAndLeadingPeriodsWhereverTheBlocksEnd) {
    struct Case {
        QByteArray message;
        QByteArray wire;
    };
    const Case cases[] = {
        {"", ".\r\n"},
        {"a", "a\r\n.\r\n"},
        {".", "..\r\n.\r\n"},
        {"a\r\nb\r\n", "a\r\nb\r\n.\r\n"},
        {"a\nb\rc\r\n", "a\r\nb\r\nc\r\n.\r\n"},
        {"\r\n\r\n", "\r\n\r\n.\r\n"},
        {"\n\r", "\r\n\r\n.\r\n"}, // LF then CR: two line ends, not one
        {"\r\r\n", "\r\n\r\n.\r\n"},
        {".a\r\n..b\r\n.\r\nc.d\r\n. e", "..a\r\n...b\r\n..\r\nc.d\r\n.. e\r\n.\r\n"},
        {"x\r.\n.", "x\r\n..\r\n..\r\n.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_EQ(encodeInBlocks(c.message, {}), c.wire);
        // Cut in two at every place, and byte by byte.
        for (qsizetype cut = 0; cut <= c.message.size(); ++cut) {
            EXPECT_EQ(encodeInBlocks(c.message, {cut}), c.wire) << "cut at " << cut;
        }
        QList<qsizetype> everyByte;
        for (qsizetype i = 1; i < c.message.size(); ++i) {
            everyByte.append(i);
        }
        EXPECT_EQ(encodeInBlocks(c.message, everyByte), c.wire);
    }
}
