// Helpers for tests that run under the GUI test main (ui_testing): the test thread is the UI thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/dragdrop/DragSource.h"
#include "platform/win/types.h"

class wxDialog;
class wxPoint;
class wxString;
class wxTopLevelWindow;
class wxWindow;

namespace ui::testing {

// Handles pending events, the dispatcher's tasks and idle work until nothing is left, at most for `limit`.
void pump(std::chrono::milliseconds limit = std::chrono::milliseconds(2000));
// Pumps until the condition holds or the limit passes; returns the condition. The limit is generous: it only
// runs out when the condition never comes, and a loaded machine (a cold CI build beside the tests) is slow.
bool pump_Until(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::milliseconds(30000));

// What a user chooses in a file or folder dialog that an ExpectModal holds: the script then returns
// wxID_OK. False for other dialogs.
bool choose_Path(wxDialog* dialog, const wxString& path);

// What a user does to the control with the control id inside `parent` (searched in depth): the events wx
// sends for it go through the control's handlers. False when there is no such control of a fitting kind.
bool click(wxWindow* parent, int id);                       // button, check box, radio button
bool type(wxWindow* parent, int id, const wxString& text);  // text field or combo box (one change)
bool choose(wxWindow* parent, int id, int index);           // choice, combo box, list box
bool focus(wxWindow* parent, int id);
// The control with the control id inside `parent`, or null.
wxWindow* find_Control(wxWindow* parent, int id);

// A drag runner (ui::set_DragRunner) that drops at a point of the screen on the window's drop adapter as the
// toolkit's drag does: enter, over, leave, drop and data. For drags of this process onto its registered
// targets; wxDragNone when the window takes no drops.
ui::DragRunner drop_At(wxWindow* window, const wxPoint& screen);

// What the screen shows at a point, as 0xRRGGBB.
std::uint32_t screen_Colour(const wxPoint& at);

// The shown top-level window with that title, or null.
wxTopLevelWindow* find_TopLevel(const wxString& title);

// A PNG of the window as the screen shows it, in screenshots/ of the build folder; its path (empty when it
// could not be written).
std::string screenshot(wxWindow* window, const std::string& name);
// The window tree under the handle: class, control id, text, place and state of each window, one a line.
std::string dump(HWND window);

}  // namespace ui::testing
