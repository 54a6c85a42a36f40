// Information fields (a computed code, a field with citations, an explanation) in the desktop's tool tip
// colours, face and text together; where the desktop draws dark tips on light windows, in the classic light
// tip colours, so that a field is no dark bar in a light dialog.
#pragma once

#include <wx/colour.h>

class wxWindow;

namespace ui {

wxColour info_Face();
wxColour info_Text();

// Shows the window in the information colours, or in its own colours again.
void show_AsInfo(wxWindow* window, bool info = true);

}  // namespace ui
