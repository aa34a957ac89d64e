#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <string>

namespace report {

// The drawing operators of a PDF page's content stream, written out as the PDF text that
// libharu's own page operators write (one operator a line, numbers with at most five
// decimals), but without their cost: each of libharu's operators clears a 512-byte buffer
// byte by byte before it formats a number, which made them most of a document's time.
//
// Coordinates are PDF points from the bottom-left corner. Text is written in Windows-1252,
// the fonts' WinAnsiEncoding (a character the code page lacks as '?'); bytes that PDF
// strings or names treat specially, and all outside the printable ASCII range, are written
// as octal escapes. No state is checked: the caller keeps operators in a valid order (text
// operators between beginText and endText, paths ended by a painting operator).
class ContentStream {
public:
    void saveState() { out_ += "q\n"; }
    void restoreState() { out_ += "Q\n"; }

    void beginText();
    void endText() { out_ += "ET\n"; }
    // `font` is the page's resource name of the font ("F1").
    void setFont(const char* font, double sizePt);
    void setWordSpacing(double pt);
    // Starts a new line at (x, y) in text space and shows `text` there. Positions are
    // written relative to the line before, as Td does.
    void showTextAt(double x, double y, QStringView text);

    void setFillRgb(double red, double green, double blue);
    void setStrokeRgb(double red, double green, double blue);
    void setLineWidth(double pt);
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void rectangle(double x, double y, double width, double height);
    void stroke() { out_ += "S\n"; }
    void fill() { out_ += "f\n"; }
    void fillAndStroke() { out_ += "B\n"; }
    // Draws the image XObject `name` ("X1") into the box at (x, y), `width` x `height`.
    void drawImage(const char* name, double x, double y, double width, double height);

    QByteArrayView bytes() const { return QByteArrayView(out_.data(), std::ssize(out_)); }
    bool isEmpty() const { return out_.empty(); }
    void clear() { out_.clear(); }

    // Appends `value` as a PDF number: at most five decimals, no trailing zeros, within
    // libharu's limits of +-32767. Returns the value as written.
    static double appendNumber(std::string& out, double value);

private:
    void number(double value) {
        appendNumber(out_, value);
        out_ += ' ';
    }

    std::string out_;
    // The start of the current text line, as written (Td moves from there).
    double lineX_ = 0;
    double lineY_ = 0;
};

} // namespace report
