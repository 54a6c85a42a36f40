// The program's open and save prompts for family files: file dialogs whose filters come from the static
// filter tables of the open and save forms.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace quivet {

// The path the user chose to open; empty when the prompt was cancelled or could not be shown.
std::u16string prompt_OpenPath(HWND owner);
// The path to save under, pre-filled with `current`; empty when cancelled.
std::u16string prompt_SavePath(const std::u16string& current, HWND owner);

}  // namespace quivet
