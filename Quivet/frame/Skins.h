// The looks the skin commands choose (16775-16780): colours of the docking parts, the tabs and the bars'
// face. Menus and dialogs keep the system's look.
#pragma once

#include <wx/colour.h>

class wxAuiManager;

namespace quivet {

struct Skin {
    int id;             // the command, or 0 for the system colours
    wxColour face;      // bars and their hosted dialogs' background
    wxColour caption;   // pane captions, active
    wxColour gradient;  // pane captions, second colour
    wxColour border;
    wxColour text;
};

// The look of the command; the system colours for any other value.
Skin skin_For(int id);
// Puts the look on the docking parts and redraws them.
void apply_Skin(wxAuiManager& manager, const Skin& skin);

}  // namespace quivet
