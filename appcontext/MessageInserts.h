// The inserts of a message text read from a variable argument list. A va_list cannot be handed on as an
// array of values, so each insert's type is read from the text: "%1!d!" and the other integer conversions
// take an int ("I64"/"ll" a 64-bit value, "l" a long), floating conversions a double, and "%1", "%1!s!"
// a UTF-16 text.
#pragma once

#include <cstdarg>
#include <string_view>
#include <vector>

#include "platform/win/types.h"

// The values of inserts 1 to the highest number the text names, in the pointer-size array that the message
// formatter takes; a number the text skips takes a text argument.
std::vector<DWORD_PTR> read_Inserts(std::u16string_view message, va_list args);
