#include "platform/pdfview/pdf_page_cache.h"

#include "platform/pdfview/pdf_document.h"

PdfPageCache::PdfPageCache(std::shared_ptr<const PdfDocument> document, std::int64_t budgetBytes)
    : document_(std::move(document)), budgetBytes_(budgetBytes) {}

QImage PdfPageCache::image(int index, double scale) {
    if (scale != scale_) {
        clear();
        scale_ = scale;
    }
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->index == index) {
            entries_.splice(entries_.begin(), entries_, it);
            return entries_.front().image;
        }
    }

    QImage rendered = document_->page(index).render(scale);
    ++renderCount_;
    usedBytes_ += rendered.sizeInBytes();
    entries_.push_front({index, rendered});
    while (usedBytes_ > budgetBytes_ && entries_.size() > 1) {
        usedBytes_ -= entries_.back().image.sizeInBytes();
        entries_.pop_back();
    }
    return rendered;
}

void PdfPageCache::clear() {
    entries_.clear();
    usedBytes_ = 0;
}
