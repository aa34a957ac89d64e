#pragma once

#include <QImage>
#include <cstdint>
#include <list>
#include <memory>

class PdfDocument;

// Rendered pages of one document at one scale, so that a view repaints from memory while it
// scrolls. Keeps at most `budgetBytes` of images: the least recently used page goes first,
// but the page just asked for always stays. A new scale drops every image.
class PdfPageCache {
public:
    explicit PdfPageCache(std::shared_ptr<const PdfDocument> document,
                          std::int64_t budgetBytes = std::int64_t{160} * 1024 * 1024);

    // The zero-based page at `scale` pixels per point, rendered only when not kept.
    // Throws Error as PdfPage::render does.
    QImage image(int index, double scale);
    // How many page renders the cache has made so far.
    int renderCount() const { return renderCount_; }
    void clear();

private:
    struct Entry {
        int index;
        QImage image;
    };

    std::shared_ptr<const PdfDocument> document_;
    std::int64_t budgetBytes_;
    std::int64_t usedBytes_ = 0;
    double scale_ = 0.0;
    std::list<Entry> entries_; // most recently used first
    int renderCount_ = 0;
};
