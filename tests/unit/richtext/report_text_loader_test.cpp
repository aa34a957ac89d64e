/*
 * Checks ReportTextLoader, which fills a QTextDocument from raw report bytes for either a display
 * or a print copy. Each case loads through loaded or textOf and reads the result back through
 * documentText, or through the document's fonts and block formats. Table-driven suites cover
 * plain-text decoding and line ends, and form feeds that become page breaks on the following
 * block. Separate cases cover each copy's default font, RTF detection with or without a signature,
 * the print-only substitution of one size-change sequence, loading from a file with errors that
 * name the path, and a five-megabyte report.
 */
#include "document_text.h"
#include "platform/richtext/report_text_loader.h"
#include "platform/system/error.h"
#include "support/temp_folder.h"

#include <QStringEncoder>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Loads into the caller's document and returns its address, so a caller can keep the document to
// inspect formats or pass it straight on to documentText; the copy defaults to Display.
QTextDocument* loaded(QTextDocument& document, const QByteArray& bytes,
                      ReportCopy copy = ReportCopy::Display) {
    ReportTextLoader::load(bytes, copy, document);
    return &document;
}

// The document lives only for this call, so only its text as documentText renders it comes back.
QString textOf(const QByteArray& bytes, ReportCopy copy = ReportCopy::Display) {
    QTextDocument document;
    return documentText(*loaded(document, bytes, copy));
}

// WriteBom prepends the byte-order mark in the chosen endianness, so the bytes carry the signature
// the loader needs to read them as UTF-16 rather than as Windows-1252.
QByteArray utf16(const QString& text, QStringConverter::Encoding encoding) {
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

// One decoding case: name becomes the GoogleTest parameter name through caseName, bytes is the raw
// input and text is the expected documentText result.
struct DecodingCase {
    const char* name;
    QByteArray bytes;
    QString text;
};

// Plain text: the Unicode signature decides the encoding, Windows-1252 otherwise; every kind
// of line end ends a line.
const DecodingCase decodingCases[] = {
    {"Windows-1252 without a signature", "Pre\xE7o \x80 10 \x96 total",
     u"Pre\u00E7o \u20AC 10 \u2013 total"_s},
    {"UTF-8 signature", "\xEF\xBB\xBFPre\xC3\xA7o \xE2\x82\xAC \xD0\x96",
     u"Pre\u00E7o \u20AC \u0416"_s},
    {"UTF-16 little-endian signature", utf16(u"a \u20AC \u0416"_s, QStringConverter::Utf16LE),
     u"a \u20AC \u0416"_s},
    {"UTF-16 big-endian signature", utf16(u"a \u20AC \u0416"_s, QStringConverter::Utf16BE),
     u"a \u20AC \u0416"_s},
    {"CR LF, LF and CR end lines", "a\r\nb\nc\rd", u"a\nb\nc\nd"_s},
    {"a last line break opens no empty line", "a\r\nb\r\n", u"a\nb"_s},
    {"empty lines stay", "a\r\n\r\n\r\nb", u"a\n\n\nb"_s},
    {"tabs stay", "a\tb", u"a\tb"_s},
    {"RTF-like text that does not start the file stays text", " {\\rtf1 x}", u" {\\rtf1 x}"_s},
};

class PlainTextDecodingTest : public testing::TestWithParam<DecodingCase> {};

// Each case is checked on both copies because the decoded text is expected to be the same for the
// Display and Print copies.
TEST_P(PlainTextDecodingTest, DecodesTheText) {
    EXPECT_EQ(textOf(GetParam().bytes), GetParam().text);
    EXPECT_EQ(textOf(GetParam().bytes, ReportCopy::Print), GetParam().text);
}

// caseName turns the case's sentence into the parameter name that GoogleTest prints for each
// instance.
INSTANTIATE_TEST_SUITE_P(Cases, PlainTextDecodingTest, testing::ValuesIn(decodingCases),
                         [](const auto& param) { return caseName(param.param.name); });

struct FormFeedCase {
    const char* name;
    QByteArray bytes;
    QString text;
    std::vector<int> pageStarts; // block numbers that start a page
};

// Block numbers count lines after decoding, so in "a\r\nb\r\n\fc\r\nd" the form feed lands before
// c, which is block 2. A form feed with nothing before it or nothing after it marks no block, and
// two in a row mark only one.
const FormFeedCase formFeedCases[] = {
    {"a form feed after a line break", "a\r\nb\r\n\fc\r\nd", u"a\nb\nc\nd"_s, {2}},
    {"a form feed with its own line break", "a\r\n\f\r\nb", u"a\nb"_s, {1}},
    {"a form feed inside a line ends it", "a\fb", u"a\nb"_s, {1}},
    {"a form feed first breaks nothing", "\f\r\na", u"a"_s, {}},
    {"a last form feed adds no page", "a\r\nb\r\n\f", u"a\nb"_s, {}},
    {"two form feeds in a row make one break", "a\r\n\f\fb", u"a\nb"_s, {1}},
};

class FormFeedTest : public testing::TestWithParam<FormFeedCase> {};

// Collects every block whose format forces a break before it, in document order, and compares them
// with the expected starts; every other block must keep the Auto policy.
TEST_P(FormFeedTest, StartsAPage) {
    QTextDocument document;
    loaded(document, GetParam().bytes);
    EXPECT_EQ(documentText(document), GetParam().text);
    std::vector<int> starts;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().pageBreakPolicy() == QTextFormat::PageBreak_AlwaysBefore) {
            starts.push_back(block.blockNumber());
        }
    }
    EXPECT_EQ(starts, GetParam().pageStarts);
}

INSTANTIATE_TEST_SUITE_P(Cases, FormFeedTest, testing::ValuesIn(formFeedCases),
                         [](const auto& param) { return caseName(param.param.name); });

// Both copies report the same family, so only the point size (12 for Display, 8.25 for Print)
// tells them apart. plainTextFont names a different family from the one the loaded document
// reports.
TEST(ReportTextLoader, PlainTextTakesTheFontOfEachCopy) {
    QTextDocument display;
    loaded(display, "linha", ReportCopy::Display);
    EXPECT_EQ(display.defaultFont().family(), u"Liberation Mono"_s);
    EXPECT_EQ(display.defaultFont().pointSizeF(), 12.0);
    QTextDocument print;
    loaded(print, "linha", ReportCopy::Print);
    EXPECT_EQ(print.defaultFont().family(), u"Liberation Mono"_s);
    EXPECT_EQ(print.defaultFont().pointSizeF(), 8.25);
    EXPECT_EQ(ReportTextLoader::plainTextFont(ReportCopy::Display).family(), u"Courier New"_s);
    EXPECT_EQ(ReportTextLoader::plainTextFont(ReportCopy::Print).family(), u"Courier New"_s);
}

// The same text is given as 8-bit RTF, as RTF behind a UTF-8 signature with literal UTF-8 text,
// and as UTF-16 little-endian; every one must read as RTF and decode to the same string. isRtf
// also accepts a big-endian UTF-16 signature, but rejects a UTF-8 signature followed by a space.
TEST(ReportTextLoader, RtfIsReadAsRtfWithOrWithoutASignature) {
    const QString expected = u"Pre\u00E7o \u20AC"_s;
    EXPECT_EQ(textOf("{\\rtf1\\ansi Pre\\'e7o \\'80}"), expected);
    EXPECT_EQ(textOf("\xEF\xBB\xBF{\\rtf1 Pre\xC3\xA7o \\'80}"), expected);
    EXPECT_EQ(textOf(utf16(u"{\\rtf1 Pre\u00E7o \\'80}"_s, QStringConverter::Utf16LE)), expected);
    EXPECT_TRUE(ReportTextLoader::isRtf(utf16(u"{\\rtf1 x}"_s, QStringConverter::Utf16BE)));
    EXPECT_FALSE(ReportTextLoader::isRtf("\xEF\xBB\xBF x"));
}

// With no \fonttbl, the RTF text takes the plain-text family of the copy it was loaded for.
TEST(ReportTextLoader, RtfWithoutAFontTableTakesTheCopysFont) {
    QTextDocument document;
    loaded(document, "{\\rtf1 word}", ReportCopy::Display);
    EXPECT_EQ(QFont(charFormatOf(document, u"word"_s).font()).family(), u"Liberation Mono"_s);
}

TEST(ReportTextLoader, ThePrintCopySubstitutesTheTinySizeChangeInAnyCase) {
    const QByteArray rtf = "{\\rtf1 a\\fs4 \\fs23 b \\FS4 \\Fs23 c \\fs4\\fs23 d}";
    EXPECT_EQ(ReportTextLoader::substituteForPrint(rtf),
              "{\\rtf1 a\\uc1\\u945*b \\uc1\\u945*c \\fs4\\fs23 d}");
    EXPECT_EQ(textOf(rtf, ReportCopy::Print), u"a\u03B1b \u03B1c d"_s);
    EXPECT_EQ(textOf(rtf, ReportCopy::Display), u"ab c d"_s);

    QTextDocument display;
    loaded(display, rtf, ReportCopy::Display);
    EXPECT_EQ(charFormatOf(display, u"b"_s).fontPointSize(), 11.5);
    // The plain-text print copy is substituted as well, and so is a UTF-16 file.
    EXPECT_EQ(textOf("x\\fs4 \\fs23 y", ReportCopy::Print), u"x\\uc1\\u945*y"_s);
    // In UTF-16 the sequence is spread over two-byte units, yet it is still replaced, and the
    // Cyrillic letter before it survives decoding.
    EXPECT_EQ(textOf(utf16(u"{\\rtf1 \u0416\\fs4 \\fs23 y}"_s, QStringConverter::Utf16LE),
                     ReportCopy::Print),
              u"\u0416\u03B1y"_s);
}

// A CRLF file loaded as the print copy; its final line break opens no empty block.
TEST(ReportTextLoader, LoadsAFileAndNamesAFileItCannotOpen) {
    TempFolder folder;
    const QString path = folder.write(u"vendas.txt"_s, "linha 1\r\nlinha 2\r\n");
    QTextDocument document;
    ReportTextLoader::loadFile(path, ReportCopy::Print, document);
    EXPECT_EQ(documentText(document), u"linha 1\nlinha 2"_s);

    // A missing file and a directory must each throw Error whose text contains the path. The
    // document from the first load is reused for these attempts.
    for (const QString& bad : QStringList{folder.file(u"missing.txt"_s), folder.path()}) {
        try {
            ReportTextLoader::loadFile(bad, ReportCopy::Display, document);
            // Reached only if loadFile returned without throwing.
            ADD_FAILURE() << "no error for " << bad.toStdString();
        } catch (const Error& error) {
            EXPECT_TRUE(error.text().contains(bad)) << error.text().toStdString();
        }
    }
}

TEST(ReportTextLoader, LoadsAFiveMegabyteTextReportWhole) {
    QByteArray text;
    int lines = 0;
    while (text.size() < 5 * 1024 * 1024) {
        if (lines > 0 && lines % 66 == 0) {
            text += '\f';
        }
        text += "Linha " + QByteArray::number(lines) + " Pre\xE7o \x80 " + QByteArray(40, '.') +
                " total\r\n";
        ++lines;
    }
    QTextDocument document;
    loaded(document, text, ReportCopy::Print);
    // ASSERT stops here if the block count is off, since the block lookups below depend on it.
    ASSERT_EQ(document.blockCount(), lines);
    const QTextBlock last = document.lastBlock();
    EXPECT_EQ(last.text(),
              u"Linha %1 Pre\u00E7o \u20AC %2 total"_s.arg(lines - 1).arg(QString(40, u'.')));
    EXPECT_EQ(document.findBlockByNumber(66 * 10).blockFormat().pageBreakPolicy(),
              QTextFormat::PageBreak_AlwaysBefore);
    EXPECT_EQ(document.findBlockByNumber(66 * 10 + 1).blockFormat().pageBreakPolicy(),
              QTextFormat::PageBreak_Auto);
}

} // namespace
