#include "platform/net/smtp_reply.h"

#include "platform/text/windows1252.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <array>

using namespace Qt::StringLiterals;

namespace {

struct CodeText {
    int subject;
    int detail;
    const char16_t* text;
};

// RFC 3463, section 3: the description of every subject.detail pair it defines.
constexpr std::array codeTexts{
    CodeText{0, 0, u"Other undefined Status"},
    CodeText{1, 0, u"Other address status"},
    CodeText{1, 1, u"Bad destination mailbox address"},
    CodeText{1, 2, u"Bad destination system address"},
    CodeText{1, 3, u"Bad destination mailbox address syntax"},
    CodeText{1, 4, u"Destination mailbox address ambiguous"},
    CodeText{1, 5, u"Destination address valid"},
    CodeText{1, 6, u"Destination mailbox has moved, No forwarding address"},
    CodeText{1, 7, u"Bad sender's mailbox address syntax"},
    CodeText{1, 8, u"Bad sender's system address"},
    CodeText{2, 0, u"Other or undefined mailbox status"},
    CodeText{2, 1, u"Mailbox disabled, not accepting messages"},
    CodeText{2, 2, u"Mailbox full"},
    CodeText{2, 3, u"Message length exceeds administrative limit"},
    CodeText{2, 4, u"Mailing list expansion problem"},
    CodeText{3, 0, u"Other or undefined mail system status"},
    CodeText{3, 1, u"Mail system full"},
    CodeText{3, 2, u"System not accepting network messages"},
    CodeText{3, 3, u"System not capable of selected features"},
    CodeText{3, 4, u"Message too big for system"},
    CodeText{3, 5, u"System incorrectly configured"},
    CodeText{4, 0, u"Other or undefined network or routing status"},
    CodeText{4, 1, u"No answer from host"},
    CodeText{4, 2, u"Bad connection"},
    CodeText{4, 3, u"Directory server failure"},
    CodeText{4, 4, u"Unable to route"},
    CodeText{4, 5, u"Mail system congestion"},
    CodeText{4, 6, u"Routing loop detected"},
    CodeText{4, 7, u"Delivery time expired"},
    CodeText{5, 0, u"Other or undefined protocol status"},
    CodeText{5, 1, u"Invalid command"},
    CodeText{5, 2, u"Syntax error"},
    CodeText{5, 3, u"Too many recipients"},
    CodeText{5, 4, u"Invalid command arguments"},
    CodeText{5, 5, u"Wrong protocol version"},
    CodeText{6, 0, u"Other or undefined media error"},
    CodeText{6, 1, u"Media not supported"},
    CodeText{6, 2, u"Conversion required and prohibited"},
    CodeText{6, 3, u"Conversion required but not supported"},
    CodeText{6, 4, u"Conversion with loss performed"},
    CodeText{6, 5, u"Conversion Failed"},
    CodeText{7, 0, u"Other or undefined security status"},
    CodeText{7, 1, u"Delivery not authorized, message refused"},
    CodeText{7, 2, u"Mailing list expansion prohibited"},
    CodeText{7, 3, u"Security conversion required but not possible"},
    CodeText{7, 4, u"Security features not supported"},
    CodeText{7, 5, u"Cryptographic failure"},
    CodeText{7, 6, u"Cryptographic algorithm not supported"},
    CodeText{7, 7, u"Message integrity failure"},
};

} // namespace

bool SmtpReply::addLine(const QByteArray& raw) {
    const QString line = decodeReplyLine(raw);
    text_ += line + u"\r\n"_s;
    lastLine_ = line;
    bool numeric = false;
    const int code = line.left(3).toInt(&numeric);
    if (line.size() < 3 || !numeric) {
        return false;
    }
    code_ = code;
    // "250-..." continues the reply; "250 ..." or a bare "250" ends it.
    complete_ = line.size() == 3 || line.at(3) != u'-';
    return true;
}

SmtpEnhancedCode SmtpReply::enhancedCode() const {
    return parseEnhancedCode(text_);
}

QString decodeReplyLine(const QByteArray& raw) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(raw);
    if (utf8.hasError()) {
        text = windows1252::decode(raw);
    }
    return text;
}

SmtpEnhancedCode parseEnhancedCode(const QString& reply) {
    static const QRegularExpression pattern(
        u"^\\d{3}[ -]\\s*(\\d)\\.(\\d{1,3})\\.(\\d{1,3})(?:\\s|$)"_s);
    for (const QString& line : reply.split(u"\r\n"_s, Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (match.hasMatch()) {
            return {match.captured(1).toInt(), match.captured(2).toInt(),
                    match.captured(3).toInt()};
        }
    }
    return {};
}

QString describeEnhancedCode(const SmtpEnhancedCode& code) {
    QString text;
    switch (code.klass) {
    case 2:
        text = u"Success-"_s;
        break;
    case 4:
        text = u"Persistent Transient Failure-"_s;
        break;
    case 5:
        text = u"Permanent Failure-"_s;
        break;
    default:
        text = u"?\?\?-"_s; // escaped: three question marks and "-" form a trigraph
        break;
    }
    for (const CodeText& entry : codeTexts) {
        if (entry.subject == code.subject && entry.detail == code.detail) {
            text += QString::fromUtf16(entry.text);
            break;
        }
    }
    return text;
}
