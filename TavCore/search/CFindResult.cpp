#include "TavCore/search/CFindResult.h"

#include "TavCore/foundation/ObjectHelpers.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "TavCore/search/index/CIndex.h"
#include "platform/resources/resources.h"

namespace {

constexpr UINT kTextCaption = 4384;

// The held interface with a new reference: S_OK, or null and E_INVALIDARG when none is held.
HRESULT hand_Out(const com::ComPtr<IUnknown>& held, IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = held.Get();
    if (!held) return E_INVALIDARG;
    held->AddRef();
    return S_OK;
}

// Replaces the held interface: the new one with a reference, or null and E_INVALIDARG.
HRESULT replace(com::ComPtr<IUnknown>& held, IUnknown* object) {
    held = object;
    return object ? S_OK : E_INVALIDARG;
}

}  // namespace

CFindResult::CFindResult() = default;
CFindResult::~CFindResult() = default;

HRESULT CFindResult::get_Object(IUnknown** out) {
    return hand_Out(object_, out);
}

HRESULT CFindResult::get_Context(IUnknown** out) {
    return hand_Out(context_, out);
}

HRESULT CFindResult::get_Text(const char16_t** text) {
    return copy_Out(text_.c_str(), text);
}

HRESULT CFindResult::get_KindText(const char16_t** text) {
    // A kind outside the index kinds (a search over all fields) has no name of its own.
    const char16_t* name = core::report_Text(kind_);
    return copy_Out(name ? name : u"", text);
}

HRESULT CFindResult::get_Kind(LONG* kind) {
    return copy_Out(kind_, kind);
}

HRESULT CFindResult::get_FlagText(const char16_t** text) {
    return copy_Out(core::load_String(flag_ ? core::kTextYes : core::kTextNo), text);
}

HRESULT CFindResult::get_Flag(BYTE* flag) {
    return copy_Out(flag_, flag);
}

HRESULT CFindResult::put_Text(const char16_t* text) {
    text_ = text ? text : u"";
    return S_OK;
}

HRESULT CFindResult::put_Kind(LONG kind) {
    kind_ = kind;
    return S_OK;
}

HRESULT CFindResult::put_Flag(BYTE flag) {
    flag_ = flag;
    return S_OK;
}

HRESULT CFindResult::put_Object(IUnknown* object) {
    return replace(object_, object);
}

HRESULT CFindResult::put_Context(IUnknown* context) {
    return replace(context_, context);
}

HRESULT CFindResult::get_String(const char16_t** text) {
    return get_Text(text);
}

HRESULT CFindResult::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

HRESULT CFindResult::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = core::load_String(kTextCaption);
    if (text) *text = text_.c_str();
    return S_OK;
}

HRESULT CFindResult::get_Properties(IUnknown** collection) {
    // A hit shows its caption only: no rows.
    if (collection) *collection = nullptr;
    return S_OK;
}
