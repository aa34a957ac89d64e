#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <poppler/qt6/poppler-qt6.h>
#include <vector>

// Reads a PDF back with poppler; null when it cannot be loaded.
inline std::unique_ptr<Poppler::Document> loadPdf(const QString& path) {
    auto document = Poppler::Document::load(path);
    if (document && document->isLocked()) {
        return nullptr;
    }
    return document;
}

inline QString pageText(const Poppler::Document& document, int page) {
    const auto p = document.page(page);
    return p ? p->text(QRectF()) : QString();
}

// The text of each page; empty when the PDF cannot be loaded.
inline QStringList pageTexts(const QString& path) {
    QStringList texts;
    const auto document = loadPdf(path);
    for (int page = 0; document && page < document->numPages(); ++page) {
        texts.append(pageText(*document, page));
    }
    return texts;
}

// What `qpdf --check` finds wrong with the PDF at `path` (its output), empty when it finds
// nothing: the file's structure (objects, cross-reference table, streams) is sound.
inline QString pdfStructureFaults(const QString& path) {
    QProcess qpdf;
    qpdf.setProcessChannelMode(QProcess::MergedChannels);
    qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    if (!qpdf.waitForFinished(120000)) {
        return QStringLiteral("qpdf did not run: ") + qpdf.errorString();
    }
    const QString output = QString::fromLocal8Bit(qpdf.readAll());
    // Exit 0: no fault; 3: warnings only, which are faults of the file too.
    return qpdf.exitStatus() == QProcess::NormalExit && qpdf.exitCode() == 0 ? QString() : output;
}

// One word of a PDF as poppler reads it (what pdftotext -bbox gives): its text, its box in
// points from the page's top left corner, and its page (zero-based).
struct PdfTextWord {
    QString text;
    QRectF box;
    int page = 0;
};

// Every word of every page, in reading order; empty when the PDF cannot be loaded.
inline std::vector<PdfTextWord> pdfWords(const QString& path) {
    std::vector<PdfTextWord> words;
    const auto document = loadPdf(path);
    for (int page = 0; document && page < document->numPages(); ++page) {
        for (const auto& box : document->page(page)->textList()) {
            words.push_back(PdfTextWord{box->text(), box->boundingBox(), page});
        }
    }
    return words;
}
