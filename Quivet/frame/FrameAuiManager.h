// The main window's docking manager. When a pane draws on its own (a browser bar while its page loads or
// moves), the toolkit first asks the window under it to draw the same area, and the manager would draw all
// its captions, sashes and its background again each time, though the pane covers that area. Such a draw is
// left out.
#pragma once

#include <wx/aui/framemanager.h>

namespace quivet {

class CFrameAuiManager : public wxAuiManager {
public:
    CFrameAuiManager();

private:
    void on_Paint(wxPaintEvent& event);
};

}  // namespace quivet
