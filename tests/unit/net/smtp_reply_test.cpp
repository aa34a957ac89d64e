// Enhanced status codes: where they are found in a reply and how they are described.
#include "platform/net/smtp_reply.h"
#include "support/qstring_printer.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SmtpReply, EnhancedCodeAndDescription) {
    struct Case {
        QString reply;
        SmtpEnhancedCode code;
        QString description;
    };
    const Case cases[] = {
        {u"250 2.0.0 OK: queued\r\n"_s, {2, 0, 0}, u"Sucesso-Outro estado não definido"_s},
        {u"550 5.1.1 <a@b>: User unknown\r\n"_s,
         {5, 1, 1},
         u"Falha permanente-Endereço da caixa postal de destino inválido"_s},
        {u"451 4.4.7 Expired\r\n"_s, {4, 4, 7}, u"Falha temporária-Prazo de entrega expirado"_s},
        {u"535 5.7.8 Authentication credentials invalid\r\n"_s, {5, 7, 8}, u"Falha permanente-"_s},
        {u"554 5.3.4 Too big\r\n"_s,
         {5, 3, 4},
         u"Falha permanente-Mensagem grande demais para o sistema"_s},
        {u"550 5.1.10 Null MX\r\n"_s, {5, 1, 10}, u"Falha permanente-"_s},
        // Without an enhanced code the reply counts as 0.0.0.
        {u"250 OK\r\n"_s, {0, 0, 0}, u"?\?\?-Outro estado não definido"_s},
        {u"250\r\n"_s, {0, 0, 0}, u"?\?\?-Outro estado não definido"_s},
        {u"250 2.0.0x not a code\r\n"_s, {0, 0, 0}, u"?\?\?-Outro estado não definido"_s},
        {u""_s, {0, 0, 0}, u"?\?\?-Outro estado não definido"_s},
        // Another class keeps its subject and detail.
        {u"354 3.0.0 go on\r\n"_s, {3, 0, 0}, u"?\?\?-Outro estado não definido"_s},
        // In a multi-line reply the first line that carries a code counts.
        {u"550-Sorry\r\n550-5.7.1 Relay denied\r\n550 5.7.0 Other\r\n"_s,
         {5, 7, 1},
         u"Falha permanente-Entrega não autorizada, mensagem recusada"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        const SmtpEnhancedCode code = parseEnhancedCode(c.reply);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(describeEnhancedCode(code), c.description);
    }
}

// A reply is read line by line: continuation lines, a bare code, a line that is no reply.
TEST(SmtpReply, LinesMakeOneReply) {
    SmtpReply reply;
    EXPECT_TRUE(reply.isEmpty());
    EXPECT_TRUE(reply.addLine("250-peer.test"));
    EXPECT_FALSE(reply.isComplete());
    EXPECT_EQ(reply.code(), 0); // not whole yet
    EXPECT_TRUE(reply.addLine("250-SIZE 1000"));
    EXPECT_TRUE(reply.addLine("250 HELP"));
    EXPECT_TRUE(reply.isComplete());
    EXPECT_EQ(reply.code(), 250);
    EXPECT_EQ(reply.text(), u"250-peer.test\r\n250-SIZE 1000\r\n250 HELP\r\n"_s);
    EXPECT_EQ(reply.lastLine(), u"250 HELP"_s);

    SmtpReply bare;
    EXPECT_TRUE(bare.addLine("354"));
    EXPECT_TRUE(bare.isComplete());
    EXPECT_EQ(bare.code(), 354);

    SmtpReply garbage;
    EXPECT_FALSE(garbage.addLine("HTTP/1.1 400 Bad Request"));
    EXPECT_FALSE(garbage.isComplete());
    EXPECT_EQ(garbage.text(), u"HTTP/1.1 400 Bad Request\r\n"_s);
}

// Servers that do not speak UTF-8 answer in Latin-1 or Windows-1252: their accents stay
// readable; valid UTF-8 stays UTF-8.
TEST(SmtpReply, LinesThatAreNotUtf8AreReadAsWindows1252) {
    const QPair<QByteArray, QString> cases[] = {
        {"250 OK", u"250 OK"_s},
        {"550 5.1.1 Usu\xc3\xa1rio desconhecido", u"550 5.1.1 Usuário desconhecido"_s},
        {"550 5.1.1 Usu\xe1rio desconhecido", u"550 5.1.1 Usuário desconhecido"_s},
        {"554 Mensagem n\xe3o aceita: \x93"
         "anexo\x94 proibido",
         u"554 Mensagem não aceita: “anexo” proibido"_s},
        // One stray byte makes the whole line Windows-1252, its UTF-8 look-alikes too.
        {"550 a\xc3\xa7\xe3o", u"550 aÃ§ão"_s},
        // A UTF-8 sequence cut short is not UTF-8.
        {"550 fim\xc3", u"550 fimÃ"_s},
    };
    for (const auto& [raw, text] : cases) {
        EXPECT_EQ(decodeReplyLine(raw), text) << raw.toStdString();
        SmtpReply reply;
        reply.addLine(raw);
        EXPECT_EQ(reply.text(), text + u"\r\n"_s);
    }
}
