// A window of the main program that hosts one dialog of the dialog library in its Panelnub control 8538 and
// carries the edit-dialog part: the part's window services come from the window itself.
#pragma once

#include "TavDlgX/edit/CEditDlgBase.h"
#include "platform/ui/dialogs/Dialog.h"

namespace quivet {

inline constexpr int kHostedControl = 8538;

class CDialogHost : public ui::Dialog, public CEditDlgBase {
public:
    explicit CDialogHost(UINT templateId) : ui::Dialog(templateId) {}

    // Creates the dialog of the kind in control 8538, with the program's service object as its context.
    HRESULT init_Hosted(int kind, IUnknown* context);
    // The hosted dialog's IUnknown asked of control 8538 ("Panelnub:ControlQI"); null without one.
    ComPtr<IUnknown> query_Hosted();

    HRESULT get_DlgItem(HWND* out, int id) override;
    HRESULT get_Window(HWND* out) override;
    HRESULT get_WindowId(HWND window, int* out) override;
    HRESULT query_Control(HWND control, REFIID iid, void** out) override;
    HRESULT get_WindowRect(RECT* out) override;
    // The frame places the window.
    HRESULT move_Window(const RECT&) override { return S_OK; }
    bool is_OnDisplay(const RECT&) override { return true; }
    // The edit manager's boxes: the dialog library's message box; a question ends with the text 4667.
    int show_Question(HWND owner, DWORD style, UINT textId,
                      const std::vector<std::u16string>& texts) override;
    int show_Box(HWND owner, DWORD style, UINT textId, const std::vector<std::u16string>& texts) override;

protected:
    // Enter and Esc stay in the window.
    void OnOK() override {}
    void OnCancel() override {}
};

}  // namespace quivet
