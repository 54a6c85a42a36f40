// Files burnt to a disc: they are staged in the user's private burning folder below the cache folder and
// written by xorriso onto the drive that the setting "Drive" of section "CD Burning" names (default: the
// first writable drive that xorriso lists; "stdio:FILE" writes an image file). Without a drive the burning
// fails, is logged, and the staged files stay.
#pragma once

#include <string>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/win/types.h"

struct IProgressSrc;

namespace core {

// The files (names relative to the source folder) staged and burnt.
HRESULT burn_Files(HWND window, const std::u16string& sourceFolder, const std::vector<std::u16string>& files,
                   IProgressSrc* progress);
// The staging folder, made private to the user; empty when it cannot be had.
std::u16string get_BurnFolder();

}  // namespace core
