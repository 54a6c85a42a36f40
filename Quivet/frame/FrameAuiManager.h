// The main window's docking manager, which draws no more than it must:
// - When a pane draws on its own (a browser bar while its page loads or moves), the toolkit first asks the
//   window under it to draw the same area, and the manager would draw all its captions, sashes and its
//   background again each time, though the pane covers that area. Such a draw is left out.
// - Its layouts hold the window's drawing until they are done (update_Layout), and so does its answer to a
//   new size of the window: the toolkit's manager draws everything the window has waiting at once there,
//   and so do the toolbars and the notebook it moves, several times for one change of size.
#pragma once

#include <wx/aui/framemanager.h>

namespace quivet {

class CFrameAuiManager : public wxAuiManager {
public:
    CFrameAuiManager();
    // Lays the panes out anew. The manager draws each pane that changed its size at once, and the steps of
    // a start or of a document's open lay the window out several times: held meanwhile, the window draws
    // once, with its last layout.
    void update_Layout();

private:
    void on_Paint(wxPaintEvent& event);
    void on_Size(wxSizeEvent& event);
};

}  // namespace quivet
