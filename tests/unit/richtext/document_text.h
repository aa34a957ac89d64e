#pragma once

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <string>

class QTextDocument;

// The document's paragraphs joined by '\n' (line separators, tabs and every other character
// kept as they are, unlike QTextDocument::toPlainText).
QString documentText(const QTextDocument& document);

// The format of the first character of the first occurrence of `word` (which must occur).
QTextCharFormat charFormatOf(const QTextDocument& document, const QString& word);
QTextBlockFormat blockFormatOf(const QTextDocument& document, const QString& word);

// A test-case name made of the letters and digits of a description.
std::string caseName(const char* description);
