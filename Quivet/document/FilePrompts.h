// The program's open and save prompts for family files: file dialogs whose filters come from the static
// filter tables of the open and save forms.
#pragma once

#include <string>

#include "platform/com/hresult.h"
#include "platform/win/types.h"

namespace quivet {

// The path the user chose to open; empty when the prompt was cancelled or could not be shown.
std::u16string prompt_OpenPath(HWND owner);
// The path to save under, pre-filled with `current`; empty when cancelled.
std::u16string prompt_SavePath(const std::u16string& current, HWND owner);
// The ZIP archive to write, pre-filled with `initial`; E_ABORT when cancelled.
HRESULT prompt_ArchivePath(const std::u16string& initial, HWND owner, std::u16string& path);

}  // namespace quivet
