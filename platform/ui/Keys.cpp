/*
 * Translates between wx key codes and Win32 virtual keys. Letters, digits, function keys and
 * keypad digits are computed from their ranges; the rest come from one table searched from the top
 * in both directions. to_KeyMsg uses this to pack a wx key event, its modifiers and its target
 * into one record.
 */
#include "platform/ui/Keys.h"

#include <wx/event.h>

#include "platform/ui/messages.h"

namespace ui {

namespace {

struct KeyPair {
    int wx;
    UINT vk;
};

// wx key codes with a virtual key; where several wx codes share one virtual key, the first is the one wx
// names it by. Letters, digits and function keys follow from their ranges.
constexpr KeyPair kKeys[] = {
    {WXK_BACK, VK_BACK},
    {WXK_TAB, VK_TAB},
    {WXK_CLEAR, VK_CLEAR},
    {WXK_NUMPAD_BEGIN, VK_CLEAR},
    {WXK_RETURN, VK_RETURN},
    {WXK_NUMPAD_ENTER, VK_RETURN},
    {WXK_ESCAPE, VK_ESCAPE},
    {WXK_SPACE, VK_SPACE},
    {WXK_PAGEUP, VK_PRIOR},
    {WXK_NUMPAD_PAGEUP, VK_PRIOR},
    {WXK_PAGEDOWN, VK_NEXT},
    {WXK_NUMPAD_PAGEDOWN, VK_NEXT},
    {WXK_END, VK_END},
    {WXK_NUMPAD_END, VK_END},
    {WXK_HOME, VK_HOME},
    {WXK_NUMPAD_HOME, VK_HOME},
    {WXK_LEFT, VK_LEFT},
    {WXK_NUMPAD_LEFT, VK_LEFT},
    {WXK_UP, VK_UP},
    {WXK_NUMPAD_UP, VK_UP},
    {WXK_RIGHT, VK_RIGHT},
    {WXK_NUMPAD_RIGHT, VK_RIGHT},
    {WXK_DOWN, VK_DOWN},
    {WXK_NUMPAD_DOWN, VK_DOWN},
    {WXK_INSERT, VK_INSERT},
    {WXK_NUMPAD_INSERT, VK_INSERT},
    {WXK_DELETE, VK_DELETE},
    {WXK_NUMPAD_DELETE, VK_DELETE},
    {WXK_NUMPAD_MULTIPLY, VK_MULTIPLY},
    {WXK_MULTIPLY, VK_MULTIPLY},
    {WXK_NUMPAD_ADD, VK_ADD},
    {WXK_ADD, VK_ADD},
    {WXK_NUMPAD_SUBTRACT, VK_SUBTRACT},
    {WXK_SUBTRACT, VK_SUBTRACT},
    {WXK_NUMPAD_DECIMAL, VK_DECIMAL},
    {WXK_DECIMAL, VK_DECIMAL},
    {WXK_NUMPAD_DIVIDE, VK_DIVIDE},
    {WXK_DIVIDE, VK_DIVIDE},
    {WXK_SHIFT, VK_SHIFT},
    {WXK_CONTROL, VK_CONTROL},
    {WXK_ALT, VK_MENU},
};

UINT virtual_Key(int code) {
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return static_cast<UINT>(code);
    // Win32 has one virtual key per letter, whatever the Shift state: 'c' becomes 'C'.
    if (code >= 'a' && code <= 'z') return static_cast<UINT>(code - 'a' + 'A');
    // Both ranges run without gaps, so the offset carries over: WXK_F3 is WXK_F1 + 2 and gives
    // VK_F1 + 2.
    if (code >= WXK_F1 && code <= WXK_F24) return VK_F1 + static_cast<UINT>(code - WXK_F1);
    if (code >= WXK_NUMPAD0 && code <= WXK_NUMPAD9) return VK_NUMPAD0 + static_cast<UINT>(code - WXK_NUMPAD0);
    for (const KeyPair& key : kKeys)
        if (key.wx == code) return key.vk;
    return 0;
}

}  // namespace

// Not an exact inverse of virtual_Key: WXK_NUMPAD_ENTER becomes VK_RETURN, which comes back as
// WXK_RETURN, the first entry with that key.
int wx_KeyCode(UINT vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return static_cast<int>(vk);
    if (vk >= VK_F1 && vk <= VK_F24) return WXK_F1 + static_cast<int>(vk - VK_F1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return WXK_NUMPAD0 + static_cast<int>(vk - VK_NUMPAD0);
    for (const KeyPair& key : kKeys)
        if (key.vk == vk) return key.wx;
    return 0;
}

KeyMsg to_KeyMsg(const wxKeyEvent& event, HWND target) {
    KeyMsg key;
    key.alt = event.AltDown();
    // On macOS ControlDown() reports the Command key; the raw call reports the real Ctrl key
    // everywhere.
    key.ctrl = event.RawControlDown();
    key.shift = event.ShiftDown();
    // Alt alone decides the message, also when Ctrl or Shift is held with it.
    key.message = key.alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    key.vk = virtual_Key(event.GetKeyCode());
    key.target = target;
    return key;
}

}  // namespace ui
