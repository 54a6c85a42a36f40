// The one table of registered names of the process: window messages and clipboard formats registered by
// name get the same number in every module that registers the same text, so windows of different libraries
// understand each other. Both kinds share one counter from 0xC000, so a message number and a 16-bit
// clipboard format are the same for the same name; names compare exactly, case included.
#pragma once

#include <string>

#include "platform/win/types.h"

inline constexpr UINT kFirstRegisteredNumber = 0xC000;
inline constexpr UINT kLastRegisteredNumber = 0xFFFF;

// The number of the name, registered on first use; 0 for a null or empty name or when all numbers are taken
// (last error ERROR_INVALID_PARAMETER or ERROR_NOT_ENOUGH_MEMORY).
UINT RegisterWindowMessageW(LPCWSTR name);
UINT RegisterClipboardFormatW(LPCWSTR name);
// Copies the name of a registered number into the buffer (cut to size - 1 units, always ended); the units
// copied, 0 for a number nobody registered.
int GetClipboardFormatNameW(UINT format, LPWSTR buffer, int size);

namespace win {

// The name registered under the number; empty when there is none.
std::u16string registered_Name(UINT number);

}  // namespace win
