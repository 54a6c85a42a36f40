// Window classes for showing the person dialogs in a frame of their own instead of a modal dialog or a view:
// a plain frame dialog (template 8774) and a frame window that never erases its own background. The library
// creates neither itself; a host makes them. (The docking bar of the same family has no base on this
// platform: the main frame's dialog bars are AUI panes.)
#pragma once

#include <wx/frame.h>

#include "TavDlgX/dialogs/CDlgBase.h"

inline constexpr UINT kEditPersonFrameTemplate = 8774;

class CEditPersonFrameDlg : public CDlgBase {
public:
    // Resizable, with the size gripper; OK and Cancel end it as an ordinary dialog.
    CEditPersonFrameDlg(IUnknown* context, HWND parent);

protected:
    bool OnInitDialog() override;
};

class CEditPersonFrameWnd : public wxFrame {
public:
    CEditPersonFrameWnd() = default;
    // False when the frame window could not be made.
    bool Create(wxWindow* parent, const wxString& title);
};
