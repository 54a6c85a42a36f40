// Product-wide settings as text values under the current user's product key. Values of another registry type
// count as missing; numbers are written and read in the "C" locale. Getters leave their out arguments as they
// are when the value is missing or does not parse.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

// The value copied into the buffer, cut to capacity - 1 units; false when it is missing.
bool read_Setting(const char16_t* name, char16_t* text, std::size_t capacity);
// Creates the key when needed; false on a registry error.
bool write_Setting(const char16_t* name, const char16_t* text);
// Stored as "1" or "0"; true when the stored text begins with "1".
bool get_BoolSetting(const char16_t* name, bool* flag);
bool put_BoolSetting(const char16_t* name, bool flag);
// True only when the value exists and begins with a number.
bool get_IntSetting(const char16_t* name, LONG* number);
bool put_IntSetting(const char16_t* name, LONG number);
// Stored with six decimals; true only when the value exists and begins with a number.
bool get_FloatSetting(const char16_t* name, double* number);
bool put_FloatSetting(const char16_t* name, double number);
// Up to count whitespace-separated numbers, each flag true when its number is not 0; flags beyond the
// stored numbers keep their values.
bool get_BoolArraySetting(const char16_t* name, bool* flags, std::size_t count);
// Each byte as a decimal number followed by a tab.
bool put_ByteArraySetting(const char16_t* name, const BYTE* bytes, std::size_t count);
// Replaces the text with the stored one when there is one.
bool get_TextSetting(const char16_t* name, char16_t* text, std::size_t capacity);
// Whether living persons are exported: true when "ExportLivingPersons" is missing or begins with "1".
bool get_ExportLivingPersons();
