// What the frame makes of a command's text in the text library: the first line is the short text (menu item,
// tool tip), the rest the status-bar prompt.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/types.h"

namespace viewers {

// Up to the first line break.
std::u16string first_Line(std::u16string_view text);
// After the first line break (the whole text without one), without "&", cut at the first CR, LF or tab.
std::u16string status_Prompt(std::u16string_view text);
// The first line, at most 80 characters.
std::u16string tool_Tip(std::u16string_view text);
// The caption of a popup named "0x" and a text number: the text library's text, else the German default.
std::u16string popup_Caption(std::u16string_view resourceText);

// The menu's item texts from the text library (first lines), its popups' captions by their numbers.
void prepare_Menu(HMENU menu);

}  // namespace viewers
