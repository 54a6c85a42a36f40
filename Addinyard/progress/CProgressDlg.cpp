/*
 * Drives the controls of the progress window; cancelling only raises the shared abort flag, which
 * the running filter has to poll, and the window stays until its owner ends it.
 */
#include "Addinyard/progress/CProgressDlg.h"

#include <wx/gauge.h>
#include <wx/stattext.h>

#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/win/module.h"

namespace addinyard {

namespace {

template <class Control>
Control* control(const ui::Dialog& dialog, int id) {
    // Null when the control is missing or of another class, so callers test the result and skip
    // the update.
    return dynamic_cast<Control*>(ui::window_Of(dialog.GetDlgItem(id)));
}

}  // namespace

CProgressDlg::CProgressDlg(std::atomic<bool>& abort)
    : ui::Dialog(kTemplate, win::this_Module()), abort_(abort) {}

bool CProgressDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    if (auto* bar = control<wxGauge>(*this, kBar)) {
        bar->SetRange(100);
        bar->SetValue(0);
    }
    return true;
}

// Empty so that the base class's handling of OK does not run.
void CProgressDlg::OnOK() {}

void CProgressDlg::OnCancel() {
    abort_ = true;
    if (wxWindow* button = ui::window_Of(GetDlgItem(kCancel))) button->Disable();
}

void CProgressDlg::set_Position(int position) {
    // A report of 120 done out of 100 arrives as 120 and shows as 100.
    if (auto* bar = control<wxGauge>(*this, kBar)) bar->SetValue(std::clamp(position, 0, 100));
}

void CProgressDlg::set_Text(std::u16string_view text) {
    if (auto* label = control<wxStaticText>(*this, kText)) {
        label->SetLabel(ui::to_Wx(text));
        // The centred text keeps the width of the row it stands in.
        if (wxWindow* parent = label->GetParent()) parent->Layout();
    }
}

}  // namespace addinyard
