#pragma once

#include <QByteArray>
#include <QString>

// The enhanced status code of an SMTP reply ("5.1.1"): class, subject and detail.
// A reply that carries none counts as 0.0.0.
struct SmtpEnhancedCode {
    int klass = 0;
    int subject = 0;
    int detail = 0;
    friend bool operator==(const SmtpEnhancedCode&, const SmtpEnhancedCode&) = default;
};

// One reply of an SMTP server, built line by line as the lines arrive: "250-..." lines
// continue it, a "250 ..." line (or a bare "250") ends it.
//
// Lines are text in UTF-8; a line that is not valid UTF-8 (a server answering in Latin-1
// or Windows-1252) is read as Windows-1252, so accents stay readable either way.
class SmtpReply {
public:
    // Adds one line as received, without its line end. The line is kept in text() whatever
    // it holds; false when it does not start with a three-digit code (no SMTP reply).
    bool addLine(const QByteArray& raw);

    bool isEmpty() const { return text_.isEmpty(); }
    // True once the line that ends the reply has been added.
    bool isComplete() const { return complete_; }
    // The three-digit code of the reply; 0 until it is complete.
    int code() const { return complete_ ? code_ : 0; }
    // Every line added, each followed by CR LF.
    QString text() const { return text_; }
    QString lastLine() const { return lastLine_; }
    // The first enhanced code among the lines (0.0.0 when none carries one).
    SmtpEnhancedCode enhancedCode() const;

private:
    QString text_;
    QString lastLine_;
    int code_ = 0;
    bool complete_ = false;
};

// The text of one reply line: UTF-8 when the bytes are valid UTF-8, else Windows-1252.
QString decodeReplyLine(const QByteArray& raw);

// The enhanced status code of a reply text (its first line that carries one after the
// three-digit code), or 0.0.0.
SmtpEnhancedCode parseEnhancedCode(const QString& reply);

// The description of an enhanced status code: the class word ("Sucesso-",
// "Falha temporária-", "Falha permanente-" for 2, 4, 5; "???-" for any
// other class) followed by the description of subject.detail (RFC 3463, in Portuguese; "Outro
// estado não definido" for 0.0, nothing for a pair without one).
QString describeEnhancedCode(const SmtpEnhancedCode& code);
