// The assistant's switch for the options dialog, made by the frame's inner component. Every call goes to
// the running main frame; without an assistant installed the calls fail and validation says it is missing.
#pragma once

#include "model/IAgentManager.h"
#include "model/IConfigurable.h"
#include "model/IEditDialog.h"
#include "model/IText.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"

namespace quivet {

class CAgentManager final
    : public com::ComObject<IAgentManager, IEditDialog, IStringable, IConfigurable, IText> {
public:
    // IAgentManager
    HRESULT say(const char16_t* text) override;
    HRESULT enable(BYTE on) override;
    // IEditDialog: the assistant's server and character by IID; validation answers S_OK exactly when no
    // assistant can be had; reset lets it go.
    HRESULT set_Objects(IUnknown*, IUnknown*) override { return S_OK; }
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT is_Modified() override { return E_FAIL; }
    HRESULT validate() override;
    HRESULT apply() override { return S_OK; }
    HRESULT reset() override;
    // IStringable, IText
    HRESULT get_String(const char16_t** text) override;
    HRESULT get_Text(const char16_t** text) override { return get_String(text); }
    HRESULT put_Text(const char16_t* text) override { return say(text); }
    // IConfigurable: the assistant's own settings dialog; false without an assistant.
    bool load_Settings(IProperties*) override { return true; }
    bool save_Settings(IProperties*) override { return true; }
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;
};

}  // namespace quivet
