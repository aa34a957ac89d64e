#include "platform/richtext/pdf_output.h"

#include "platform/system/error.h"
#include "platform/system/replacing_file.h"
#include "platform/text/windows1252.h"

using namespace Qt::StringLiterals;

namespace {

// What libharu's refusals mean, for the user.
QString faultReason(HPDF_STATUS error) {
    switch (error) {
    case HPDF_PAGE_INVALID_FONT_SIZE:
        return u"tamanho de fonte fora dos limites do PDF (%1 pt no máximo)"_s.arg(
            HPDF_MAX_FONTSIZE);
    case HPDF_FAILD_TO_ALLOC_MEM:
        return u"memória insuficiente"_s;
    case HPDF_PAGE_INVALID_SIZE:
        return u"tamanho de página inválido"_s;
    default:
        return u"erro 0x%1 da biblioteca de PDF"_s.arg(QString::number(error, 16));
    }
}

} // namespace

PdfOutput::PdfOutput(ReplacingFile& file, const QString& title)
    : file_(file), fault_(std::make_unique<Fault>()),
      doc_(HPDF_New(&PdfOutput::keepFault, fault_.get())) {
    if (!doc_) {
        fault_->error = HPDF_FAILD_TO_ALLOC_MEM;
        fail();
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
    check();
    const HPDF_Page page = HPDF_AddPage(doc_);
    if (page == nullptr) {
        fail();
    }
    HPDF_Page_SetWidth(page, static_cast<HPDF_REAL>(size.width()));
    HPDF_Page_SetHeight(page, static_cast<HPDF_REAL>(size.height()));
    check();
    return page;
}

HPDF_Font PdfOutput::font(const char* name) {
    auto it = fonts_.constFind(name);
    if (it == fonts_.constEnd()) {
        check();
        const HPDF_Font made = HPDF_GetFont(doc_, name, "WinAnsiEncoding");
        if (made == nullptr) {
            fail();
        }
        it = fonts_.insert(name, made);
    }
    return it.value();
}

void PdfOutput::save() {
    check();
    file_.writeThroughPath(
        [this](const QByteArray& path) {
            if (HPDF_SaveToFile(doc_, path.constData()) == HPDF_OK) {
                return true;
            }
            // A write that fails inside a compressed stream comes as a zlib fault whose
            // detail is the write's.
            const bool written =
                fault_->error == HPDF_FILE_IO_ERROR || fault_->error == HPDF_FILE_OPEN_ERROR ||
                (fault_->error == HPDF_ZLIB_ERROR && fault_->detail == HPDF_FILE_IO_ERROR);
            if (!written) {
                fail();
            }
            return false; // the system's reason is given by the file
        },
        "%%EOF\n");
    file_.commit();
}

void PdfOutput::keepFault(HPDF_STATUS error, HPDF_STATUS detail, void* user) {
    auto* fault = static_cast<Fault*>(user);
    if (fault->error == 0) {
        fault->error = error;
        fault->detail = detail;
    }
}

void PdfOutput::check() const {
    if (fault_->error != 0) {
        fail();
    }
}

void PdfOutput::fail() const {
    if (fault_->error == 0) {
        fault_->error = HPDF_FAILD_TO_ALLOC_MEM; // a handle refused without a fault
    }
    throw Error(u"Não foi possível gravar o PDF \"%1\": %2."_s.arg(file_.shownName(),
                                                                   faultReason(fault_->error)));
}
