// The frame's toolbars: a toolbar resource as a docking toolbar whose buttons are labelled with the first
// line of their command's translated text and show the whole text as tool tip.
#pragma once

#include <wx/string.h>

#include "platform/win/types.h"

class wxAuiToolBar;
class wxWindow;

namespace quivet {

// The button's label: the translated text of the command before its first line feed; empty for no text.
wxString button_Text(UINT command);
// The tool tip: the translated text's part after the line feed, else the whole text.
wxString button_Tip(UINT command);
// The toolbar of the resource; null when the program has no such toolbar.
wxAuiToolBar* make_Toolbar(wxWindow* parent, int resourceId);

}  // namespace quivet
