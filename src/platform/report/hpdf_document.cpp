#include "platform/report/hpdf_document.h"

#include "platform/system/error.h"

using namespace Qt::StringLiterals;

namespace report {

HpdfDocument::HpdfDocument()
    : state_(std::make_unique<State>()), doc_(HPDF_New(&HpdfDocument::onError, state_.get())) {
    if (!doc_) {
        throw Error(u"Não foi possível iniciar a geração do PDF."_s);
    }
}

void HpdfDocument::onError(HPDF_STATUS error, HPDF_STATUS detail, void* user) {
    // Called from C: record only; the caller checks after the call and throws.
    auto* state = static_cast<State*>(user);
    if (state->error == 0) {
        state->error = error;
        state->detail = detail;
    }
}

void HpdfDocument::check(const char* what) const {
    if (state_->error != 0) {
        throw Error(u"%1 (erro 0x%2 da libharu, detalhe %3)"_s.arg(QString::fromUtf8(what))
                        .arg(state_->error, 4, 16, QChar(u'0'))
                        .arg(state_->detail));
    }
}

} // namespace report
