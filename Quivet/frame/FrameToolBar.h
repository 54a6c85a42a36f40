// A docking toolbar of the main window. The toolkit's toolbar draws everything the window has waiting when
// its size changes, not only itself, and a layout of the window changes the size of every toolbar: held, the
// window draws once, with its next frame.
#pragma once

#include <wx/aui/auibar.h>

#include "platform/ui/widgets/ThawedUpdate.h"

namespace quivet {

class CFrameToolBar : public ui::ThawedUpdate<wxAuiToolBar> {
public:
    CFrameToolBar(wxWindow* parent, long style);

private:
    void on_Size(wxSizeEvent& event);
};

}  // namespace quivet
