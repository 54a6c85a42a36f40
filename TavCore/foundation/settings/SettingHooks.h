// Two process-wide lists of hooks through which other code may supply setting values by a four-character
// code. Hooks run in the order they were added until one answers true.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

using SettingHook = bool (*)(void* user, DWORD code, void* value);
using SizedSettingHook = bool (*)(void* user, DWORD code, void* value, std::size_t* size);

// Four characters packed into a code, the first in the high byte ("CORR").
constexpr DWORD setting_Code(const char (&code)[5]) {
    return DWORD(BYTE(code[0])) << 24 | DWORD(BYTE(code[1])) << 16 | DWORD(BYTE(code[2])) << 8 |
           BYTE(code[3]);
}

void add_Hook(SettingHook hook, void* user);
void add_Hook(SizedSettingHook hook, void* user);
// True when a hook answered.
bool run_Hooks(DWORD code, void* value);
bool run_Hooks(DWORD code, void* value, std::size_t* size);
// The text a hook supplied (it stores a const char16_t* through value), or an empty text.
const char16_t* get_HookText(DWORD code);
// Empties both lists.
void clear_Hooks();
