/*
 * Helpers for the rich-text tests: flatten a QTextDocument's blocks into text, read the character
 * and block formats at a word's first character, and turn a case description into a test name.
 */
#include "document_text.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <cctype>
#include <stdexcept>

QString documentText(const QTextDocument& document) {
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // The newline goes only between blocks, so a one-block document yields no newline at all.
        if (block != document.begin()) {
            text.append(u'\n');
        }
        text.append(block.text());
    }
    return text;
}

static QTextCursor cursorAt(const QTextDocument& document, const QString& word) {
    const QTextCursor found = document.find(word, 0, QTextDocument::FindCaseSensitively);
    if (found.isNull()) {
        throw std::runtime_error("word not in the document: " + word.toStdString());
    }
    QTextCursor cursor(found);
    // A cursor's charFormat is that of the character before its position, so moving one past the
    // match's start reads the word's first character.
    cursor.setPosition(found.selectionStart() + 1);
    return cursor;
}

QTextCharFormat charFormatOf(const QTextDocument& document, const QString& word) {
    return cursorAt(document, word).charFormat();
}

QTextBlockFormat blockFormatOf(const QTextDocument& document, const QString& word) {
    return cursorAt(document, word).blockFormat();
}

std::string caseName(const char* description) {
    std::string name;
    for (const char* c = description; *c != '\0'; ++c) {
        // Test names may only hold letters, digits and underscores, so "no size under 6 pt"
        // becomes no_size_under_6_pt; the cast keeps isalnum defined for negative chars.
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}
