/*
 * Asks for a new event type in a modal dialog until its tag is usable, then has the type map store
 * the definition. The texts live outside the loop, so after a refused tag the dialog comes back
 * with what the user typed. The tag is cleaned before it is checked, so the empty test and the
 * duplicate test see the same text that is stored.
 */
#include "TavDlgX/events/NewEventType.h"

#include "TavDlgX/dialogs/MessageBox.h"
#include "TavDlgX/events/CEventTypeDlg.h"
#include "model/IEventType.h"
#include "model/IEventTypeMap.h"
#include "model/IMessageNotify.h"
#include "platform/text/text.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr DWORD kStopBox = 16;
constexpr UINT kTextNoTag = 4443, kTextTagTaken = 4444;

bool is_Blank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == 0xA0;
}

bool is_TagCharacter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

}  // namespace

// Trimming has to come first, since a blank left at an end would turn into "_": " my tag " becomes
// "MY_TAG", not "_MY_TAG_".
std::u16string clean_EventTag(std::u16string_view entered) {
    while (!entered.empty() && is_Blank(entered.front()))
        entered.remove_prefix(1);
    while (!entered.empty() && is_Blank(entered.back()))
        entered.remove_suffix(1);
    std::u16string tag = text::to_Upper(entered);
    for (char16_t& c : tag)
        if (!is_TagCharacter(c)) c = u'_';
    return tag;
}

HRESULT run_NewEventType(IEventTypeHost* host, IEventTypeMap* map, IEventType**) {
    if (!host || !map) return E_INVALIDARG;
    ComPtr<IMessageNotify> owner;
    {
        ComPtr<IUnknown> other;
        if (SUCCEEDED(host->get_OtherObject(&other)) && other) other->QueryInterface(IID_PPV_ARGS(&owner));
    }
    CEventTypeDlg::Texts texts;
    HRESULT hr = S_OK;
    for (;;) {
        ComPtr<IUnknown> context;
        host->get_ContextObject(&context);
        HWND parent = nullptr;
        if (FAILED(hr = host->get_ParentWindow(&parent))) return hr;
        CEventTypeDlg dialog(map, true, context.Get(), parent);
        dialog.texts() = texts;
        // hr is S_OK here, so a cancelled dialog returns the same as a defined type.
        if (dialog.DoModal() != IDOK) return hr;
        // Asked again after the dialog, so the message boxes get the parent window of this moment.
        if (FAILED(hr = host->get_ParentWindow(&parent))) return hr;
        texts = dialog.texts();
        const std::u16string tag = clean_EventTag(texts.tag);
        if (tag.empty()) {
            TavMessageBoxW(owner.Get(), parent, kStopBox, kTextNoTag);
            continue;
        }
        ComPtr<IEventType> existing;
        // Success means that the tag is taken; the lookup has to fail for the loop to end with a
        // new type.
        if (SUCCEEDED(map->get_EventType(tag.c_str(), &existing))) {
            TavMessageBoxW(owner.Get(), parent, kStopBox, kTextTagTaken);
            continue;
        }
        ComPtr<IEventType> made;
        // Reached only after the lookup above failed, so put_Definition does not overwrite a type
        // that get_EventType finds.
        map->find(tag.c_str(), &made);
        // A new type that refuses its texts is no success.
        if (made) {
            const HRESULT defined = made->put_Definition(tag.c_str(), texts.shortLabel.c_str(),
                                                         texts.longLabel.c_str(), texts.description.c_str());
            if (FAILED(defined)) return defined;
        }
        return hr;
    }
}
