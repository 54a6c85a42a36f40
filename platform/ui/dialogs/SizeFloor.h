// The least size of a top-level window made from templates: its client area never gets smaller than the
// template asked for, whatever a later measure gives (a page measured before it is realised is a few
// pixels wide, and a dialog that cannot be resized keeps the size it is shown at as its only size).
#pragma once

#include <wx/gdicmn.h>

class wxTopLevelWindow;

namespace ui {

// Raises the window's minimum client size to `client` (never lowers it), grows the window to it now and
// keeps it there whenever the window is sized or shown.
void keep_SizeFloor(wxTopLevelWindow* window, const wxSize& client);
// The floor given to the window; the null size when it has none.
wxSize size_Floor(const wxTopLevelWindow* window);

}  // namespace ui
