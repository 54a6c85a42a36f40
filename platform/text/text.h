// UTF-16 text: conversions to and from UTF-8 and code pages, case-insensitive comparison, number parsing.
// Text units are char16_t (Windows' 16-bit wchar_t). Numbers always use the "C" locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/win/types.h"

namespace text {

// Code pages by number, as Windows names them.
inline constexpr UINT CP_ACP = 0;         // the ANSI code page: Windows-1252 here
inline constexpr UINT CP_OEMCP = 1;       // the OEM code page: 850 here
inline constexpr UINT CP_THREAD_ACP = 3;  // the thread's ANSI code page: also Windows-1252
inline constexpr UINT CP_UTF7 = 65000;
inline constexpr UINT CP_UTF8 = 65001;
inline constexpr UINT ANSI_CODE_PAGE = 1252;
inline constexpr UINT OEM_CODE_PAGE = 850;

// UTF-16 <-> UTF-8. Unpaired surrogates and malformed UTF-8 become U+FFFD.
std::string to_Utf8(std::u16string_view text);
std::u16string from_Utf8(std::string_view text);

// UTF-16 <-> a code page (single-byte ones through their tables, see singlebyte.h, the others through iconv).
// Unmappable characters become '?' (or U+FFFD when decoding); no look-alike is substituted. Bytes 80 to 9F
// that a single-byte code page leaves undefined map to the C1 controls of the same value, so every byte
// survives the ANSI code page. nullopt only when the code page itself is unknown.
std::optional<std::string> to_CodePage(std::u16string_view text, UINT codePage);
std::optional<std::u16string> from_CodePage(std::string_view bytes, UINT codePage);
// The iconv name of a code page number ("WINDOWS-1252", "CP850", "UTF-8"), or empty when unknown.
std::string get_CodePageName(UINT codePage);

// Length of a terminated UTF-16 text (0 for null).
std::size_t length(const char16_t* text);
// A view of a terminated UTF-16 text (empty for null).
std::u16string_view view(const char16_t* text);

// Case-insensitive comparison over the whole BMP: both texts are folded to lower case unit by unit, as
// _wcsicmp does (so '_' sorts before letters), and the difference of the first differing units is returned
// (<0, 0, >0). Surrogates are compared as they are. Case mapping leaves a unit alone when its partner lies
// outside the BMP or when it has none (ß stays ß).
int compare_NoCase(std::u16string_view a, std::u16string_view b);
bool equals_NoCase(std::u16string_view a, std::u16string_view b);
char16_t to_Upper(char16_t c);
char16_t to_Lower(char16_t c);
std::u16string to_Upper(std::u16string_view text);
std::u16string to_Lower(std::u16string_view text);

// Number parsing in the "C" locale with the rules of wcstol/wcstoul/wcstod: leading white space, an optional
// sign, base 0 accepts "0x" and leading-zero octal. `end` receives the units consumed (0 when nothing
// parsed). LONG and ULONG are 32 bits as on Windows: out-of-range values clamp to their limits
// and set errno to ERANGE; an invalid base sets EINVAL and parses nothing.
LONG parse_Long(std::u16string_view text, std::size_t* end = nullptr, int base = 10);
ULONG parse_ULong(std::u16string_view text, std::size_t* end = nullptr, int base = 10);
long long parse_LongLong(std::u16string_view text, std::size_t* end = nullptr, int base = 10);
double parse_Double(std::u16string_view text, std::size_t* end = nullptr);
// The whole text must be a number (white space around it allowed); nullopt when it is not or overflows.
std::optional<long long> to_Integer(std::u16string_view text, int base = 10);
std::optional<double> to_Double(std::u16string_view text);

// ASCII texts as UTF-16 (for literals built at run time).
std::u16string widen(std::string_view ascii);

}  // namespace text

// a * b / c rounded to the nearest integer, halves away from zero; -1 when c is 0 or the result overflows.
int MulDiv(int a, int b, int c);
