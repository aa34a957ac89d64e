/*
 * Collects an SMTP reply from raw lines, decodes their bytes, finds the first enhanced status code
 * in the collected text and turns such a code into a Portuguese description. addLine decodes each
 * line and appends it with CR LF to the text before it checks the code, so lines without a code
 * are kept as well. enhancedCode parses the whole text again on each call, and
 * describeEnhancedCode turns that result into a class word followed by the table's text.
 */
#include "platform/net/smtp_reply.h"

#include "platform/text/windows1252.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// One row of the description table, keyed by subject and detail only: the class is left out, so
// one text serves classes 2, 4 and 5 alike.
struct CodeText {
    int subject;
    int detail;
    const char16_t* text;
};

// RFC 3463, section 3: the description of every subject.detail pair it defines, in Portuguese.
constexpr std::array codeTexts{
    CodeText{0, 0, u"Outro estado não definido"},
    CodeText{1, 0, u"Outro estado de endereço"},
    CodeText{1, 1, u"Endereço da caixa postal de destino inválido"},
    CodeText{1, 2, u"Endereço do sistema de destino inválido"},
    CodeText{1, 3, u"Sintaxe inválida no endereço da caixa postal de destino"},
    CodeText{1, 4, u"Endereço da caixa postal de destino ambíguo"},
    CodeText{1, 5, u"Endereço de destino válido"},
    CodeText{1, 6, u"A caixa postal de destino mudou, sem endereço de encaminhamento"},
    CodeText{1, 7, u"Sintaxe inválida no endereço da caixa postal do remetente"},
    CodeText{1, 8, u"Endereço do sistema do remetente inválido"},
    CodeText{2, 0, u"Outro estado de caixa postal, ou não definido"},
    CodeText{2, 1, u"Caixa postal desativada, não aceita mensagens"},
    CodeText{2, 2, u"Caixa postal cheia"},
    CodeText{2, 3, u"O tamanho da mensagem excede o limite administrativo"},
    CodeText{2, 4, u"Problema na expansão da lista de distribuição"},
    CodeText{3, 0, u"Outro estado do sistema de correio, ou não definido"},
    CodeText{3, 1, u"Sistema de correio cheio"},
    CodeText{3, 2, u"O sistema não aceita mensagens da rede"},
    CodeText{3, 3, u"O sistema não suporta os recursos escolhidos"},
    CodeText{3, 4, u"Mensagem grande demais para o sistema"},
    CodeText{3, 5, u"Sistema configurado incorretamente"},
    CodeText{4, 0, u"Outro estado de rede ou de roteamento, ou não definido"},
    CodeText{4, 1, u"O servidor não responde"},
    CodeText{4, 2, u"Conexão ruim"},
    CodeText{4, 3, u"Falha do servidor de diretório"},
    CodeText{4, 4, u"Não foi possível rotear"},
    CodeText{4, 5, u"Congestionamento do sistema de correio"},
    CodeText{4, 6, u"Laço de roteamento detectado"},
    CodeText{4, 7, u"Prazo de entrega expirado"},
    CodeText{5, 0, u"Outro estado de protocolo, ou não definido"},
    CodeText{5, 1, u"Comando inválido"},
    CodeText{5, 2, u"Erro de sintaxe"},
    CodeText{5, 3, u"Destinatários demais"},
    CodeText{5, 4, u"Argumentos de comando inválidos"},
    CodeText{5, 5, u"Versão de protocolo errada"},
    CodeText{6, 0, u"Outro erro de mídia, ou não definido"},
    CodeText{6, 1, u"Mídia não suportada"},
    CodeText{6, 2, u"Conversão necessária e proibida"},
    CodeText{6, 3, u"Conversão necessária mas não suportada"},
    CodeText{6, 4, u"Conversão feita com perda"},
    CodeText{6, 5, u"A conversão falhou"},
    CodeText{7, 0, u"Outro estado de segurança, ou não definido"},
    CodeText{7, 1, u"Entrega não autorizada, mensagem recusada"},
    CodeText{7, 2, u"Expansão da lista de distribuição proibida"},
    CodeText{7, 3, u"Conversão de segurança necessária mas impossível"},
    CodeText{7, 4, u"Recursos de segurança não suportados"},
    CodeText{7, 5, u"Falha criptográfica"},
    CodeText{7, 6, u"Algoritmo criptográfico não suportado"},
    CodeText{7, 7, u"Falha de integridade da mensagem"},
};

} // namespace

bool SmtpReply::addLine(const QByteArray& raw) {
    const QString line = decodeReplyLine(raw);
    text_ += line + u"\r\n"_s;
    lastLine_ = line;
    bool numeric = false;
    // For "250-SIZE 1000" the first three characters give 250, and the fourth, "-", marks the
    // reply as not yet complete.
    const int code = line.left(3).toInt(&numeric);
    // A line shorter than three characters or without a numeric start changes neither the code nor
    // completeness, but it stays in text_ and lastLine_.
    if (line.size() < 3 || !numeric) {
        return false;
    }
    // Each coded line overwrites the code, so the code of the line that ends the reply is the one
    // kept.
    code_ = code;
    // "250-..." continues the reply; "250 ..." or a bare "250" ends it.
    complete_ = line.size() == 3 || line.at(3) != u'-';
    return true;
}

SmtpEnhancedCode SmtpReply::enhancedCode() const {
    return parseEnhancedCode(text_);
}

QString decodeReplyLine(const QByteArray& raw) {
    // A stateless decoder treats every line on its own; a single invalid sequence, such as a lone
    // 0xE9 byte, sets hasError and the whole line is decoded again as Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(raw);
    if (utf8.hasError()) {
        text = windows1252::decode(raw);
    }
    return text;
}

SmtpEnhancedCode parseEnhancedCode(const QString& reply) {
    // Static, so the pattern is compiled once. For "550 5.1.1 User unknown" it captures 5, 1 and
    // 1; spaces may come between the separator and the code, and whitespace or the line end must
    // follow it.
    static const QRegularExpression pattern(
        u"^\\d{3}[ -]\\s*(\\d)\\.(\\d{1,3})\\.(\\d{1,3})(?:\\s|$)"_s);
    // Skipping empty parts drops the empty piece after the final CR LF; the first line that
    // matches wins.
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
    // Any other class, including 0 when the reply carried no code, gets the question-mark prefix.
    switch (code.klass) {
    case 2:
        text = u"Sucesso-"_s;
        break;
    case 4:
        text = u"Falha temporária-"_s;
        break;
    case 5:
        text = u"Falha permanente-"_s;
        break;
    default:
        text = u"?\?\?-"_s; // escaped: three question marks and "-" form a trigraph
        break;
    }
    // A pair with no row, such as 5.9.9, leaves only the class word, "Falha permanente-".
    for (const CodeText& entry : codeTexts) {
        if (entry.subject == code.subject && entry.detail == code.detail) {
            text += QString::fromUtf16(entry.text);
            break;
        }
    }
    return text;
}
