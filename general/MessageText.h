// Message texts by number, with the inserts of the system's message formatter (%1 ... %99, %1!d!, %n, %%,
// %0).
#pragma once

#include <string>

#include "platform/win/types.h"

namespace general {

// The text of message id: from the module's table of that language (res::FormatMessage) when a module is
// given, else (or when the module has none) from the system's error texts; empty when neither knows it. With
// args the inserts are filled in, without them the text stays as it is.
std::u16string format_MessageText(HMODULE module, DWORD id, WORD language, const DWORD_PTR* args);

// The inserts of one message text filled in from args (pointer-sized values, texts by default).
std::u16string expand_Inserts(std::u16string_view message, const DWORD_PTR* args);

}  // namespace general
