// What every control of the library shares: a C++ window object over its wx window with a run-time class,
// and the helpers that make a child at its default rectangle with the dialog font and a translated text.
#pragma once

#include <wx/window.h>

#include <string>

#include "TavControls/RuntimeClass.h"
#include "platform/gdi/icon.h"
#include "platform/ui/Window.h"
#include "platform/win/export.h"

class TAV_EXPORT CTavWnd : public CObject, public ui::Window {
    TAV_DECLARE_DYNAMIC(CTavWnd)
public:
    // Takes a wx window made for this object; false (and the window deleted) when the toolkit could not
    // make it, so a failed create leaves no window.
    bool take(wxWindow* window, bool created, const ui::WindowInfo& info = {});
};

namespace controls {

// The rectangle's size as the child's size; its layout keeps that size, but never less than its best one.
void set_DefaultSize(wxWindow* window, const RECT& rect);
// The dialog font every plain control shows.
void set_DialogFont(wxWindow* window);
// The translated text of a message number ("" when there is none).
std::u16string translate(unsigned id);
// The icon as a bitmap; the icon is destroyed (the control owns what it is given).
wxBitmap take_Icon(HICON icon);

}  // namespace controls
