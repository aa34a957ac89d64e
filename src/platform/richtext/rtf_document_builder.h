#pragma once

#include "platform/richtext/code_page_decoder.h"
#include "platform/richtext/rtf_state.h"

#include <QByteArray>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class QTextDocument;
class QTextTable;

// Builds a QTextDocument from the text and formatting an RTF parser hands it, in as few
// document operations as possible: characters gather in a run until the formatting changes
// (one insert per run), bytes in a code page are decoded a stretch at a time, and a paragraph
// becomes a block only when something follows it, so a final \par or \page adds no empty
// paragraph or page. Lengths go into the document in pixels at 96 dpi.
class RtfDocumentBuilder {
public:
    // Empties `document` and switches its undo stack off. `tables` must outlive the builder;
    // the parser may go on filling them.
    RtfDocumentBuilder(QTextDocument& document, const RtfTables& tables);
    ~RtfDocumentBuilder();
    RtfDocumentBuilder(const RtfDocumentBuilder&) = delete;
    RtfDocumentBuilder& operator=(const RtfDocumentBuilder&) = delete;

    // ASCII text (bytes below 128).
    void appendAscii(QByteArrayView bytes, const RtfCharState& format);
    // Bytes in a code page (\'hh and 8-bit text), decoded when the run is written.
    void appendEncoded(QByteArrayView bytes, int codePage, const RtfCharState& format);
    // One character (\uN, \tab, \line, special characters).
    void appendChar(char16_t ch, const RtfCharState& format);
    // UTF-8 text.
    void appendUtf8(QByteArrayView bytes, const RtfCharState& format);

    // Ends the current paragraph with `paragraph` as its format.
    void endParagraph(const RtfParagraphState& paragraph, const RtfCharState& mark);
    // A page break: the paragraph that holds text ends here and the next one starts a new
    // page (RTF's \page; `paragraph` and `mark` format the paragraph it ends).
    void breakPage(const RtfParagraphState& paragraph, const RtfCharState& mark);
    // Tables: a row is a QTextTable row, its cells the table's cells; the rows that follow
    // one another with the same cell edges make one table, up to a hundred rows (a row with
    // other edges, or the hundred and first, starts a table of its own right under it).
    //
    // Starts a row laid out by `row`: the text that follows goes into its first cell.
    void beginRow(const RtfRowDefinition& row);
    bool inRow() const { return table_ != nullptr && inRow_; }
    // Ends the current cell's paragraph (\cell); what follows goes into the next cell.
    void endCell(const RtfParagraphState& paragraph, const RtfCharState& mark);
    // Ends the row (\row, or a paragraph outside the table), with `row` as its final
    // definition (borders, shading, merges); the text that follows goes after the table.
    void endRow(const RtfRowDefinition& row);

    // Writes what is still pending and ends the edit; the last paragraph gets `paragraph`
    // when it has text. Nothing may be added afterwards.
    void finish(const RtfParagraphState& paragraph, const RtfCharState& mark);

    // The character format for `state` (cached).
    const QTextCharFormat& charFormat(const RtfCharState& state);

private:
    void beginText(const RtfCharState& format);
    void flushEncoded();
    void flushRun();
    void openPendingParagraph();
    void applyParagraph(const RtfParagraphState& paragraph, const RtfCharState& mark);
    QTextBlockFormat blockFormat(const RtfParagraphState& state) const;
    void enterCell(int column);
    void formatRow(const RtfRowDefinition& row);
    void leaveRow();
    CodePageDecoder& decoder(int codePage);

    QTextDocument& document_;
    const RtfTables& tables_;
    QTextCursor cursor_;
    QString run_;
    RtfCharState runFormat_;
    QByteArray encoded_;
    int encodedCodePage_ = 0;
    bool editing_ = true;           // inside the cursor's edit block
    bool paragraphPending_ = false; // a paragraph ended; its successor's block not made yet
    bool pageBreakPending_ = false;
    bool blockHasText_ = false;    // something was inserted into the cursor's block
    bool blockBreaks_ = false;     // the cursor's block starts a page
    bool blockHasFormat_ = false;  // blockState_ was applied to the cursor's block
    RtfParagraphState blockState_; // the format of the block the cursor is in
    std::unordered_map<std::uint64_t, QTextCharFormat> charFormats_;
    QTextTable* table_ = nullptr; // the table whose rows come one after the other
    std::vector<int> tableEdges_; // its cells' edges in twips: the row's left, then each right
    bool inRow_ = false;
    int row_ = 0;
    int column_ = 0;
    std::vector<int> verticalMergeStart_; // per column: the row a vertical merge began in
    std::unordered_map<int, std::unique_ptr<CodePageDecoder>> decoders_;
};
