// Keys as Win32 code sees them before translation, and accelerator tables that turn keys into commands.
#pragma once

#include "platform/win/types.h"

class wxKeyEvent;

namespace ui {

struct KeyMsg {
    UINT message = 0;  // WM_KEYDOWN, or WM_SYSKEYDOWN with Alt
    UINT vk = 0;       // virtual key: 'A'-'Z', '0'-'9', VK_RETURN...
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    HWND target = nullptr;  // the focused window
};

// The key of a wx key event; vk 0 for keys without a virtual key.
KeyMsg to_KeyMsg(const wxKeyEvent& event, HWND target);

// The wx key code of a virtual key (WXK_NUMPAD_DIVIDE for VK_DIVIDE); 0 for none.
int wx_KeyCode(UINT vk);

}  // namespace ui

// Accelerator tables turn these keys into commands.
#include "platform/ui/menus/AccelTable.h"
