#include "platform/richtext/pdf_output.h"

#include "platform/system/error.h"
#include "platform/text/windows1252.h"

#include <QFile>

using namespace Qt::StringLiterals;

PdfOutput::PdfOutput(const QString& path, const QString& title)
    : path_(path), fault_(std::make_unique<Fault>()),
      doc_(HPDF_New(&PdfOutput::keepFault, fault_.get())) {
    if (!doc_) {
        fail(u"no document"_s);
    }
    HPDF_SetCompressionMode(doc_, HPDF_COMP_ALL);
    if (!title.isEmpty()) {
        HPDF_SetInfoAttr(doc_, HPDF_INFO_TITLE, windows1252::encode(title).constData());
    }
    HPDF_SetInfoAttr(doc_, HPDF_INFO_CREATOR, "Vuzuveva");
}

PdfOutput::~PdfOutput() {
    if (doc_) {
        HPDF_Free(doc_);
    }
}

HPDF_Page PdfOutput::addPage(QSizeF size) {
    const HPDF_Page page = HPDF_AddPage(doc_);
    if (page == nullptr) {
        fail(u"the pages could not be made"_s); // libharu makes no page after a fault
    }
    HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(size.width()));
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(size.height()));
    return page;
}

HPDF_Font PdfOutput::font(const char* name) {
    auto it = fonts_.constFind(name);
    if (it == fonts_.constEnd()) {
        it = fonts_.insert(name, HPDF_GetFont(doc_, name, "WinAnsiEncoding"));
    }
    return it.value();
}

void PdfOutput::save() {
    if (fault_->error != 0) {
        fail(u"the pages could not be made"_s);
    }
    if (HPDF_SaveToFile(doc_, QFile::encodeName(path_).constData()) != HPDF_OK) {
        fail(u"the file could not be saved"_s);
    }
}

void PdfOutput::keepFault(HPDF_STATUS error, HPDF_STATUS, void* user) {
    auto* fault = static_cast<Fault*>(user);
    if (fault->error == 0) {
        fault->error = error;
    }
}

void PdfOutput::fail(const QString& what) const {
    throw Error(u"Cannot write the PDF file %1: %2 (libharu error 0x%3)."_s.arg(
        path_, what, QString::number(fault_->error, 16)));
}
