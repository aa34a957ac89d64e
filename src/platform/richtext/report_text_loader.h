#pragma once

#include <QByteArray>
#include <QFont>
#include <QString>

class QTextDocument;

// The two copies of a text report that the viewer keeps.
enum class ReportCopy {
    // What the user sees: the file as it is; text that is not RTF in "Courier New" 12 pt
    // (16 pixels at 96 dpi).
    Display,
    // What is printed, saved and converted: the file after the print substitution (every
    // "\fs4 \fs23 ", in any letter case, becomes "\uc1\u945*": a Greek alpha in place of the
    // 2-point size change); text that is not RTF in "Courier New" 8.25 pt (11 pixels at
    // 96 dpi), where the window font's proportional face would break the report's columns.
    Print,
};

// Loads a text report (RTF or plain text) into a QTextDocument.
//
// Bytes that start with "{\rtf" (after an optional Unicode signature) are read as RTF by
// RtfReader. Anything else is plain text: a Unicode signature selects UTF-8 or UTF-16 (either
// byte order), otherwise the bytes are Windows-1252; CR LF, LF and CR each end a line; a
// form feed (character 12) starts a new page (a line break right after it is taken as part
// of it, and a form feed at the very end adds no empty page). Plain text gets the copy's
// font (family mapped by FontMapping) and tab stops every half inch at 96 dpi, and is marked
// as a fixed-column report (FixedColumnFit): pages shrink it until its widest line fits.
//
// Characters are never lost on the way: the print copy of a UTF-8 or UTF-16 report keeps
// every character, also those outside Windows-1252.
class ReportTextLoader {
public:
    // The font of plain text in each copy, family as the report names it ("Courier New");
    // size in points.
    static QFont plainTextFont(ReportCopy copy);

    // True when `bytes` hold RTF (after an optional Unicode signature).
    static bool isRtf(const QByteArray& bytes);

    // The print substitution on the file's bytes (see ReportCopy::Print); other bytes stay.
    static QByteArray substituteForPrint(const QByteArray& bytes);

    // Replaces the content of `document` with the report in `bytes` as `copy` shows it.
    // Never throws on content.
    static void load(const QByteArray& bytes, ReportCopy copy, QTextDocument& document);

    // The whole file at `path`, to load once into each copy. Throws Error (platform/system/
    // error.h) naming the path when the file cannot be opened or read.
    static QByteArray readFile(const QString& path);
    // Reads the file at `path` (readFile) and loads it as load() does.
    static void loadFile(const QString& path, ReportCopy copy, QTextDocument& document);
};
