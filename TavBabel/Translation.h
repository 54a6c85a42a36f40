// Translation of windows and menus whose German resource texts carry message numbers: static and button
// controls by their control id, menu items by their command id, popups by a label "0x300e".
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "platform/win/types.h"

namespace babel {

// The translated text of a message number; empty when there is none.
using TextSource = std::function<std::u16string_view(UINT)>;

// The message number a popup label names: "0x" and hexadecimal digits, nothing else ("0x300e" is 12302;
// "Datei" and "&Datei" name none).
std::optional<UINT> popup_TextId(std::u16string_view label);
// The window and its descendants, depth first: statics and buttons with a positive id take the text of
// that id (a button's up to its first tab); edit fields and other classes keep theirs, and an empty text
// leaves a control as it is.
void translate_Controls(HWND window, const TextSource& text);
// The items from last to first, each followed by its popup's items: the text of its number, up to the first
// line break. Separators, pictures, items numbered 0 and items without a text keep what they show.
void translate_MenuItems(HMENU menu, const TextSource& text);

}  // namespace babel
