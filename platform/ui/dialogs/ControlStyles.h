// The Win32 side of a template control: its window class name and style word, kept in its HWND slot where
// GetWindowLong and GetClassName read them, and the one table that turns style bits into wx styles. Bits
// wx has no style for (ES_WANTRETURN, SS_NOTIFY, cosmetic toggles) stay in the word and are not drawn.
#pragma once

#include <string_view>

#include "platform/resources/dialogs.h"
#include "platform/win/types.h"

namespace ui {

inline constexpr int GWL_STYLE = -16;
inline constexpr int GWL_EXSTYLE = -20;
inline constexpr int GWL_ID = -12;

// "Button", "Static", "Edit", "ComboBox", ... ; a Custom item's own class name; "#32770" for dialogs.
std::u16string_view class_Name(const Item& item);
inline constexpr std::u16string_view kDialogClass = u"#32770";

// The wx style of the item's control from its style words (the item's kind decides which bits count).
long wx_Style(const Item& item);

// The slot's style words and id; 0 for a dead handle or another index.
LONG GetWindowLongW(HWND window, int index);
// Replaces a style word and answers the old one; the window itself is not changed (cosmetic toggles are
// recorded, not drawn).
LONG SetWindowLongW(HWND window, int index, LONG value);
// The slot's class name, cut to fit `size` units with a terminator; the length copied (0 for none).
int GetClassNameW(HWND window, LPWSTR name, int size);

}  // namespace ui
