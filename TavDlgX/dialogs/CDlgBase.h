// The base of every dialog of the library: its template number and context object, the dialog services,
// modal and child creation from the template in the library's dialog font, and hooks for idle time and help.
// Init data (combo strings) fills a dialog only on the modal path.
#pragma once

#include "TavDlgX/dialogs/DialogServices.h"
#include "TavDlgX/style/DialogStyle.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/dialogs/Dialog.h"

class CDlgBase : public ui::Dialog, public CDialogServices {
public:
    // `module` holds the template (null: this library). The gripper flag is the resize grip of dialogs that
    // are not embedded.
    CDlgBase(UINT templateId, IUnknown* context, HWND parent, bool gripper = false, HMODULE module = nullptr);
    ~CDlgBase() override;

    // -1 without template; else how the dialog ended.
    INT_PTR DoModal();
    // A child dialog of the template inside `parent`; false without template.
    bool Create(UINT templateId, HWND parent) override;

    HRESULT get_Window(HWND* out) override;
    HRESULT get_Context(IUnknown** out) override;

    UINT get_HelpId() const { return helpId_; }
    bool has_Gripper() const { return gripper_; }

protected:
    // Idle time of the framework (0x036A); the default does nothing.
    virtual LRESULT OnKickIdle(WPARAM w, LPARAM l) { return 0; }
    // Commands 57670 (help) and 57666 (help index); the defaults do nothing.
    virtual void OnHelp() {}
    virtual void OnHelpIndex() {}

    wxFont dialog_Font() override;
    HMODULE menu_Module() override { return template_Module(); }
    CStyleRef& style() { return style_; }

private:
    ComPtr<IUnknown> context_;
    HWND parent_;
    bool gripper_;
    UINT helpId_ = 0;
    CStyleRef style_;
};
