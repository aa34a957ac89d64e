#pragma once

#include <QString>
#include <optional>

class QTextDocument;

// The text search of the display copy: ignoring case, not limited to whole words, onward
// from the end of the current selection to the end of the text, then once more from the top
// over the whole text (the one wrap). A selection of length 0 (a bare caret) counts as no
// selection: the search then starts at the top. Positions count characters of the document,
// a paragraph break as one.
//
// Answers the position of the hit, or nothing when the text does not occur (an empty text
// never occurs).
std::optional<int> findInDocument(const QTextDocument& document, int selStart, int selLength,
                                  const QString& text);
