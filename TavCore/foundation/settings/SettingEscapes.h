// Setting texts on single lines: backspace, tab, line feed, carriage return, both quotes and the backslash
// become a backslash and a letter (or the character itself) and back again.
#pragma once

// Writes the escaped text and returns the output, which needs room for twice the text plus one. The escaped
// form is cut, at a whole sequence, to 8191 units.
char16_t* escape_CString(char16_t* output, const char16_t* text);
// Writes the text with the sequences replaced and returns the output; a backslash before any other character
// or at the end stays. The output is never longer than the text.
char16_t* unescape_CString(const char16_t* text, char16_t* output);
