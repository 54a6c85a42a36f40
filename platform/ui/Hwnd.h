// Window handles: an HWND is a generation-checked handle into one registry of the process, slot index and
// generation in one value. A destroyed window's slot gets a new generation before it is used again, so an
// old handle never reaches a new window. The slot keeps what Win32 code reads of a window: its control id,
// class name and style words.
#pragma once

#include <string>

#include "platform/ui/WxIds.h"
#include "platform/win/types.h"

class wxWindow;

namespace ui {

class Window;

struct WindowInfo {
    int id = WxIds::kNoId;     // control id; kNoId: the wx window's own id, mapped back
    std::u16string className;  // "Button", "Edit", "#32770"...
    DWORD style = 0;
    DWORD exStyle = 0;
    // A second control id the window answers to (one spin control stands for an edit and its up-down).
    int alsoId = 0;
};

// The window's handle, registering it on first use (its control id from its wx id). Null for null.
HWND hwnd_Of(wxWindow* window);
// Registers the window with what the caller knows of it (again: the information is replaced).
HWND register_Window(wxWindow* window, const WindowInfo& info);
// The live wx window of a handle; null for a destroyed window, a stale handle or one never given out.
// UI thread only.
wxWindow* window_Of(HWND window);
// The ui::Window attached to the handle's window, or null.
Window* object_Of(HWND window);
// Attaches (or, with null, detaches) the C++ window object of a registered window.
void set_Object(HWND window, Window* object);

// Any thread: whether the handle names a window that exists.
bool IsWindow(HWND window);
// The parent's handle (null for a top-level window or a dead handle).
HWND GetParent(HWND window);
// The direct child with the control id (children of children are not searched), or null.
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND window);
// The slot's record; an empty record for a dead handle.
WindowInfo get_WindowInfo(HWND window);

// What the message emulation keeps per window (icons, font, redraw switch).
struct WindowState {
    HANDLE icons[2] = {nullptr, nullptr};  // ICON_SMALL, ICON_BIG
    HANDLE font = nullptr;
    bool redrawOff = false;
};
// The state of a live window, or null. UI thread only.
WindowState* state_Of(HWND window);

}  // namespace ui
