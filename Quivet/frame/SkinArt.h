// What the two own looks draw beyond colours: the Mac look's pinstripe bars, dense menu bar and gripper,
// its gradient-ring buttons and bar caption buttons, gradient drop parts and flat-gradient tabs; the ring
// look's gradient-ring buttons. Both through the toolkit's art providers; every other look gets the toolkit's
// own art.
#pragma once

#include <wx/colour.h>

class wxAuiManager;
class wxAuiNotebook;
class wxAuiToolBar;
class wxDC;
class wxRect;

namespace quivet {

inline constexpr int kRingSkin = 16776;
inline constexpr int kMacSkin = 16778;

// The Mac look's patterns over the rectangle: rows 0xFF, 0xFF, 0xFF, 0x00 (pinstripe) or 0xFF, 0x00, 0x00,
// 0x00 (dense) repeated, set rows white and clear rows in the light colour.
void fill_Pattern(wxDC& dc, const wxRect& rect, bool dense);

// A ring inside the rectangle, angle 225: from `outer` at the edge to `inner` `width` pixels in, the face
// (when valid) filling the middle, the border (when valid) around it.
void draw_GradientRing(wxDC& dc, const wxRect& rect, const wxColour& outer, const wxColour& inner, int width,
                       const wxColour& face, const wxColour& border);

// Puts the look's art on the docking manager, the toolbars and the notebook.
void apply_SkinArt(int id, wxAuiManager& manager, wxAuiToolBar* const* toolbars, int toolbarCount,
                   wxAuiNotebook* tabs);

}  // namespace quivet
