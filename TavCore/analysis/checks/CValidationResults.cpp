/*
 * Collects the messages of a check in a list and presents them as a collection, as object
 * properties or as one rendered text. add_Message wraps its arguments in a message object; the two
 * collection getters both read that list and differ only in the interface each item is asked for.
 * The text is built on request by get_String and kept in text_, which get_Caption hands out
 * without rendering again.
 */
#include "TavCore/analysis/checks/CValidationResults.h"

#include <new>

#include "TavCore/analysis/checks/CValidationMessage.h"
#include "TavCore/foundation/base/CoreGuard.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/CoreTexts.h"
#include "model/IEnumObjectInfo.h"
#include "model/IEnumValidationMessages.h"
#include "model/IObjectSequence.h"
#include "model/IValidationMessageList.h"
#include "platform/gdi/icon.h"
#include "platform/win/module.h"

namespace {
constexpr LONG kResultsIcon = 115;

// The messages asked for an item interface.
template <class Item>
struct AskedMessage {
    static HRESULT deliver(const com::ComPtr<IValidationMessage>& message, void** out) {
        return message ? message->QueryInterface(com::iid_of<Item>, out) : E_FAIL;
    }
};
template <class Item>
using MessageItems = core::NodeItems<std::list<com::ComPtr<IValidationMessage>>, AskedMessage<Item>>;
}  // namespace

CValidationResults::CValidationResults() = default;

// Copies the list but not the messages: both results objects refer to the same ones, while later
// additions to one list do not show in the other.
CValidationResults::CValidationResults(const std::list<com::ComPtr<IValidationMessage>>& messages)
    : messages_(messages) {}

CValidationResults::~CValidationResults() = default;

HRESULT create_ValidationResults(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return core::guard_Logged([&] {
        auto results = com::make_object<CValidationResults>();
        // The local reference ends with the lambda, so the one obtained by this query is what
        // keeps the new object alive for the caller.
        return results->QueryInterface(iid, out);
    });
}

HRESULT CValidationResults::add_Message(LONG code, const char16_t* text, IUnknown* object,
                                        IUnknown* related) {
    // Nothing is appended without memory for the message; the check goes on all the same.
    core::guard_Logged([&] {
        auto message = com::make_object<CValidationMessage>(code, text, object, related);
        messages_.emplace_back(static_cast<IValidationMessage*>(message.Get()));
        return S_OK;
    });
    return S_OK;
}

HRESULT CValidationResults::get_Messages(IValidationMessageList** out) {
    // The item source receives the address of messages_, not a snapshot of it.
    return core::make_Collection(out, get_Unknown(), MessageItems<IValidationMessage>{&messages_});
}

HRESULT CValidationResults::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    // Built in a local string, so text_ keeps its former content until the loop is through.
    std::u16string rendered;
    for (const auto& message : messages_) {
        com::ComPtr<IStringable> stringable;
        const char16_t* line = nullptr;
        if (SUCCEEDED(message->QueryInterface(com::iid_of<IStringable>, com::void_pp(&stringable))) &&
            stringable && SUCCEEDED(stringable->get_String(&line)) && line)
            rendered += line;
        // Added even when a message gives no text, so each message keeps its line: "A" followed by
        // a message without text renders as "A", newline, newline.
        rendered += u'\n';
    }
    // Replacing the text ends the validity of pointers handed out by earlier calls here or by
    // get_Caption.
    text_ = std::move(rendered);
    *text = text_.c_str();
    return S_OK;
}

bool CValidationResults::load_Settings(IProperties*) {
    return false;
}

bool CValidationResults::save_Settings(IProperties*) {
    return false;
}

bool CValidationResults::Configure(HWND owner, IUnknown* other, LONG_PTR context) {
    return SUCCEEDED(core::CCoreModule::get().configure_Object(
        com::iid_of<IValidationResults>, static_cast<IValidationResults*>(this), other, context, owner));
}

HRESULT CValidationResults::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

HRESULT CValidationResults::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = core::load_String(core::kTextValidating);
    // This is the state of the last get_String call: empty before the first one, and without
    // messages added since.
    if (text) *text = text_.c_str();
    return S_OK;
}

HRESULT CValidationResults::get_Properties(IUnknown** collection) {
    return core::make_Collection(reinterpret_cast<IObjectSequence**>(collection), get_Unknown(),
                                 MessageItems<IObjectInfo>{&messages_});
}

HRESULT CValidationResults::get_Icon(HICON* icon) {
    // LoadIconW returns a shared icon, so the receiver must not destroy it.
    if (!icon) return E_POINTER;
    *icon = LoadIconW(win::this_Module(), MAKEINTRESOURCEW(kResultsIcon));
    return *icon ? S_OK : E_FAIL;
}

HRESULT CValidationResults::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    *id = kResultsIcon;
    return S_OK;
}

// The copy shares the messages but not the rendering; its text_ starts empty.
HRESULT CValidationResults::clone_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return core::guard_Logged(
        [&] { return com::make_object<CValidationResults>(messages_)->QueryInterface(iid, out); });
}

HRESULT CValidationResults::new_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return core::guard_Logged(
        [&] { return com::make_object<CValidationResults>()->QueryInterface(iid, out); });
}
