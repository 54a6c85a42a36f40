/*
 * Puts the progress dialog as a child into a top-level frame, which gives it caption, size and key
 * handling. Keys are caught at the frame and passed on as dialog commands. The destructor takes
 * both windows down and resets the abort flag shared with the filter's abort test.
 */
#include "Addinyard/progress/CProgressThread.h"

#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/sizer.h>

#include "platform/resources/dialogs.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/win/module.h"

namespace addinyard {

CProgressThread::CProgressThread(std::atomic<bool>& abort) : abort_(abort), dialog_(abort) {
    const ui::DialogTemplate* layout = res::find_Dialog(win::this_Module(), CProgressDlg::kTemplate);
    frame_ = new wxDialog(nullptr, wxID_ANY, layout ? ui::to_Wx(layout->caption) : wxString(),
                          wxDefaultPosition, wxDefaultSize, wxCAPTION | wxFRAME_TOOL_WINDOW | wxSTAY_ON_TOP);
    if (dialog_.Create(CProgressDlg::kTemplate, ui::hwnd_Of(frame_))) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(ui::window_Of(dialog_.hwnd()), 1, wxEXPAND);
        frame_->SetSizerAndFit(sizer);
        frame_->Centre();
    }
    // Escape is Cancel; Enter does nothing (the window has no default button).
    frame_->SetEscapeId(wxID_NONE);
    // The hook sees a key before the focused control does. Enter is neither handled nor skipped,
    // so it cannot press a focused Cancel button.
    frame_->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& key) {
        if (key.GetKeyCode() == WXK_ESCAPE)
            dialog_.handle_Command(CProgressDlg::kCancel);
        else if (key.GetKeyCode() != WXK_RETURN && key.GetKeyCode() != WXK_NUMPAD_ENTER)
            key.Skip();
    });
}

CProgressThread::~CProgressThread() {
    if (dialog_.IsWindow()) dialog_.DestroyWindow();
    frame_->Hide();
    frame_->Destroy();
    // A cancel counts for one window only; left set, it would abort the next run at once.
    abort_ = false;
}

void CProgressThread::show(bool visible) {
    frame_->Show(visible);
    if (visible) frame_->Raise();
}

}  // namespace addinyard
