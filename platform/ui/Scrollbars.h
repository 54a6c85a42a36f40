// Scroll bars of a window as the classic desktop draws them.
#pragma once

class wxWindow;

namespace ui {

// The window's scroll bars stand beside its contents instead of over them. Bars over the contents fade in
// and out, and every step of the fade draws the contents under them again: a second's redrawing of all
// rows of a long list after each jump.
void use_ClassicScrollbars(wxWindow* window);

}  // namespace ui
