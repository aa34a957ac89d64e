#pragma once

#include <QByteArrayView>

class QTextDocument;

// How bytes above 127 that an RTF file holds as they are (not written as \'hh) are read.
enum class RtfLiteralBytes {
    CodePage, // in the document's code page, as \'hh is (files without a Unicode signature)
    Utf8,     // as UTF-8 (files that began with a Unicode signature and were re-encoded)
};

// What a read found out about its input.
struct RtfReadOutcome {
    bool complete = true;  // false when the input ended inside an open group (a truncated file)
    int skippedGroups = 0; // groups left out because they nested deeper than the limit
};

// Reads RTF bytes into a QTextDocument, replacing the document's content.
//
// Understood: groups and their formatting scope; the font table (family names mapped by
// FontMapping, \fcharset selecting a code page) and the colour table; \b \i \ul (and its
// variants) \ulnone \strike \fs \f \cf \highlight \cb \plain \super \sub \v (hidden text is left
// out); \par \line \tab \page; \pard \ql \qc \qr \qj \li \ri \fi \sb \sa \sl \slmult \pagebb;
// tab stops (\tx with \tqr \tqc \tqdec and the leaders \tldot \tlmdot \tlhyph \tlul \tlth
// \tleq; \tb read and ignored); tables: \intbl paragraphs in rows of \trowd \trleft \trgaph
// \trqc \trqr, cells closed by \cellx with \clbrdrt \clbrdrl \clbrdrb \clbrdrr (\brdrs and
// the other line styles, \brdrdb \brdrth \brdrw \brdrcf \brdrnone), \clcbpat \clcfpat
// \clshdng, \clvertalt \clvertalc \clvertalb, \clmgf \clmrg \clvmgf \clvmrg, ended by
// \cell and \row (RtfDocumentBuilder makes them QTextTables); a nested table's \nestcell and
// \nestrow show it flat in its outer cell; \cell and \row outside any \intbl paragraph are a
// tab and a paragraph end; \'hh in the code page of the current font, else of the document
// (\ansicpg, \ansi, \mac, \pc, \pca; Windows-1252 by default); \uN with \ucN fallback characters;
// \binN data; the control symbols (\~ \- \_ \\ \{ \}). Destinations that carry no body text
// (header, footer, footnote, info, stylesheet, pictures, field instructions, list tables, the
// plain-text stand-ins of nested tables (\nonesttables), and every group starting with \*) are
// skipped. Any other control word is ignored.
//
// The reader never throws on malformed input: unknown words are skipped, groups nested
// deeper than maximumGroupDepth are left out whole, text after the outermost group is
// ignored, and a truncated input keeps everything read up to its end. Text is added in
// runs (one insert per run of equal formatting, one block per paragraph), so a
// several-megabyte file is read in a fraction of a second.
//
// Font sizes go into the document in points, kerning off (a rich edit does not kern);
// indents and spacing in pixels at 96 dpi, as a screen shows them (PageEngine rescales them
// for its pages). Where a format names no font, the document's default font applies: set
// it before reading. A final \par or \page adds no empty paragraph or page. The document's
// undo stack is switched off. Use on the thread that owns the document.
class RtfReader {
public:
    static constexpr int maximumGroupDepth = 200;

    // True when the bytes start with "{\rtf" (the test a rich edit makes).
    static bool isRtf(QByteArrayView bytes);

    // Reads `rtf` into `document` (its content is replaced). Input that does not start with
    // "{\rtf" is read all the same, as RTF body text.
    static RtfReadOutcome read(QByteArrayView rtf, QTextDocument& document,
                               RtfLiteralBytes literalBytes = RtfLiteralBytes::CodePage);
};
