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

class QTextDocument;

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
    std::unordered_map<int, std::unique_ptr<CodePageDecoder>> decoders_;
};
