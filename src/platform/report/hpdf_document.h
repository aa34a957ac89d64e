#pragma once

#include <hpdf.h>

namespace report {

// Owns one libharu document (HPDF_Doc) and frees it on destruction; move-only. libharu reports
// faults through a callback: the first one is kept here for the caller to turn into an Error.
class HpdfDocument {
public:
    // Throws Error when libharu cannot make a document.
    HpdfDocument();
    ~HpdfDocument();
    HpdfDocument(HpdfDocument&& other) noexcept;
    HpdfDocument& operator=(HpdfDocument&& other) noexcept;
    HpdfDocument(const HpdfDocument&) = delete;
    HpdfDocument& operator=(const HpdfDocument&) = delete;

    HPDF_Doc get() const { return doc_; }
    // The first libharu error code and detail since the document was made (0 when none).
    HPDF_STATUS errorCode() const { return state_->error; }
    HPDF_STATUS errorDetail() const { return state_->detail; }
    // Throws Error "<what> (libharu error 0x...)" when libharu reported a fault.
    void check(const char* what) const;

private:
    struct State {
        HPDF_STATUS error = 0;
        HPDF_STATUS detail = 0;
    };
    static void onError(HPDF_STATUS error, HPDF_STATUS detail, void* user);

    State* state_;
    HPDF_Doc doc_;
};

} // namespace report
