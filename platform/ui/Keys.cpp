#include "platform/ui/Keys.h"

#include <wx/event.h>

#include "platform/ui/messages.h"

namespace ui {

namespace {

UINT virtual_Key(int code) {
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return static_cast<UINT>(code);
    if (code >= 'a' && code <= 'z') return static_cast<UINT>(code - 'a' + 'A');
    if (code >= WXK_F1 && code <= WXK_F24) return VK_F1 + static_cast<UINT>(code - WXK_F1);
    switch (code) {
        case WXK_BACK:
            return VK_BACK;
        case WXK_TAB:
            return VK_TAB;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            return VK_RETURN;
        case WXK_ESCAPE:
            return VK_ESCAPE;
        case WXK_SPACE:
            return VK_SPACE;
        case WXK_PAGEUP:
            return VK_PRIOR;
        case WXK_PAGEDOWN:
            return VK_NEXT;
        case WXK_END:
            return VK_END;
        case WXK_HOME:
            return VK_HOME;
        case WXK_LEFT:
            return VK_LEFT;
        case WXK_UP:
            return VK_UP;
        case WXK_RIGHT:
            return VK_RIGHT;
        case WXK_DOWN:
            return VK_DOWN;
        case WXK_INSERT:
            return VK_INSERT;
        case WXK_DELETE:
            return VK_DELETE;
        case WXK_SHIFT:
            return VK_SHIFT;
        case WXK_CONTROL:
            return VK_CONTROL;
        case WXK_ALT:
            return VK_MENU;
        default:
            return 0;
    }
}

}  // namespace

KeyMsg to_KeyMsg(const wxKeyEvent& event, HWND target) {
    KeyMsg key;
    key.alt = event.AltDown();
    key.ctrl = event.RawControlDown();
    key.shift = event.ShiftDown();
    key.message = key.alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    key.vk = virtual_Key(event.GetKeyCode());
    key.target = target;
    return key;
}

UINT AccelTable::translate(const KeyMsg& key) const {
    if (key.vk == 0 || (key.message != WM_KEYDOWN && key.message != WM_SYSKEYDOWN)) return 0;
    for (const Accel& entry : entries_) {
        if (entry.vk == key.vk && ((entry.mods & FCONTROL) != 0) == key.ctrl &&
            ((entry.mods & FSHIFT) != 0) == key.shift && ((entry.mods & FALT) != 0) == key.alt)
            return entry.cmd;
    }
    return 0;
}

}  // namespace ui
