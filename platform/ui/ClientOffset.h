// Where one window's client area lies in another's, without the display server.
#pragma once

#include <wx/gdicmn.h>

class wxWindow;

namespace ui {

// Where the client area of `other` begins in the client coordinates of `window`, as
// window->ScreenToClient(other->ClientToScreen(wxPoint(0, 0))) gives it. Within one top-level window the
// answer comes from the toolkit's own record of the windows' places; the screen's coordinates would ask the
// display server, a round trip each, which a control that asks at every paint waits for again and again.
// Windows the toolkit has not placed yet, or of two top-level windows, get the screen's answer.
wxPoint client_Offset(const wxWindow* window, const wxWindow* other);

}  // namespace ui
