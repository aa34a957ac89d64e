// Enhanced status codes: where they are found in a reply and how they are described.
#include "platform/net/smtp_client.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SmtpReply, EnhancedCodeAndDescription) {
    struct Case {
        QString reply;
        SmtpEnhancedCode code;
        QString description;
    };
    const Case cases[] = {
        {u"250 2.0.0 OK: queued\r\n"_s, {2, 0, 0}, u"Success-Other undefined Status"_s},
        {u"550 5.1.1 <a@b>: User unknown\r\n"_s,
         {5, 1, 1},
         u"Permanent Failure-Bad destination mailbox address"_s},
        {u"451 4.4.7 Expired\r\n"_s,
         {4, 4, 7},
         u"Persistent Transient Failure-Delivery time expired"_s},
        {u"535 5.7.8 Authentication credentials invalid\r\n"_s, {5, 7, 8}, u"Permanent Failure-"_s},
        {u"554 5.3.4 Too big\r\n"_s, {5, 3, 4}, u"Permanent Failure-Message too big for system"_s},
        {u"550 5.1.10 Null MX\r\n"_s, {5, 1, 10}, u"Permanent Failure-"_s},
        // Without an enhanced code the reply counts as 0.0.0.
        {u"250 OK\r\n"_s, {0, 0, 0}, u"?\?\?-Other undefined Status"_s},
        {u"250\r\n"_s, {0, 0, 0}, u"?\?\?-Other undefined Status"_s},
        {u"250 2.0.0x not a code\r\n"_s, {0, 0, 0}, u"?\?\?-Other undefined Status"_s},
        {u""_s, {0, 0, 0}, u"?\?\?-Other undefined Status"_s},
        // Another class keeps its subject and detail.
        {u"354 3.0.0 go on\r\n"_s, {3, 0, 0}, u"?\?\?-Other undefined Status"_s},
        // In a multi-line reply the first line that carries a code counts.
        {u"550-Sorry\r\n550-5.7.1 Relay denied\r\n550 5.7.0 Other\r\n"_s,
         {5, 7, 1},
         u"Permanent Failure-Delivery not authorized, message refused"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        const SmtpEnhancedCode code = SmtpClient::parseEnhancedCode(c.reply);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(SmtpClient::describeEnhancedCode(code), c.description);
    }
}
