#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <cstddef>
#include <cstring>
#include <string>

namespace pdf {

// The drawing operators of a PDF page's content stream, one operator a line, numbers with at
// most five decimals, formatted by hand: a page of a long document is mostly numbers, and
// general-purpose formatting made it most of a document's time.
//
// Coordinates are PDF points from the bottom-left corner. Text is written in Windows-1252,
// the fonts' WinAnsiEncoding (a character the code page lacks as '?'); bytes that PDF
// strings or names treat specially, and all outside the printable ASCII range, are written
// as octal escapes. No state is checked: the caller keeps operators in a valid order (text
// operators between beginText and endText, paths ended by a painting operator).
class ContentStream {
public:
    void saveState() { put("q\n"); }
    void restoreState() { put("Q\n"); }

    void beginText();
    void endText() { put("ET\n"); }
    // `font` is the page's resource name of the font ("F1").
    void setFont(const char* font, double sizePt);
    void setWordSpacing(double pt);
    // Starts a new line at (x, y) in text space and shows `text` there. Positions are
    // written relative to the line before, as Td does.
    void showTextAt(double x, double y, QStringView text);
    // The same for text already in Windows-1252 bytes.
    void showBytesAt(double x, double y, QByteArrayView bytes);

    void setFillRgb(double red, double green, double blue);
    void setStrokeRgb(double red, double green, double blue);
    void setLineWidth(double pt);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void rectangle(double x, double y, double width, double height);
    // Dashes of `on` points with gaps of `off` points; `on` 0 or less: solid lines again.
    void setDash(double on, double off);
    void stroke() { put("S\n"); }
    void fill() { put("f\n"); }
    void fillAndStroke() { put("B\n"); }
    // Draws the image XObject `name` ("X1") into the box at (x, y), `width` x `height`.
    void drawImage(const char* name, double x, double y, double width, double height);

    QByteArrayView bytes() const {
        return QByteArrayView(out_.data(), static_cast<qsizetype>(used_));
    }
    bool isEmpty() const { return used_ == 0; }
    void clear() { used_ = 0; }

    // Appends `value` as a PDF number: at most five decimals, no trailing zeros, within
    // the +-32767 that PDF readers take. Returns the value as written.
    static double appendNumber(std::string& out, double value);

private:
    void moveLineTo(double x, double y);
    // Writes "(...) Tj" for the bytes that `toByte` gives for the `count` units at `units`.
    template <typename Unit, typename ToByte>
    void showString(const Unit* units, qsizetype count, ToByte toByte);
    // The number and a blank after it.
    void number(double value);

    // Where `count` more bytes can be written; `used_` is then moved past what was written.
    // The operators write in place: appending to the string byte by byte and number by
    // number was much of a long document's time.
    char* room(std::size_t count) {
        if (out_.size() - used_ < count) {
            grow(count);
        }
        return out_.data() + used_;
    }
    void grow(std::size_t count);
    void advanceTo(const char* end) { used_ = static_cast<std::size_t>(end - out_.data()); }
    template <std::size_t N> void put(const char (&text)[N]) {
        std::memcpy(room(N - 1), text, N - 1);
        used_ += N - 1;
    }

    // The stream is out_'s first used_ bytes; the rest is room kept for what comes next.
    std::string out_;
    std::size_t used_ = 0;
    // The start of the current text line, as written (Td moves from there).
    double lineX_ = 0;
    double lineY_ = 0;
};

} // namespace pdf
