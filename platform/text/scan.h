// scanf-style reading of wide (char16_t) and narrow (char) texts with the C rules; numbers in the "C" locale.
//
// Conversions: %d %i %u %x %X %o, %e %E %f %F %g %G %a %A, %c %s %[...], %n and %%; `*` suppresses the
// assignment; a width limits the field; size prefixes hh h l ll I32 I64 for integers, l and L for floats.
// - l is 32 bits for integers as on Windows (LONG, ULONG, DWORD); ll and I64 are 64 bits.
//   A float conversion stores a float, with l or L a double.
// - White space in the format matches any run of white space in the input, also none. Other characters
//   must match exactly. Every conversion but %c, %[ and %n skips white space first.
// - Integers that do not fit their target clamp to its limits (unsigned ones wrap a minus sign as strtoul).
// - %s, %c and %[ fill a buffer of the format's own width: char16_t in a wide format (also %ls, %lc, %ws),
//   char in a narrow one (also %hs, %hc). %c stores width units (default 1) and no terminator.
// - Plain form (scan, swscanf): %s and %[ need a width in the format; without one nothing bounds the buffer
//   and the conversion fails to match.
// - Bounded form (scan_s, swscanf_s): every %s, %c and %[ buffer is followed by its size in units (count
//   of elements, not bytes). A field that does not fit with its terminator (%c: without) fails to match and
//   leaves the buffer empty.
// - Each target's type is checked against its conversion. A mismatch, a missing target, an unknown
//   conversion or a malformed %[ is a bad format: -1 with errno EINVAL, whatever the input. So is a null
//   input or format.
// Returns the number of assigned items, or EOF (-1) when the input ends before the first conversion.
#pragma once

// <cwchar> comes first so that its using-declaration of swscanf sees only the C library's function.
#include <cwchar>

#include <cstddef>
#include <span>
#include <type_traits>

namespace text {

// One argument of a scan, with the type it points to.
struct ScanArgument {
    enum class Kind : unsigned char { Integer, Float, Double, Narrow, Wide, Size };
    Kind kind = Kind::Size;
    unsigned char bytes = 0;  // width of an integer target
    void* target = nullptr;
    std::size_t size = 0;  // a buffer size of the bounded form
};

template <class T>
concept ScanInteger = std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char> &&
                      !std::is_same_v<T, wchar_t> && !std::is_same_v<T, char8_t> &&
                      !std::is_same_v<T, char16_t> && !std::is_same_v<T, char32_t>;

// A writable target: an integer (signed char or std::int8_t for %hhd), float, double, or a text buffer.
template <class T>
concept ScanTarget = std::is_pointer_v<T> &&
    std::is_same_v<std::remove_pointer_t<T>, std::remove_cv_t<std::remove_pointer_t<T>>> &&
    (ScanInteger<std::remove_pointer_t<T>> || std::is_same_v<T, float*> || std::is_same_v<T, double*> ||
     std::is_same_v<T, char*> || std::is_same_v<T, char16_t*>);

// An argument of the bounded form: a target, or a buffer size after a text buffer.
template <class T>
concept ScanBoundedArgument = ScanTarget<T> || ScanInteger<T>;

namespace detail {

template <class T>
ScanArgument scan_Argument(T arg) {
    using Kind = ScanArgument::Kind;
    if constexpr (ScanInteger<T>) {
        std::size_t size = static_cast<std::size_t>(arg);
        if constexpr (std::is_signed_v<T>) size = arg < 0 ? 0 : size;
        return {Kind::Size, 0, nullptr, size};
    } else {
        using U = std::remove_pointer_t<T>;
        Kind kind = std::is_same_v<U, float>      ? Kind::Float
                    : std::is_same_v<U, double>   ? Kind::Double
                    : std::is_same_v<U, char>     ? Kind::Narrow
                    : std::is_same_v<U, char16_t> ? Kind::Wide
                                                  : Kind::Integer;
        return {kind, static_cast<unsigned char>(sizeof(U)), static_cast<void*>(arg), 0};
    }
}

int scan_Arguments(const char16_t* input, const char16_t* fmt, bool bounded,
                   std::span<const ScanArgument> args);
int scan_Arguments(const char* input, const char* fmt, bool bounded, std::span<const ScanArgument> args);

template <class C, class... Args>
int scan_With(const C* input, const C* fmt, bool bounded, Args... args) {
    const ScanArgument list[sizeof...(Args) + 1] = {scan_Argument(args)..., {}};
    return scan_Arguments(input, fmt, bounded, std::span<const ScanArgument>(list, sizeof...(Args)));
}

}  // namespace detail

template <ScanTarget... Args>
int scan(const char16_t* input, const char16_t* fmt, Args... args) {
    return detail::scan_With(input, fmt, false, args...);
}
template <ScanTarget... Args>
int scan(const char* input, const char* fmt, Args... args) {
    return detail::scan_With(input, fmt, false, args...);
}
template <ScanBoundedArgument... Args>
int scan_s(const char16_t* input, const char16_t* fmt, Args... args) {
    return detail::scan_With(input, fmt, true, args...);
}
template <ScanBoundedArgument... Args>
int scan_s(const char* input, const char* fmt, Args... args) {
    return detail::scan_With(input, fmt, true, args...);
}

}  // namespace text

// The names the libraries call them by, over char16_t texts. They overload the C library's wchar_t swscanf
// without clashing, since the argument types differ. Narrow texts use text::scan (sscanf stays the C one).
template <text::ScanTarget... Args>
int swscanf(const char16_t* input, const char16_t* fmt, Args... args) {
    return text::scan(input, fmt, args...);
}
template <text::ScanBoundedArgument... Args>
int swscanf_s(const char16_t* input, const char16_t* fmt, Args... args) {
    return text::scan_s(input, fmt, args...);
}
