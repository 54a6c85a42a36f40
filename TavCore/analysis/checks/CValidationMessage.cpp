/*
 * Holds one finding as a code, a text and references to two objects, and answers most of its
 * interfaces by passing calls on to those objects. Each forwarded call queries its target for the
 * needed interface at that moment, so a null object or a missing interface ends in a failure code
 * or a fallback. Copying and selection go to the object the message is about; the icon, the dialog
 * and query_Object go to the related one.
 */
#include "TavCore/analysis/checks/CValidationMessage.h"

#include "TavCore/analysis/checks/InformationBox.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"

namespace {

// An empty result stands both for a null object and for an interface the object does not offer, so
// callers test only the pointer.
template <class I>
com::ComPtr<I> ask(IUnknown* object) {
    com::ComPtr<I> face;
    if (object) object->QueryInterface(com::iid_of<I>, com::void_pp(&face));
    return face;
}

// The pointer is not a copy, and the reference taken here ends on return, so the caller must keep
// the object alive while using the text.
const char16_t* string_Of(IUnknown* object) {
    const char16_t* text = nullptr;
    auto stringable = ask<IStringable>(object);
    return stringable && SUCCEEDED(stringable->get_String(&text)) ? text : nullptr;
}

HRESULT ask_Object(IUnknown* object, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return object ? object->QueryInterface(iid, out) : E_POINTER;
}
}  // namespace

CValidationMessage::CValidationMessage(LONG code, const char16_t* text, IUnknown* object, IUnknown* related)
    : code_(code), text_(text ? text : u""), object_(object), related_(related) {}

CValidationMessage::~CValidationMessage() = default;

// The pointer refers to this message's own string, which is not changed after construction, so it
// holds for as long as the message lives.
HRESULT CValidationMessage::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = text_.c_str();
    return S_OK;
}

// Only copy goes on to the object the message is about.
HRESULT CValidationMessage::cut() {
    return E_FAIL;
}
HRESULT CValidationMessage::copy() {
    auto commands = ask<IClipboardCommands>(object_.Get());
    return commands ? commands->copy() : E_FAIL;
}
HRESULT CValidationMessage::paste() {
    return E_FAIL;
}
HRESULT CValidationMessage::can_Paste() {
    return E_FAIL;
}

HRESULT CValidationMessage::get_Object(REFIID iid, void** out) {
    return ask_Object(object_.Get(), iid, out);
}

HRESULT CValidationMessage::get_Related(REFIID iid, void** out) {
    return ask_Object(related_.Get(), iid, out);
}

HRESULT CValidationMessage::get_Code(LONG* code) {
    if (!code) return E_POINTER;
    *code = code_;
    return S_OK;
}

HRESULT CValidationMessage::query_Object(REFIID iid, void** out) {
    return get_Related(iid, out);
}

HRESULT CValidationMessage::get_Caption(const char16_t** kind, const char16_t** text) {
    // The kind falls back from the related object's text to that of the main object, and becomes
    // null when neither gives one.
    if (kind) {
        const char16_t* related = string_Of(related_.Get());
        *kind = related ? related : string_Of(object_.Get());
    }
    if (text) *text = text_.c_str();
    return S_OK;
}

HRESULT CValidationMessage::get_Properties(IUnknown** collection) {
    if (collection) *collection = nullptr;
    return S_OK;
}

HRESULT CValidationMessage::get_Icon(HICON* icon) {
    // Cleared before forwarding, so a related object without an icon source leaves a null icon
    // beside E_FAIL.
    if (icon) *icon = nullptr;
    auto source = ask<IIconSource>(related_.Get());
    return source ? source->get_Icon(icon) : E_FAIL;
}

HRESULT CValidationMessage::get_IconId(LONG* id) {
    if (id) *id = 0;
    auto source = ask<IIconSource>(related_.Get());
    return source ? source->get_IconId(id) : E_FAIL;
}

HRESULT CValidationMessage::get_Selected(REFIID iid, void** out) {
    return get_Object(iid, out);
}

bool CValidationMessage::load_Settings(IProperties*) {
    return true;
}

bool CValidationMessage::save_Settings(IProperties*) {
    return true;
}

bool CValidationMessage::Configure(HWND owner, IUnknown* a, LONG_PTR b) {
    if (auto configurable = ask<IConfigurable>(related_.Get())) return configurable->Configure(owner, a, b);
    core::show_Information(owner, text_, core::load_String(core::kTextValidating));
    return true;
}
