/*
 * Finds text in a document from the end of the selection onward, wrapping once to the top when
 * nothing follows.
 */
#include "viewer/find_word.h"

#include <QTextCursor>
#include <QTextDocument>

std::optional<int> findInDocument(const QTextDocument& document, int selStart, int selLength,
                                  const QString& text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    // Example: a selection starting at 10 with length 4 starts the search at 14, while a bare
    // caret (length 0) starts it at 0.
    const int start = selLength != 0 ? selStart + selLength : 0;
    QTextCursor hit = document.find(text, start);
    if (hit.isNull()) {
        hit = document.find(text, 0);
    }
    if (hit.isNull()) {
        return std::nullopt;
    }
    return hit.selectionStart();
}
