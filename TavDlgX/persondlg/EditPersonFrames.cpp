#include "TavDlgX/persondlg/EditPersonFrames.h"

bool CEditPersonControlBar::Create(wxWindow* frame, const wxString& title) {
    if (!wxPanel::Create(frame, wxID_ANY)) return false;
    SetLabel(title);
    // The controls keep the state their own dialog gives them: the frame's command updates stop here.
    Bind(wxEVT_UPDATE_UI, [](wxUpdateUIEvent&) {});
    return true;
}

wxAuiPaneInfo CEditPersonControlBar::pane_Info(const wxString& name) const {
    return wxAuiPaneInfo()
        .Name(name)
        .Caption(GetLabel())
        .Left()
        .Layer(1)
        .Dockable(true)
        .Floatable(true)
        .Resizable(true)
        .CloseButton(true)
        .BestSize(GetBestSize())
        .MinSize(wxSize(60, 40));
}

CEditPersonFrameDlg::CEditPersonFrameDlg(IUnknown* context, HWND parent)
    : CDlgBase(kEditPersonFrameTemplate, context, parent, true) {}

bool CEditPersonFrameDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();
    return true;
}

bool CEditPersonFrameWnd::Create(wxWindow* parent, const wxString& title) {
    if (!wxFrame::Create(parent, wxID_ANY, title)) return false;
    // What the frame shows paints all of it: the frame itself erases nothing.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    return true;
}
