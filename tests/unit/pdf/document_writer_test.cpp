#include "platform/pdf/base14_fonts.h"
#include "platform/pdf/content_stream.h"
#include "platform/pdf/document_writer.h"
#include "platform/system/error.h"
#include "platform/system/replacing_file.h"
#include "support/pdf_reading.h"
#include "support/temp_folder.h"
#include "support/test_pictures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace pdf;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes a page that shows `text` in Helvetica at (72, 720).
void addTextPage(DocumentWriter& writer, const QString& text, double width = 595,
                 double height = 842) {
    ContentStream content;
    content.beginText();
    content.setFont(writer.font(base14::faceIndex(base14::Family::Helvetica, false, false)), 12);
    content.showTextAt(72, 720, text);
    content.endText();
    writer.addPage(width, height, content.bytes());
}

} // namespace

TEST(ContentStream, NumbersHaveAtMostFiveDecimalsWithinThePdfLimits) {
    const struct {
        double value;
        const char* written;
    } cases[] = {
        {0, "0"},
        {1, "1"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {12.345678, "12.34568"},
        {-0.000004, "0"},
        {0.000005, "0.00001"},
        {841.889764, "841.88976"},
        {99999, "32767"},
        {-1e12, "-32767"},
        {100, "100"},
        {0.93333333, "0.93333"},
        // Every count of digits before the point, zeros inside both parts.
        {10.5, "10.5"},
        {1000.25, "1000.25"},
        {20408.00501, "20408.00501"},
        {-9099.0909, "-9099.0909"},
    };
    for (const auto& c : cases) {
        std::string out;
        ContentStream::appendNumber(out, c.value);
        EXPECT_EQ(out, c.written) << c.value;
    }
}

TEST(ContentStream, TextIsEscapedAndEachLineMovesFromTheOneBefore) {
    ContentStream stream;
    stream.beginText();
    stream.setFont("F1", 9.5);
    stream.showTextAt(10.000004, 700, u"(a\\b) 50% #/<>[]{}");
    stream.showTextAt(20.000004, 688.6, u"Ó\u0001~€\u4E2D");
    stream.showTextAt(20.000004, 677.2, u"");
    stream.endText();
    // The second line moves by 10: the first one's x was written as 10, and the rounding of
    // one line is not carried into the next. Text is Windows-1252 ('€' is 0x80), '?' for a
    // character it lacks.
    EXPECT_EQ(stream.bytes(), QByteArrayView("BT\n/F1 9.5 Tf\n"
                                             "10 700 Td\n"
                                             "(\\050a\\134b\\051 50\\045 \\043\\057\\074\\076"
                                             "\\133\\135\\173\\175) Tj\n"
                                             "10 -11.4 Td\n(\\323\\001~\\200?) Tj\n"
                                             "0 -11.4 Td\nET\n"));
}

TEST(ContentStream, DashesAndPicturesAreWrittenAsTheirOperators) {
    ContentStream stream;
    stream.setDash(3, 1.5);
    stream.setDash(0, 0);
    stream.drawImage("X2", 10, 20, 30.5, 40);
    EXPECT_EQ(stream.bytes(),
              QByteArrayView("[3 1.5] 0 d\n[] 0 d\nq\n30.5 0 0 40 10 20 cm\n/X2 Do\nQ\n"));
}

// The stream writes into room it keeps: what it grows through stays whole, a string longer
// than all the room so far fits, and a cleared stream starts again from nothing.
TEST(ContentStream, AGrowingStreamKeepsEveryOperatorAndStartsAfreshWhenCleared) {
    ContentStream stream;
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        stream.moveTo(i, 0.5);
        stream.stroke();
        expected += std::to_string(i) + " 0.5 m\nS\n";
    }
    const QString longText(20000, u'(');
    stream.beginText();
    stream.showTextAt(1, 2, longText);
    stream.endText();
    std::string escapedText;
    for (int i = 0; i < longText.size(); ++i) {
        escapedText += "\\050";
    }
    expected += "BT\n1 2 Td\n(" + escapedText + ") Tj\nET\n";
    EXPECT_EQ(stream.bytes(), QByteArrayView(expected.data(), std::ssize(expected)));

    stream.clear();
    EXPECT_TRUE(stream.isEmpty());
    stream.setLineWidth(0.75);
    EXPECT_EQ(stream.bytes(), QByteArrayView("0.75 w\n"));
}

// Every object the cross-reference table lists starts where its entry says, the table
// starts where startxref says, and poppler and qpdf read the file: fonts, both kinds of
// picture, a page drawn onto later, compressed and plain.
TEST(DocumentWriter, TheCrossReferenceTablePointsAtEveryObject) {
    for (const bool compress : {false, true}) {
        const TempFolder folder;
        const QString path = folder.file(u"few.pdf"_s);
        {
            ReplacingFile file(path);
            DocumentWriter writer(file, {compress, u"Relatório ação"_s, "Vuzuveva", "Vuzuveva"});
            addTextPage(writer, u"primeira página"_s);
            ContentStream content;
            content.beginText();
            content.setFont(writer.font(base14::faceIndex(base14::Family::Courier, true, false)),
                            10);
            content.showTextAt(20, 350, u"segunda"_s);
            content.endText();
            content.drawImage(writer.addJpegImage(pictureBytes("JPEG")).c_str(), 72, 200, 80, 40);
            const QByteArray rgb(2 * 3 * 3, '\x80');
            content.drawImage(writer.addRgbImage(2, 3, rgb).c_str(), 200, 200, 20, 30);
            const int later = writer.addPage(300, 400, content.bytes(), true);
            addTextPage(writer, u"terceira"_s);
            ContentStream addition;
            addition.beginText();
            addition.setFont(writer.font(0), 8);
            addition.showTextAt(10, 10, u"Página 2 de 3"_s);
            addition.endText();
            writer.writeLaterContent(later, addition.bytes());
            EXPECT_EQ(writer.pageCount(), 3);
            writer.finish();
        }
        const QByteArray pdf = fileBytes(path);
        ASSERT_TRUE(pdf.startsWith("%PDF-1.3\n")) << compress;
        const qsizetype startxref = pdf.lastIndexOf("startxref\n");
        ASSERT_GT(startxref, 0);
        const qsizetype table = pdf.mid(startxref + 10).split('\n').front().toLongLong();
        ASSERT_TRUE(pdf.mid(table).startsWith("xref\n0 ")) << compress;
        const QList<QByteArray> lines = pdf.mid(table).split('\n');
        const int size = lines[1].split(' ')[1].toInt();
        EXPECT_EQ(lines[2], "0000000000 65535 f ");
        for (int number = 1; number < size; ++number) {
            const QByteArray& entry = lines[2 + number];
            ASSERT_EQ(entry.size(), 19) << number; // and its LF: 20 bytes
            ASSERT_TRUE(entry.endsWith(" 00000 n ")) << entry.toStdString();
            const qsizetype offset = entry.left(10).toLongLong();
            EXPECT_TRUE(
                pdf.mid(offset).startsWith(QByteArray(QByteArray::number(number) + " 0 obj\n")))
                << "object " << number << " at " << offset;
        }
        EXPECT_TRUE(lines[2 + size].startsWith("trailer")) << compress;
        EXPECT_EQ(pdf.count("/ProcSet"), 1);
        // The raw samples are always compressed; the four page streams when asked.
        EXPECT_EQ(pdf.count("/FlateDecode"), compress ? 5 : 1);
        EXPECT_EQ(pdfStructureFaults(path), QString());

        const auto document = loadPdf(path);
        ASSERT_TRUE(document);
        ASSERT_EQ(document->numPages(), 3);
        EXPECT_EQ(document->info(u"Title"_s), u"Relatório ação"_s);
        EXPECT_EQ(document->info(u"Creator"_s), u"Vuzuveva"_s);
        EXPECT_EQ(pageText(*document, 0).trimmed(), u"primeira página"_s);
        EXPECT_EQ(document->page(1)->pageSizeF(), QSizeF(300, 400));
        const QString second = pageText(*document, 1);
        EXPECT_TRUE(second.contains(u"segunda"_s) && second.contains(u"Página 2 de 3"_s))
            << second.toStdString();
        const QImage shown = document->page(1)->renderToImage(72, 72);
        // The JPEG fills 72..152 x 200..240 points from the bottom; the samples are grey.
        const QColor jpeg = shown.pixelColor(100, 400 - 220); // dark blue, give or take
        EXPECT_TRUE(jpeg.red() < 8 && jpeg.green() < 8 && std::abs(jpeg.blue() - 128) < 8)
            << jpeg.name().toStdString();
        EXPECT_EQ(shown.pixelColor(210, 400 - 215).name(), QColor(0x80, 0x80, 0x80).name());
        QStringList fonts;
        for (const Poppler::FontInfo& font : document->fonts()) {
            EXPECT_FALSE(font.isEmbedded());
            fonts.append(font.name());
        }
        fonts.sort();
        EXPECT_EQ(fonts, (QStringList{u"Courier-Bold"_s, u"Helvetica"_s}));
    }
}

// Past one page list of the tree (1,024 pages) the pages hang from more lists.
TEST(DocumentWriter, PagesBeyondOnePageListAreFoundInOrder) {
    const TempFolder folder;
    const QString path = folder.file(u"many.pdf"_s);
    ReplacingFile file(path);
    DocumentWriter writer(file, {});
    constexpr int count = 2500;
    for (int n = 1; n <= count; ++n) {
        addTextPage(writer, u"page %1"_s.arg(n));
    }
    writer.finish();
    const auto document = loadPdf(path);
    ASSERT_TRUE(document);
    ASSERT_EQ(document->numPages(), count);
    for (const int n : {1, 1024, 1025, 2048, 2049, count}) {
        EXPECT_EQ(pageText(*document, n - 1).trimmed(), u"page %1"_s.arg(n));
    }
    EXPECT_EQ(pdfStructureFaults(path), QString());
}

// A writer given up before finish() (a cancelled run, a fault) leaves the old file and
// nothing beside it; a picture that is no JPEG is refused with a reason.
TEST(DocumentWriter, AnUnfinishedFileLeavesTheOldOneAndNothingBeside) {
    const TempFolder folder;
    const QString path = folder.write(u"old.pdf"_s, "old");
    {
        ReplacingFile file(path);
        DocumentWriter writer(file, {});
        for (int n = 0; n < 200; ++n) { // more than one block of the buffer
            addTextPage(writer, QString(2000, u'x'));
        }
        try {
            writer.addJpegImage("not a jpeg");
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            EXPECT_TRUE(error.text().contains(u"JPEG"_s)) << error.text().toStdString();
        }
    }
    EXPECT_EQ(fileBytes(path), QByteArray("old"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"old.pdf"_s});
}
