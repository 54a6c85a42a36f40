/*
 * Sets up, frees and copies tagged values, and wraps one in a class that owns it. The free
 * functions hold the ownership rules: a plain BSTR is duplicated on copy and freed on clear, an
 * interface pointer gets AddRef and Release, and a by-reference value is just a pointer to copy or
 * drop. The class either calls them or moves the raw struct and empties the source, so one owner
 * remains. A variant must be initialised before it is cleared or copied into, because its old tag
 * decides what gets freed.
 */
#include "platform/com/variant.h"

#include <cstring>

#include "platform/com/variant_detail.h"

namespace com::detail {

// The one list that clearing, copying and conversion share. A tag with VT_BYREF still set matches
// no case, so callers that accept by-reference values mask the bit off first.
bool is_SupportedType(VARTYPE type) {
    switch (type) {
        case VT_EMPTY:
        case VT_NULL:
        case VT_I1:
        case VT_I2:
        case VT_I4:
        case VT_I8:
        case VT_UI1:
        case VT_UI2:
        case VT_UI4:
        case VT_UI8:
        case VT_INT:
        case VT_UINT:
        case VT_R4:
        case VT_R8:
        case VT_CY:
        case VT_DATE:
        case VT_BSTR:
        case VT_BOOL:
        case VT_ERROR:
        case VT_UNKNOWN:
            return true;
        default:
            return false;
    }
}

}  // namespace com::detail

void VariantInit(VARIANT* v) {
    if (!v) return;
    std::memset(static_cast<void*>(v), 0, sizeof *v);
    v->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* v) {
    if (!v) return E_INVALIDARG;
    if (v->vt & VT_BYREF) {
        if (!com::detail::is_SupportedType(v->vt & ~VT_BYREF)) return DISP_E_BADVARTYPE;
        VariantInit(v);
        return S_OK;
    }
    if (!com::detail::is_SupportedType(v->vt)) return DISP_E_BADVARTYPE;
    if (v->vt == VT_BSTR)
        SysFreeString(v->bstrVal);
    else if (v->vt == VT_UNKNOWN && v->punkVal)
        v->punkVal->Release();
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
    if (!dest || !src) return E_INVALIDARG;
    if (dest == src) return S_OK;
    if (!com::detail::is_SupportedType(src->vt & ~VT_BYREF)) return DISP_E_BADVARTYPE;
    // Make the copy before letting go of dest, so a failure leaves dest as it was.
    VARIANT copy = *src;
    if (src->vt == VT_BSTR && src->bstrVal) {
        // Copying by byte length keeps embedded zeros and an odd trailing byte.
        copy.bstrVal =
            SysAllocStringByteLen(reinterpret_cast<LPCSTR>(src->bstrVal), SysStringByteLen(src->bstrVal));
        if (!copy.bstrVal) return E_OUTOFMEMORY;
    }
    if (HRESULT hr = VariantClear(dest); FAILED(hr)) {
        if (copy.vt == VT_BSTR) SysFreeString(copy.bstrVal);
        return hr;
    }
    // The reference is taken only after dest was cleared, so the failure path above has just the
    // BSTR to give back.
    if (copy.vt == VT_UNKNOWN && copy.punkVal) copy.punkVal->AddRef();
    *dest = copy;
    return S_OK;
}

namespace com {

Variant::Variant(const VARIANT& other) {
    // VariantCopy clears its target, so this must hold a valid tag by now.
    VariantInit(this);
    if (HRESULT hr = VariantCopy(this, &other); FAILED(hr)) throw hr;
}

Variant::Variant(Variant&& other) noexcept {
    // The cast selects plain struct assignment, which moves a pointer without a new BSTR or
    // reference; emptying other then leaves one owner.
    static_cast<VARIANT&>(*this) = other;
    VariantInit(&other);
}

Variant& Variant::operator=(const Variant& other) {
    if (HRESULT hr = VariantCopy(this, &other); FAILED(hr)) throw hr;
    return *this;
}

Variant& Variant::operator=(Variant&& other) noexcept {
    if (this != &other) {
        VariantClear(this);
        static_cast<VARIANT&>(*this) = other;
        VariantInit(&other);
    }
    return *this;
}

Variant::Variant(bool value) noexcept {
    VariantInit(this);
    vt = VT_BOOL;
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

Variant::Variant(float value) noexcept {
    VariantInit(this);
    vt = VT_R4;
    fltVal = value;
}

Variant::Variant(double value) noexcept {
    VariantInit(this);
    vt = VT_R8;
    dblVal = value;
}

Variant::Variant(const OLECHAR* text) {
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = Bstr(text).Detach();
}

Variant::Variant(std::u16string_view text) {
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = Bstr(text).Detach();
}

Variant::Variant(IUnknown* value) noexcept {
    VariantInit(this);
    vt = VT_UNKNOWN;
    punkVal = value;
    if (value) value->AddRef();
}

Variant Variant::make_Error(SCODE code) noexcept {
    Variant v;
    v.vt = VT_ERROR;
    v.scode = code;
    return v;
}

Variant Variant::make_Date(DATE value) noexcept {
    Variant v;
    v.vt = VT_DATE;
    v.date = value;
    return v;
}

Variant Variant::make_Currency(CY value) noexcept {
    Variant v;
    v.vt = VT_CY;
    v.cyVal = value;
    return v;
}

// Unlike VT_EMPTY, which converts to 0 or an empty text, VT_NULL converts only to itself and to
// VT_EMPTY.
Variant Variant::make_Null() noexcept {
    Variant v;
    v.vt = VT_NULL;
    return v;
}

HRESULT Variant::Detach(VARIANT* out) noexcept {
    if (!out) return E_POINTER;
    if (out == this) return S_OK;
    // If out cannot be cleared, this variant keeps its value.
    if (HRESULT hr = VariantClear(out); FAILED(hr)) return hr;
    *out = *this;
    VariantInit(this);
    return S_OK;
}

void Variant::Attach(VARIANT* from) noexcept {
    if (!from || from == this) return;
    VariantClear(this);
    static_cast<VARIANT&>(*this) = *from;
    VariantInit(from);
}

std::u16string_view Variant::view() const noexcept {
    if (vt != VT_BSTR || !bstrVal) return {};
    // The view points into the BSTR, so it must not outlive the next change of the variant.
    return {bstrVal, SysStringLen(bstrVal)};
}

}  // namespace com
