#pragma once

#include "platform/report/hpdf_document.h"
#include "platform/report/page_ops.h"

#include <array>
#include <map>
#include <memory>
#include <string>

namespace report {

// One resource dictionary shared by every page of a document: the base-14 fonts (with
// WinAnsiEncoding) and the pictures the pages draw, each loaded into the document at its
// first use and named in that order ("F1", "F2", ... and "X1", ...).
//
// libharu gives every page a dictionary of its own, with its own font and picture lists and
// the obsolete but customary ProcSet array. They are about half of the memory libharu keeps
// for a page until the document is written; here each page refers to the one dictionary
// instead. Errors throw Error with libharu's code, as HpdfDocument::check does.
class PdfResources {
public:
    explicit PdfResources(const HpdfDocument& doc);

    // Makes the shared dictionary the resources of `page`, a page just added.
    void attachTo(HPDF_Page page);
    // The name of a font (its size does not matter).
    const char* font(const Font& font);
    // The name of a picture. The picture is kept alive, so that its address, by which it is
    // told apart, is not reused.
    const char* image(const std::shared_ptr<const PdfImage>& image);

private:
    const HpdfDocument& doc_;
    HPDF_Dict resources_ = nullptr;
    HPDF_Dict fonts_ = nullptr;
    HPDF_Dict images_ = nullptr; // made with the first picture
    std::array<std::string, 12> fontNames_;
    struct Loaded {
        std::shared_ptr<const PdfImage> image;
        std::string name;
    };
    std::map<const PdfImage*, Loaded> loaded_;
};

} // namespace report
