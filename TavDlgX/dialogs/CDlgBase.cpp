#include "TavDlgX/dialogs/CDlgBase.h"

#include "TavDlgX/dialogs/DlgInitData.h"
#include "platform/ui/StandardCommands.h"
#include "platform/win/module.h"

CDlgBase::CDlgBase(UINT templateId, IUnknown* context, HWND parent, bool gripper, HMODULE module)
    : Dialog(templateId, module ? module : win::this_Module()),
      context_(context),
      parent_(parent),
      gripper_(gripper) {
    commands().on(ui::commands::kHelp, [this] { OnHelp(); });
    commands().on(ui::commands::kHelpIndex, [this] { OnHelpIndex(); });
    on_message(0x036A, [this](WPARAM w, LPARAM l) { return OnKickIdle(w, l); });
}

CDlgBase::~CDlgBase() {
    DestroyWindow();
    style_.reset();
}

wxFont CDlgBase::dialog_Font() {
    return style_.get_WxFont();
}

INT_PTR CDlgBase::DoModal() {
    CDlgInitData data;
    helpId_ = 0;
    if (!data.load(style_.get_Font(), template_Id(), template_Module())) return -1;
    // With init data the dialog belongs to its parent; without, to the active top-level window.
    const HWND owner = data.get_Init().empty() ? nullptr : parent_;
    return Dialog::DoModal(*data.get_Template(), owner);
}

bool CDlgBase::Create(UINT templateId, HWND parent) {
    CDlgInitData data;
    if (!data.load(style_.get_Font(), templateId, template_Module())) return false;
    helpId_ = templateId & 0xFFFF;
    return Dialog::Create(*data.get_Template(), parent);
}

HRESULT CDlgBase::get_Window(HWND* out) {
    if (!out) return E_POINTER;
    *out = IsWindow() ? hwnd() : nullptr;
    return S_OK;
}

HRESULT CDlgBase::get_Context(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = context_.Get();
    if (*out) (*out)->AddRef();
    return S_OK;
}
