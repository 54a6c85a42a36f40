// The process environment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/types.h"

// The value's length, or the size needed (with terminator) when the buffer is too small; 0 with
// ERROR_ENVVAR_NOT_FOUND when the variable is not set (0 with ERROR_SUCCESS for an empty value).
DWORD GetEnvironmentVariableW(LPCWSTR name, LPWSTR buffer, DWORD size);
// A null value removes the variable. Names must be non-empty and hold no '='.
BOOL SetEnvironmentVariableW(LPCWSTR name, LPCWSTR value);
// Replaces every %NAME% of a set variable by its value; unknown names and lone '%' stay as written.
// Returns the size of the result with its terminator; when that exceeds `size` nothing is written.
DWORD ExpandEnvironmentStringsW(LPCWSTR source, LPWSTR destination, DWORD size);

namespace win {

std::optional<std::u16string> get_Environment(std::u16string_view name);
std::u16string expand_Environment(std::u16string_view text);
// A copy of the whole environment as "NAME=value" entries.
std::vector<std::string> get_EnvironmentEntries();

}  // namespace win
