// Product-wide settings as text values under the current user's product key, the escaping of setting texts,
// and two hook lists through which other code may supply values by a four-character code.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

bool read_Setting(const char16_t* name, char16_t* text, std::size_t capacity);
bool write_Setting(const char16_t* name, const char16_t* text);
bool get_BoolSetting(const char16_t* name, bool* flag);
bool put_BoolSetting(const char16_t* name, bool flag);
// True only when the value exists and parses.
bool get_IntSetting(const char16_t* name, LONG* number);
bool put_IntSetting(const char16_t* name, LONG number);
bool get_FloatSetting(const char16_t* name, double* number);
bool put_FloatSetting(const char16_t* name, double number);
bool get_BoolArraySetting(const char16_t* name, bool* flags, std::size_t count);
bool put_ByteArraySetting(const char16_t* name, const BYTE* bytes, std::size_t count);
bool get_TextSetting(const char16_t* name, char16_t* text, std::size_t capacity);
// True when "ExportLivingPersons" is missing or begins with "1".
bool get_ExportLivingPersons();

using SettingHook = bool (*)(void* user, DWORD code, void* value);
using SizedSettingHook = bool (*)(void* user, DWORD code, void* value, std::size_t* size);
void add_Hook(SettingHook hook, void* user);
void add_Hook(SizedSettingHook hook, void* user);
bool run_Hooks(DWORD code, void* value);
bool run_Hooks(DWORD code, void* value, std::size_t* size);
const char16_t* get_HookText(DWORD code);
void clear_Hooks();

// Backspace, tab, line feed, carriage return, quotes and backslash as two-character sequences. The output
// needs room for twice the text plus one.
char16_t* escape_CString(char16_t* output, const char16_t* text);
char16_t* unescape_CString(const char16_t* text, char16_t* output);
