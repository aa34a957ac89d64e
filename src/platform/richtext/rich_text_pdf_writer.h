#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>

class QTextDocument;
class ReplacingFile;

// Writes a QTextDocument that PageEngine has laid out on pages to a PDF file (PdfOutput):
// each run of text at the place the layout gave it, in the base-14 face that shares its
// font's metrics (Courier, Helvetica or Times for Liberation Mono, Sans or Serif, bold and
// italic included), its size and colour, with its background, underline and strike-out;
// tab leaders (TabLeaders) and the cell backgrounds and borders of tables (PageDecorations)
// as fills and lines.
// No font is embedded and no text is shaped again, so this is many times faster than painting
// through Qt's PDF engine; documents it cannot write faithfully are left to that engine.
class RichTextPdfWriter {
public:
    // True when every character has a Windows-1252 glyph (line separators, soft hyphens and
    // tabs allowed), every font is one of the three faces, nothing is raised or lowered
    // (superscript, subscript), and the document holds no images and no frames but tables
    // (none inside another).
    static bool canWrite(const QTextDocument& document);

    // `document` is laid out on pages of its pageSize() in dots at layoutDpi. `paper` is the
    // page size and `origin` the corner of the text area (left and top margins), in points.
    // Writes into `file` and commits it. Throws Error naming the file when it cannot be
    // written.
    static void write(const QTextDocument& document, int pageCount, QSizeF paper, QPointF origin,
                      ReplacingFile& file, const QString& title);
};
