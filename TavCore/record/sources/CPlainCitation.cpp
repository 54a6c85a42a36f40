/*
 * Holds a kind fixed at construction and one replaceable text; get_Text and get_String both hand
 * out a pointer into the object's own string, so a later put_Text can make that pointer invalid.
 */
#include "TavCore/record/sources/CPlainCitation.h"

HRESULT CPlainCitation::get_Source(ISource** source) {
    if (source) *source = nullptr;
    return E_NOTIMPL;
}

HRESULT CPlainCitation::get_Text(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = text_.c_str();
    return S_OK;
}

HRESULT CPlainCitation::get_Kind(LONG* kind) {
    if (!kind) return E_POINTER;
    *kind = kind_;
    return S_OK;
}

HRESULT CPlainCitation::get_String(const char16_t** text) {
    return get_Text(text);
}

HRESULT CPlainCitation::put_Text(const char16_t* text) {
    text_ = text ? text : u"";
    return S_OK;
}

HRESULT new_PlainCitation(LONG kind, ICitation** out) {
    return com::create_object<CPlainCitation, com::FailureAs<E_INVALIDARG>>(out, kind);
}
