// The wrapper in which the library hands one of its dialogs to a dialog-hosting control: the control creates
// the dialog's window through it, passes keys and its site, and frees the dialog with the wrapper.
#pragma once

#include <memory>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IDialogSite.h"
#include "model/IEmbeddedDialog.h"
#include "platform/com/ComObject.h"

class CEmbeddedDialog final : public com::ComObject<IEmbeddedDialog> {
public:
    CEmbeddedDialog(std::unique_ptr<CEditDlg> dialog, int templateId);
    ~CEmbeddedDialog() override;
    CEmbeddedDialog(const CEmbeddedDialog&) = delete;
    CEmbeddedDialog& operator=(const CEmbeddedDialog&) = delete;

    HRESULT create_Window(HWND* out, HWND parent) override;
    HRESULT translate_Message(MSG* message) override;
    HRESULT set_Site(IDialogSite* site) override;
    HRESULT get_ID(UINT* out) override;

    CEditDlg* dialog() const { return dialog_.get(); }

private:
    // Other interfaces are the dialog's, with the dialog's count: its edit face does not lead back here.
    IUnknown* get_Inner() const override;

    int templateId_;
    std::unique_ptr<CEditDlg> dialog_;
    IDialogSite* site_ = nullptr;  // the control's, not counted
};
