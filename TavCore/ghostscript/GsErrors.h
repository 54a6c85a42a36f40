// Ghostscript's failures as the user sees them: a warning box captioned "GS error", shown through the GUI
// layer's services (on its UI thread), or handed to a hook that tests install instead of a user.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace TavGraph {

inline constexpr const char16_t* kGsErrorCaption = u"GS error";

using GsErrorHook = std::function<void(std::u16string_view text, std::u16string_view caption)>;
// While a hook is installed it gets every box; an empty hook removes it.
void set_GsErrorHook(GsErrorHook hook);
// Logs the text and shows it in the warning box; without a display only the log has it.
void show_GsError(std::u16string_view text);

// The texts of the boxes.
std::u16string missing_FunctionText(std::u16string_view function, std::u16string_view library);
std::u16string init_ErrorText(int code);

}  // namespace TavGraph
