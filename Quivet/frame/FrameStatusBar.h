// The main window's status bar. The toolkit's status bar draws everything the window has waiting as soon as
// a text changes, as a native status bar draws its text at once. A key that moves the person list sets the
// chosen person's name there, so the list was drawn twice for one key: still in its old place while the key
// was handled, then in its new one. Here a new text is drawn with the rest of the window.
#pragma once

#include <wx/statusbr.h>

namespace quivet {

class CFrameStatusBar : public wxStatusBar {
public:
    CFrameStatusBar(wxWindow* parent, wxWindowID id, long style, const wxString& name);

protected:
    void DoUpdateStatusText(int number) override;
};

}  // namespace quivet
