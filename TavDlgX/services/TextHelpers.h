// Small text helpers of the dialog library.
#pragma once

#include <cstddef>

namespace tavdlgx {

// Formats into a buffer of the given size in characters; the text is cut to fit and always terminated.
// Returns the number of characters written, -1 when the text was cut or the format is bad.
int sprintf_Wide(char16_t* buffer, std::size_t size, const char16_t* format, ...);
// The library's shared empty text, which free_SharedText never frees.
const char16_t* shared_EmptyText();
// Frees a text made by duplicate_Text unless it is the shared empty text (or null).
void free_SharedText(const char16_t* text);
// A heap copy of the text, freed with free_SharedText; the shared empty text for null.
const char16_t* duplicate_Text(const char16_t* text);
// Whether the character is alphabetic (any script).
bool is_Letter(char16_t character);

}  // namespace tavdlgx
