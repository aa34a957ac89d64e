#pragma once

#include <QImage>
#include <QPageSize>
#include <QStringList>

// Test PDFs made with QPdfWriter: one page per text, each page with its text near the top
// and a black bar whose height on the page depends on the page's number (so a page can be
// recognised in a rendering).
QString writeSamplePdf(const QString& path, const QStringList& pageTexts,
                       const QPageSize& size = QPageSize(QPageSize::A4));

// The top of the black bar of page `index` (zero-based), in points from the page's top.
double sampleBarTop(int index);

// The first image row (from the top) whose middle pixel is dark, as a fraction of the
// image's height; -1 when there is none.
double firstDarkRow(const QImage& image);
