#include "platform/report/pdf_resources.h"

#include "platform/report/font_metrics.h"

#include <hpdf_doc.h>
#include <hpdf_objects.h>

namespace report {

namespace {

constexpr auto failure = "Não foi possível preparar as fontes e as imagens do PDF";

} // namespace

PdfResources::PdfResources(const HpdfDocument& doc) : doc_(doc) {
    const HPDF_Doc pdf = doc_.get();
    resources_ = doc_.checked(HPDF_Dict_New(pdf->mmgr), failure);
    // An indirect object: pages refer to it instead of holding a copy.
    HPDF_Xref_Add(pdf->xref, resources_);
    // The same entries libharu gives each page's own dictionary.
    HPDF_Array procSet = doc_.checked(HPDF_Array_New(pdf->mmgr), failure);
    HPDF_Dict_Add(resources_, "ProcSet", procSet);
    for (const char* name : {"PDF", "Text", "ImageB", "ImageC", "ImageI"}) {
        HPDF_Array_AddName(procSet, name);
    }
    fonts_ = doc_.checked(HPDF_Dict_New(pdf->mmgr), failure);
    HPDF_Dict_Add(resources_, "Font", fonts_);
    doc_.check(failure);
}

void PdfResources::attachTo(HPDF_Page page) {
    // Replacing the page's own dictionary frees it.
    HPDF_Dict_Add(page, "Resources", resources_);
    doc_.check(failure);
}

const char* PdfResources::font(const Font& font) {
    std::string& name = fontNames_[static_cast<std::size_t>(FontMetrics::faceIndex(font))];
    if (name.empty()) {
        const HPDF_Font loaded =
            doc_.checked(HPDF_GetFont(doc_.get(), baseFontName(font), "WinAnsiEncoding"),
                         "Não foi possível carregar uma fonte do PDF");
        name = "F" + std::to_string(fonts_->list->count + 1);
        HPDF_Dict_Add(fonts_, name.c_str(), loaded);
        doc_.check("Não foi possível carregar uma fonte do PDF");
    }
    return name.c_str();
}

const char* PdfResources::image(const std::shared_ptr<const PdfImage>& image) {
    Loaded& loaded = loaded_[image.get()];
    if (loaded.name.empty()) {
        constexpr auto refused = "Não foi possível colocar uma imagem no PDF";
        const HPDF_Image pdfImage = doc_.checked(
            HPDF_LoadJpegImageFromMem(doc_.get(),
                                      reinterpret_cast<const HPDF_BYTE*>(image->jpeg.constData()),
                                      static_cast<HPDF_UINT>(image->jpeg.size())),
            refused);
        if (images_ == nullptr) {
            images_ = doc_.checked(HPDF_Dict_New(doc_.get()->mmgr), refused);
            HPDF_Dict_Add(resources_, "XObject", images_);
        }
        loaded.image = image;
        loaded.name = "X" + std::to_string(images_->list->count + 1);
        HPDF_Dict_Add(images_, loaded.name.c_str(), pdfImage);
        doc_.check(refused);
    }
    return loaded.name.c_str();
}

} // namespace report
