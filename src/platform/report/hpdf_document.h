#pragma once

#include <hpdf.h>

#include <memory>
#include <type_traits>

namespace report {

// Owns one libharu document (HPDF_Doc) and frees it on destruction; move-only. libharu reports
// faults through a callback: the first one is kept here for the caller to turn into an Error.
class HpdfDocument {
public:
    // Throws Error when libharu cannot make a document.
    HpdfDocument();

    HPDF_Doc get() const { return doc_.get(); }
    // The first libharu error code and detail since the document was made (0 when none).
    HPDF_STATUS errorCode() const { return state_->error; }
    HPDF_STATUS errorDetail() const { return state_->detail; }
    // Throws Error "<what> (libharu error 0x...)" when libharu reported a fault.
    void check(const char* what) const;
    // Throws as check() does, also when libharu reported nothing but `result` is null (a
    // call that returns a handle); returns `result`.
    template <typename Handle> Handle checked(Handle result, const char* what) const {
        if (result == nullptr && state_->error == 0) {
            state_->error = HPDF_FAILD_TO_ALLOC_MEM;
        }
        check(what);
        return result;
    }

private:
    struct State {
        HPDF_STATUS error = 0;
        HPDF_STATUS detail = 0;
    };
    struct Free {
        void operator()(HPDF_Doc doc) const { HPDF_Free(doc); }
    };
    static void onError(HPDF_STATUS error, HPDF_STATUS detail, void* user);

    // The state outlives the document, whose error callback writes into it.
    std::unique_ptr<State> state_;
    std::unique_ptr<std::remove_pointer_t<HPDF_Doc>, Free> doc_;
};

} // namespace report
