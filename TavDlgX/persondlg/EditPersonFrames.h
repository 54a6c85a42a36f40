// Window classes for showing the person dialogs in a frame of their own instead of a modal dialog or a view:
// a bar that a frame docks (an AUI pane, sized like a sizing control bar), a plain frame dialog (template
// 8774) and a frame window that never erases its own background. The library creates none of them itself; a
// host makes them.
#pragma once

#include <wx/aui/framemanager.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "TavDlgX/dialogs/CDlgBase.h"

inline constexpr UINT kEditPersonFrameTemplate = 8774;

class CEditPersonControlBar : public wxPanel {
public:
    CEditPersonControlBar() = default;
    // False when the bar could not be made.
    bool Create(wxWindow* frame, const wxString& title);
    // The pane the frame's dock manager adds the bar as: dockable on every side, floating and resizable.
    wxAuiPaneInfo pane_Info(const wxString& name) const;
};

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
