// printf-style formatting with Windows' rules, for wide (char16_t) and narrow (UTF-8) formats.
//
// Conversions: %d %i %u %x %X %o %c %C %s %S %p %e %E %f %F %g %G %a %A %%, flags "-+ #0", width and
// precision (also as *), size prefixes h hh l ll w L I I32 I64 z t j.
// - In a wide format %s and %c take wide text (char16_t), %S and %C narrow text (char, UTF-8); in a narrow
//   format it is the other way round. h (%hs, %hc) always means narrow, l and w (%ls, %ws, %lc) always wide.
// - l is 32 bits as on Windows: pass LONG, ULONG or DWORD with %ld, %lu and %lx, never a
//   native long. ll and I64 are 64 bits, I, z and t the pointer width.
// - A null text prints "(null)". %p prints the address in upper-case hex, zero-padded to the pointer width.
// - Numbers always use the "C" locale. Floating-point output is the C library's printf output, with its
//   two-digit exponent ("1.000000e+00"); nothing here relies on Windows' three-digit form.
// - %n is refused: a format must not be able to write to memory. It counts as a bad format, as does an
//   unknown conversion or a lone % at the end.
// Arguments are checked at compile time: numbers, characters, enums and pointers only. A string object
// (std::u16string, a view) must be passed as its c_str(), so it cannot slip through as raw bytes.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>
#include <type_traits>

#include "platform/com/hresult.h"

namespace text {

template <class T>
concept FormatArgument =
    std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T> || std::is_null_pointer_v<T>;

std::u16string vformat(const char16_t* fmt, va_list args);
std::string vformat(const char* fmt, va_list args);
int vformat_To(char16_t* buffer, std::size_t count, const char16_t* fmt, va_list args);
int vformat_To(char* buffer, std::size_t count, const char* fmt, va_list args);
int vformat_ToTerminated(char16_t* buffer, std::size_t count, const char16_t* fmt, va_list args);
int vformat_ToTerminated(char* buffer, std::size_t count, const char* fmt, va_list args);

namespace detail {
std::u16string format_Varargs(const char16_t* fmt, ...);
std::string format_Varargs(const char* fmt, ...);
int format_ToVarargs(char16_t* buffer, std::size_t count, const char16_t* fmt, ...);
int format_ToVarargs(char* buffer, std::size_t count, const char* fmt, ...);
int format_ToTerminatedVarargs(char16_t* buffer, std::size_t count, const char16_t* fmt, ...);
int format_ToTerminatedVarargs(char* buffer, std::size_t count, const char* fmt, ...);
}  // namespace detail

// The formatted text. A bad format keeps the offending directive as it stands, so the mistake shows.
template <FormatArgument... Args>
std::u16string format(const char16_t* fmt, Args... args) {
    return detail::format_Varargs(fmt, args...);
}
template <FormatArgument... Args>
std::string format(const char* fmt, Args... args) {
    return detail::format_Varargs(fmt, args...);
}

// Formats into buffer with the _snwprintf rule: the length when it fits with its terminator; the length and
// no terminator when it fills the buffer exactly; -1 and no terminator when it is cut. A bad format or a null
// format gives -1 with an empty buffer (when count > 0).
template <FormatArgument... Args>
int format_To(char16_t* buffer, std::size_t count, const char16_t* fmt, Args... args) {
    return detail::format_ToVarargs(buffer, count, fmt, args...);
}
template <FormatArgument... Args>
int format_To(char* buffer, std::size_t count, const char* fmt, Args... args) {
    return detail::format_ToVarargs(buffer, count, fmt, args...);
}

// Formats into buffer and always terminates it (count > 0): the length when it fits, otherwise the text cut
// to count - 1 units and -1. A bad format or a null format gives -1 with an empty buffer.
template <FormatArgument... Args>
int format_ToTerminated(char16_t* buffer, std::size_t count, const char16_t* fmt, Args... args) {
    return detail::format_ToTerminatedVarargs(buffer, count, fmt, args...);
}
template <FormatArgument... Args>
int format_ToTerminated(char* buffer, std::size_t count, const char* fmt, Args... args) {
    return detail::format_ToTerminatedVarargs(buffer, count, fmt, args...);
}

}  // namespace text

inline constexpr std::size_t STRSAFE_MAX_CCH = 2147483647;
inline constexpr HRESULT STRSAFE_E_INSUFFICIENT_BUFFER = static_cast<HRESULT>(0x8007007Au);
inline constexpr HRESULT STRSAFE_E_INVALID_PARAMETER = static_cast<HRESULT>(0x80070057u);

// Formats into dest, always terminated. S_OK when the text fits; STRSAFE_E_INSUFFICIENT_BUFFER with the text
// cut to cchDest - 1 units when it does not; STRSAFE_E_INVALID_PARAMETER for a zero or oversized cchDest, a
// null pointer or a bad format (dest is then empty when it can be written).
HRESULT StringCchVPrintfW(LPWSTR dest, std::size_t cchDest, LPCWSTR fmt, va_list args);
namespace text::detail {
HRESULT StringCchPrintf_Varargs(LPWSTR dest, std::size_t cchDest, LPCWSTR fmt, ...);
}
template <text::FormatArgument... Args>
HRESULT StringCchPrintfW(LPWSTR dest, std::size_t cchDest, LPCWSTR fmt, Args... args) {
    return text::detail::StringCchPrintf_Varargs(dest, cchDest, fmt, args...);
}
