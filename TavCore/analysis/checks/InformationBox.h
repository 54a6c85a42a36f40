// The information box of the core library: shown through the GUI layer, or handed to a hook that tests
// install instead of a user.
#pragma once

#include <functional>
#include <string_view>

#include "platform/win/types.h"

namespace core {

using InformationHook =
    std::function<void(std::u16string_view text, std::u16string_view caption, HWND owner)>;
// While a hook is installed it gets every box; an empty hook removes it.
void set_InformationHook(InformationHook hook);
// Shows the text with an information icon and an OK button; nothing without a display.
void show_Information(HWND owner, std::u16string_view text, std::u16string_view caption);

}  // namespace core
