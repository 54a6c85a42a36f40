/*
 * Starts the fade while the window is still there to be captured, then runs the base handling for
 * OK or Cancel.
 */
#include "TavDlgX/fading/CFaderDlg.h"

#include "platform/ui/dialogs/FadeWindow.h"

namespace {

constexpr int kFadeDuration = 500;
constexpr int kFadeStartAlpha = 255;

}  // namespace

bool fade_Window(wxWindow* window) {
    return ui::fade_Window(window, kFadeDuration, kFadeStartAlpha);
}

void CFaderDlg::OnOK() {
    fade_Window(wx());
    CEditDlg::OnOK();
}

void CFaderDlg::OnCancel() {
    fade_Window(wx());
    CEditDlg::OnCancel();
}
