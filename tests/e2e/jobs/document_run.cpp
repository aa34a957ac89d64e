/*
 * Implements the DocumentRun working-folder setup and the free helpers the document tests use to
 * read PDFs. The constructor installs every layout of the source tree into dados/ and creates the
 * nfe/pdf/ and dav/ output folders before a test adds its inputs. File helpers resolve paths
 * through workFile, so tests name files relative to the working folder. The PDF helpers load files
 * with poppler, and readPdf also records a test failure when pdfStructureFaults reports anything.
 */
#include "document_run.h"
#include "support/pdf_reading.h"
#include "support/test_pictures.h"

#include "platform/text/windows1252.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <poppler-qt6.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QString sourceDir = QStringLiteral(VUZUVEVA_SOURCE_DIR);

// A missing or unreadable file gives empty bytes, the same as an empty file.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

DocumentRun::DocumentRun() {
    const QDir layouts(sourceDir + u"/layouts"_s);
    const QStringList files = layouts.entryList({u"*.rav"_s}, QDir::Files);
    // With no layouts every run would fail for a different reason, so the constructor refuses to
    // prepare the folder.
    if (files.isEmpty()) {
        throw std::runtime_error("no layouts to install");
    }
    for (const QString& file : files) {
        writeWorkFile(u"dados/"_s + file, fileBytes(layouts.filePath(file)));
    }
    QDir().mkpath(workFile(u"nfe/pdf"_s));
    QDir().mkpath(workFile(u"dav"_s));
}

void DocumentRun::copySample(const QString& relative) const {
    const QString source = sourceDir + u"/examples/"_s + relative;
    if (!QFile::exists(source)) {
        throw std::runtime_error("no such sample file");
    }
    writeWorkFile(relative, fileBytes(source));
}

void DocumentRun::writeIni(const QString& relative, const QString& text) const {
    QString lines = text;
    // The replacement runs before encoding, so "a\nb" is written as the bytes a, CR, LF, b.
    lines.replace(u"\n"_s, u"\r\n"_s);
    writeWorkFile(relative, windows1252::encode(lines));
}

void DocumentRun::writePicture(const QString& relative, const char* format) const {
    // Every test picture is 60 × 30 pixels, whatever its format.
    writeWorkFile(relative, pictureBytes(format, QSize(60, 30)));
}

bool DocumentRun::workFileExists(const QString& relative) const {
    return QFile::exists(workFile(relative));
}

QByteArray DocumentRun::workFileBytes(const QString& relative) const {
    return fileBytes(workFile(relative));
}

bool DocumentRun::runMode(const QString& mode) {
    return runToEnd({mode});
}

QString DocumentRun::keptPreview(int number) const {
    // Preview 2 of a journal at j is j.preview2.pdf.
    return journalFile() + u".preview%1.pdf"_s.arg(number);
}

QStringList barcodesOnPage(const QString& path, int pageIndex) {
    const std::unique_ptr<Poppler::Document> document = loadPdf(path);
    // An unreadable file or a page index past the end gives an empty list rather than an error.
    if (!document || pageIndex >= document->numPages()) {
        return {};
    }
    const QImage image = document->page(pageIndex)->renderToImage(300, 300);
    const QString png = path + u".page.png"_s;
    // The scanner reads a file, so the page is rendered to a PNG beside the PDF.
    if (image.isNull() || !image.save(png)) {
        return {};
    }
    QProcess scanner;
    scanner.start(u"zbarimg"_s, {u"--quiet"_s, png});
    // The scanner may take up to 30 seconds; if it does not finish in time, the result is empty.
    if (!scanner.waitForFinished(30000)) {
        return {};
    }
    QFile::remove(png);
    // --quiet leaves only the decoded lines, such as "EAN-13:…", one per code; blank lines are
    // dropped.
    return QString::fromUtf8(scanner.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

PdfFacts readPdf(const QString& path) {
    PdfFacts facts;
    const std::unique_ptr<Poppler::Document> document = loadPdf(path);
    if (!document) {
        // An unreadable file returns readable false with zero pages, no text and no images.
        return facts;
    }
    facts.readable = true;
    // Every document the tool writes must be sound to stricter readers than poppler too.
    const QString faults = pdfStructureFaults(path);
    // A non-fatal expectation, so the calling test goes on but is marked failed.
    EXPECT_TRUE(faults.isEmpty()) << path.toStdString() << ": " << faults.toStdString();
    facts.pages = document->numPages();
    for (int i = 0; i < facts.pages; ++i) {
        const std::unique_ptr<Poppler::Page> page = document->page(i);
        // A '\n' ends each page, so text from two pages never runs together on one line.
        facts.text += page->text(QRectF()) + u'\n';
    }
    for (const Poppler::FontInfo& font : document->fonts()) {
        facts.embeddedFont = facts.embeddedFont || font.isEmbedded();
    }
    // Page streams and dictionaries are written uncompressed: image objects show as such.
    facts.images = static_cast<int>(fileBytes(path).count("/Subtype /Image"));
    return facts;
}

QString pdfTextIn(const QString& path, int pageIndex, const QRectF& areaMm) {
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(path);
    if (!document || pageIndex >= document->numPages()) {
        return {};
    }
    constexpr double pointsPerMm = 72.0 / 25.4;
    // 72 points make 25.4 mm, so an area at (10, 280) mm starts at about (28.3, 793.7) points.
    const QRectF area(areaMm.topLeft() * pointsPerMm, areaMm.size() * pointsPerMm);
    return document->page(pageIndex)->text(area);
}

QString repeatedWords(const QString& word, int length) {
    QString text;
    // With ("Ab", 5) the text grows "Ab " then "Ab Ab ", which is cut to "Ab Ab"; a cut may end in
    // the middle of a word.
    while (text.size() < length) {
        text += word + u' ';
    }
    return text.left(length);
}

bool onConsecutiveLines(const QString& text, const QString& first, const QString& second) {
    // Both texts are escaped, so "|" or "." match literally. Only blanks and tabs may surround the
    // single line break, so "x  \n y" matches but a blank line between the two does not.
    const QRegularExpression pattern(QRegularExpression::escape(first) + u"[ \\t]*\\n[ \\t]*"_s +
                                     QRegularExpression::escape(second));
    return pattern.match(text).hasMatch();
}
