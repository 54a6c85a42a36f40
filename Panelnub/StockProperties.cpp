// The control's dispatch face (_DPanelnub): the stock properties by name and dispatch id. hWnd, BorderStyle
// and Appearance read as they are and refuse every write.
#include <wx/window.h>

#include <cstdint>

#include "Panelnub/PanelnubCtrl.h"
#include "platform/com/bstr.h"
#include "platform/com/olefont.h"
#include "platform/text/text.h"
#include "platform/ui/MessageQueue.h"

namespace {

// Each row pairs a property's name with its dispatch id. GetIDsOfNames searches by name and
// is_Property by id, so a property without a row can be neither looked up nor invoked.
struct Property {
    const char16_t* name;
    DISPID id;
};
// A new row also needs a case in get_Property and, if it can be written, in put_Property. Without
// one, their default branch answers DISP_E_MEMBERNOTFOUND.
constexpr Property kProperties[] = {
    {u"Enabled", DISPID_ENABLED},       {u"hWnd", DISPID_HWND}, {u"Text", DISPID_TEXT},
    {u"Caption", DISPID_CAPTION},       {u"Font", DISPID_FONT}, {u"BorderStyle", DISPID_BORDERSTYLE},
    {u"Appearance", DISPID_APPEARANCE},
};

bool is_Property(DISPID id) {
    for (const Property& property : kProperties)
        if (property.id == id) return true;
    return false;
}

// The framework's refusal of a write: the code travels in the exception record.
HRESULT refuse_Write(EXCEPINFO* exception) {
    // A caller may pass no exception record. It then learns only that the write failed, not the
    // code.
    if (exception) {
        *exception = EXCEPINFO{};
        // The caller of Invoke owns this string and has to free it.
        exception->bstrSource = SysAllocString(u"Panelnub");
        exception->scode = CTL_E_SETNOTSUPPORTED;
    }
    return DISP_E_EXCEPTION;
}

}  // namespace

void* CPanelnubCtrl::query_Face(REFIID iid) {
    if (iid == kPanelnubDispatchIid) return static_cast<IDispatch*>(this);
    return nullptr;
}

HRESULT CPanelnubCtrl::GetTypeInfoCount(UINT* count) {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT CPanelnubCtrl::GetTypeInfo(UINT, LCID, ITypeInfo** out) {
    if (out) *out = nullptr;
    return DISP_E_BADINDEX;
}

// Only the first name can be a property. With count 2 and "Text" first, ids[0] gets DISPID_TEXT,
// ids[1] stays DISPID_UNKNOWN and the answer is DISP_E_UNKNOWNNAME.
HRESULT CPanelnubCtrl::GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!names || !ids) return E_POINTER;
    if (count == 0) return S_OK;
    // The properties take no named arguments.
    for (UINT i = 0; i < count; ++i)
        ids[i] = DISPID_UNKNOWN;
    for (const Property& property : kProperties) {
        if (names[0] && text::equals_NoCase(names[0], property.name)) {
            ids[0] = property.id;
            return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
        }
    }
    return DISP_E_UNKNOWNNAME;
}

HRESULT CPanelnubCtrl::Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                              EXCEPINFO* exception, UINT* argError) {
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (!is_Property(id)) return DISP_E_MEMBERNOTFOUND;
    const UINT count = params ? params->cArgs : 0;
    // Write flags are tested before read flags, so a call that carries both is treated as a write.
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        if (count != 1 || !params->rgvarg) return DISP_E_BADPARAMCOUNT;
        // The value may come unnamed or under the single name DISPID_PROPERTYPUT. Any other name
        // is refused.
        if (params->cNamedArgs > 1 ||
            (params->cNamedArgs == 1 &&
             (!params->rgdispidNamedArgs || params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)))
            return DISP_E_NONAMEDARGS;
        // The argument checks come first, so a badly formed write to a fixed property gets the
        // argument error and not the refusal.
        if (id == DISPID_HWND || id == DISPID_BORDERSTYLE || id == DISPID_APPEARANCE)
            return refuse_Write(exception);
        const HRESULT hr = put_Property(id, params->rgvarg[0]);
        if (hr == DISP_E_TYPEMISMATCH && argError) *argError = 0;
        return hr;
    }
    // Automation clients may set both flags when their syntax cannot tell a read from a call, so
    // DISPATCH_METHOD reads the property too.
    if (flags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD)) {
        if (count != 0) return DISP_E_BADPARAMCOUNT;
        if (!result) return E_POINTER;
        return get_Property(id, result);
    }
    return DISP_E_MEMBERNOTFOUND;
}

// The result is cleared before anything is read, so it must arrive as an initialised VARIANT. On
// an unknown id it stays VT_EMPTY.
HRESULT CPanelnubCtrl::get_Property(DISPID id, VARIANT* result) {
    (void)VariantClear(result);
    wxWindow* panel = wx();
    switch (id) {
        case DISPID_ENABLED:
            result->vt = VT_BOOL;
            // Without a window the control reads as enabled. IsThisEnabled looks at the window's
            // own flag, so a disabled parent does not change the answer.
            result->boolVal = !panel || panel->IsThisEnabled() ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        case DISPID_HWND:
            result->vt = VT_I4;
            // VT_I4 holds 32 bits, so the handle is cut to that width. Without a window the value
            // is 0.
            result->lVal = static_cast<LONG>(reinterpret_cast<std::uintptr_t>(IsWindow() ? hwnd() : nullptr));
            return S_OK;
        case DISPID_TEXT:
        case DISPID_CAPTION: {
            // The control's own text: writes go to the hosted dialog and store nothing here.
            const std::u16string text = IsWindow() ? ui::get_WindowText(hwnd()) : std::u16string();
            result->vt = VT_BSTR;
            result->bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
            return result->bstrVal ? S_OK : E_OUTOFMEMORY;
        }
        case DISPID_FONT:
            result->vt = VT_UNKNOWN;
            result->punkVal = font_.Get();
            // The VARIANT carries a reference of its own, which the caller's VariantClear
            // releases. If no font is set, the read still succeeds with a null pointer.
            if (result->punkVal) result->punkVal->AddRef();
            return S_OK;
        case DISPID_BORDERSTYLE:
            result->vt = VT_I2;
            result->iVal = get_BorderStyle();
            return S_OK;
        case DISPID_APPEARANCE:
            result->vt = VT_I2;
            result->iVal = get_Appearance();
            return S_OK;
        default:
            return DISP_E_MEMBERNOTFOUND;
    }
}

HRESULT CPanelnubCtrl::put_Property(DISPID id, const VARIANT& value) {
    switch (id) {
        case DISPID_ENABLED: {
            // The conversion goes into a local because the caller's value must stay unchanged.
            com::Variant flag;
            if (FAILED(VariantChangeType(&flag, &value, 0, VT_BOOL))) return DISP_E_TYPEMISMATCH;
            if (wxWindow* panel = wx()) panel->Enable(flag.boolVal != VARIANT_FALSE);
            return S_OK;
        }
        case DISPID_TEXT:
        case DISPID_CAPTION: {
            com::Variant text;
            if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR))) return DISP_E_TYPEMISMATCH;
            // SysStringLen keeps embedded null characters, and a null BSTR counts as empty text.
            // The view points into the local variant, so it is valid only during this call.
            set_Text(text.bstrVal ? std::u16string_view(text.bstrVal, SysStringLen(text.bstrVal)) : u"");
            return S_OK;
        }
        case DISPID_FONT: {
            // An empty variant or a null object removes the font.
            if (value.vt == VT_EMPTY || (value.vt == VT_UNKNOWN && !value.punkVal)) {
                font_.Reset();
                return S_OK;
            }
            ComPtr<IFont> font;
            // The type is tested first because punkVal may be read only for VT_UNKNOWN. The query
            // merely proves that the object is a font; the pointer kept is the one the caller
            // passed.
            if (value.vt != VT_UNKNOWN ||
                FAILED(value.punkVal->QueryInterface(IID_IFont, com::void_pp(&font))) || !font)
                return DISP_E_TYPEMISMATCH;
            font_ = value.punkVal;
            return S_OK;
        }
        default:
            return DISP_E_MEMBERNOTFOUND;
    }
}
