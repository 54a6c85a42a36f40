#include "TavDlgX/persondlg/EditPersonFrames.h"

#include "platform/resources/dialogs.h"

namespace {

constexpr ui::Item kFrameDlgItems[] = {
    {1, ui::Ctl::DefButton, u"OK", {129, 7, 50, 14}},
    {2, ui::Ctl::Button, u"Cancel", {129, 24, 50, 14}},
};
constexpr ui::DialogTemplate kFrameDlg{kEditPersonFrameTemplate,
                                       {186, 88},
                                       DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                       0,
                                       u"Dialog",
                                       u"MS Sans Serif",
                                       8,
                                       kFrameDlgItems};

}  // namespace

RES_DIALOG(kFrameDlg);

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
