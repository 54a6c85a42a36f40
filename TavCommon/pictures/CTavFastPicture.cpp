/*
 * Draws a light grey rectangle in place of the next picture while its one property, "Enabled", is
 * set, and otherwise passes the drawing on. The property is reached by name through IPropertyBag:
 * Read and Write look it up in a static map and call the getter or setter stored there. Variant
 * types are converted around these calls, so the accessors deal with the property's own type
 * alone. The flag starts as false, so drawing passes through until someone writes it.
 */
#include "TavCommon/pictures/CTavFastPicture.h"

#include "platform/com/connection.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"

// One entry of the property map: name, type, dispatch id, getter and setter (either may be missing).
struct CTavFastPicture::Property {
    const char16_t* name;
    // Write converts the incoming value to this type before it calls the setter, which therefore
    // reads its variant field without a check.
    VARTYPE type;
    DISPID dispid;
    // A null getter makes Read answer E_INVALIDARG, a null setter does the same for Write, just
    // like an unknown name.
    HRESULT (CTavFastPicture::*get)(VARIANT*);
    HRESULT (CTavFastPicture::*put)(const VARIANT*);
};

std::span<const CTavFastPicture::Property> CTavFastPicture::properties() {
    static const Property kMap[] = {
        {u"Enabled", VT_BOOL, DISPID_ENABLED, &CTavFastPicture::get_Enabled, &CTavFastPicture::put_Enabled},
    };
    return kMap;
}

// Linear search that ignores case, so "enabled" finds "Enabled"; null when no entry matches. The
// name must not be null, which both callers check first.
const CTavFastPicture::Property* CTavFastPicture::find_Property(LPCOLESTR name) {
    for (const Property& p : properties())
        if (text::equals_NoCase(p.name, text::view(name))) return &p;
    return nullptr;
}

HRESULT CTavFastPicture::Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                                OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                                const RECT* bounds) {
    if (!enabled_) return GetNextPicture()->Render(hdc, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, bounds);
    // Turns position and extent into edges: x = 10 with cx = 100 gives a right edge of 110, which
    // FillRect itself leaves unpainted.
    const RECT area{x, y, x + cx, y + cy};
    FillRect(hdc, &area, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
    return S_OK;
}

HRESULT CTavFastPicture::Read(LPCOLESTR name, VARIANT* value, IErrorLog*) {
    if (!name || !value) return E_POINTER;
    const Property* p = find_Property(name);
    if (!p || !p->get) return E_INVALIDARG;
    // An empty variant means the caller has no wish about the type and gets the property's own.
    if (value->vt == VT_EMPTY) return (this->*p->get)(value);
    // The caller asked for a type of its own: fill in the property's type, then convert back.
    const VARTYPE wanted = value->vt;
    // Frees what the caller's variant holds, such as a string, since the getter overwrites the
    // fields without releasing them. The wanted type is saved first because clearing resets it to
    // VT_EMPTY.
    VariantClear(value);
    const HRESULT hr = (this->*p->get)(value);
    if (FAILED(hr)) return hr;
    // With VARIANT_ALPHABOOL a request for a string yields "True" or "False" instead of a number.
    return VariantChangeType(value, value, VARIANT_ALPHABOOL, wanted);
}

HRESULT CTavFastPicture::Write(LPCOLESTR name, VARIANT* value) {
    if (!name || !value) return E_POINTER;
    const Property* p = find_Property(name);
    if (!p || !p->put) return E_INVALIDARG;
    if (value->vt == p->type) return (this->*p->put)(value);
    // The conversion goes into a separate variant, so the caller's value stays as it was, and a
    // failed conversion leaves the property unchanged.
    com::Variant converted;
    const HRESULT hr = VariantChangeType(&converted, value, 0, p->type);
    if (FAILED(hr)) return hr;
    return (this->*p->put)(&converted);
}

HRESULT CTavFastPicture::get_Enabled(VARIANT* value) {
    value->vt = VT_BOOL;
    value->boolVal = enabled_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CTavFastPicture::put_Enabled(const VARIANT* value) {
    // Takes any nonzero value as true, not just VARIANT_TRUE, which is -1.
    enabled_ = value->boolVal != 0;
    return S_OK;
}

HRESULT CTavFastPicture::Read(ULONG, PROPBAG2*, IErrorLog*, VARIANT*, HRESULT*) {
    return E_NOTIMPL;
}

HRESULT CTavFastPicture::Write(ULONG, PROPBAG2*, VARIANT*) {
    return E_NOTIMPL;
}

HRESULT CTavFastPicture::CountProperties(ULONG* count) {
    if (!count) return E_POINTER;
    *count = static_cast<ULONG>(properties().size());
    return S_OK;
}

HRESULT CTavFastPicture::GetPropertyInfo(ULONG, ULONG, PROPBAG2*, ULONG*) {
    return E_NOTIMPL;
}

HRESULT CTavFastPicture::LoadObject(LPCOLESTR, DWORD, IUnknown*, IErrorLog*) {
    return E_NOTIMPL;
}
