// Keys as Win32 code sees them before translation, and accelerator tables that turn keys into commands.
#pragma once

#include <span>
#include <vector>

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

inline constexpr BYTE FVIRTKEY = 0x01;
inline constexpr BYTE FSHIFT = 0x04;
inline constexpr BYTE FCONTROL = 0x08;
inline constexpr BYTE FALT = 0x10;

struct Accel {
    BYTE mods;  // FCONTROL, FSHIFT, FALT (FVIRTKEY is implied)
    WORD vk;
    WORD cmd;
};

class AccelTable {
public:
    AccelTable() = default;
    explicit AccelTable(std::span<const Accel> entries) : entries_(entries.begin(), entries.end()) {}
    // The command of a key down with exactly these modifiers, or 0.
    UINT translate(const KeyMsg& key) const;

private:
    std::vector<Accel> entries_;
};

}  // namespace ui
