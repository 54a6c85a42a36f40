// The frame's toolbars: a toolbar resource as a docking toolbar whose buttons are labelled with the first
// line of their command's translated text, show the whole text as tool tip and draw the image of their place
// in the toolbar's image strip.
#pragma once

#include <wx/bitmap.h>
#include <wx/string.h>

#include <vector>

#include "platform/win/types.h"

class wxAuiToolBar;
class wxWindow;

namespace quivet {

// The strips a toolbar draws from: its cold (normal) and hot (highlighted) images. Toolbar 8942 has strips
// of its own; every other toolbar draws from the bitmap of its id in both states.
struct ToolbarStrips {
    int cold;
    int hot;
};
ToolbarStrips strips_Of(int resourceId);

// The toolbar's images in button order (separators have none), cut from the bitmap in the toolbar's button
// width; empty when the program has no such toolbar or bitmap.
std::vector<wxBitmap> toolbar_Images(int resourceId, int bitmapId);

// The button's label: the translated text of the command before its first line feed; empty for no text.
wxString button_Text(UINT command);
// The tool tip: the translated text's part after the line feed, else the whole text.
wxString button_Tip(UINT command);
// The toolbar of the resource; null when the program has no such toolbar. Its images also become the
// commands' images in the menus.
wxAuiToolBar* make_Toolbar(wxWindow* parent, int resourceId);
// Images for the menu commands that are on no toolbar (toolbar 9048, which is never shown).
void add_MenuImages();

// A navigation button shows the icon resource of its command at this size.
inline constexpr int kNavigationIconSize = 48;

}  // namespace quivet
