// The C library's wide-string functions on char16_t texts, under the names the libraries call them by.
// They overload the wchar_t functions of <cwchar>, which stay untouched. Unlike the C library, a null text
// counts as empty where a function only reads it.
#pragma once

// <cwchar> and <string> come first: their using-declarations must see only the wchar_t functions, or taking
// the address of std::wcstol (as std::stol does) would become ambiguous.
#include <cstddef>
#include <cwchar>
#include <string>

#include "platform/win/types.h"

using errno_t = int;
// Count for wcsncpy_s: copy what fits and cut the rest.
inline constexpr std::size_t _TRUNCATE = static_cast<std::size_t>(-1);

std::size_t wcslen(const char16_t* s);
int wcscmp(const char16_t* a, const char16_t* b);
int wcsncmp(const char16_t* a, const char16_t* b, std::size_t n);
// Case-insensitive forms (full BMP case folding to lower case).
int _wcsicmp(const char16_t* a, const char16_t* b);
int _wcsnicmp(const char16_t* a, const char16_t* b, std::size_t n);

const char16_t* wcschr(const char16_t* s, char16_t c);
char16_t* wcschr(char16_t* s, char16_t c);
const char16_t* wcsrchr(const char16_t* s, char16_t c);
char16_t* wcsrchr(char16_t* s, char16_t c);
const char16_t* wcsstr(const char16_t* s, const char16_t* find);
char16_t* wcsstr(char16_t* s, const char16_t* find);
// Units before the first unit that is in `reject`.
std::size_t wcscspn(const char16_t* s, const char16_t* reject);

// Copies at most n units; pads with zeros when src is shorter and leaves dst unterminated when it is not.
char16_t* wcsncpy(char16_t* dst, const char16_t* src, std::size_t n);
// Bounded copies: 0 on success; EINVAL for a null pointer or zero size, ERANGE when the text does not fit
// (dst is then empty). wcsncpy_s copies at most count units, or what fits when count is _TRUNCATE (STRUNCATE
// is returned when that cut the text).
errno_t wcscpy_s(char16_t* dst, std::size_t size, const char16_t* src);
errno_t wcsncpy_s(char16_t* dst, std::size_t size, const char16_t* src, std::size_t count);
errno_t wcscat_s(char16_t* dst, std::size_t size, const char16_t* src);
inline constexpr errno_t STRUNCATE = 80;

// A copy made with malloc (free it with free); null for a null text or when memory runs out.
char16_t* _wcsdup(const char16_t* s);

// Tokens separated by any unit of `delim`; runs of separators give no empty tokens. Start with s, then pass
// null with the same context. The context keeps the state, so callers on different threads do not meet.
char16_t* wcstok(char16_t* s, const char16_t* delim, char16_t** context);

// wcstol with Windows' 32-bit LONG; end (when given) points after the last unit read, or at s when
// nothing was read.
LONG wcstol(const char16_t* s, char16_t** end, int base);
