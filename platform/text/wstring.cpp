// char16_t versions of the C library's wide-string functions.
#include "platform/text/wstring.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/text/text.h"

std::size_t wcslen(const char16_t* s) {
    return text::length(s);
}

int wcscmp(const char16_t* a, const char16_t* b) {
    // The count is the largest size_t, so in practice only a differing unit or the terminator ends
    // the loop in wcsncmp.
    return wcsncmp(a, b, static_cast<std::size_t>(-1));
}

int wcsncmp(const char16_t* a, const char16_t* b, std::size_t n) {
    // A null operand is pointed at a lone terminator, so null equals an empty text and sorts
    // before any other.
    static const char16_t empty = 0;
    if (!a) a = &empty;
    if (!b) b = &empty;
    for (std::size_t i = 0; i < n; ++i) {
        // Both units widen to int first, so the difference is signed and cannot overflow: "a"
        // against "c" gives -2.
        if (a[i] != b[i]) return static_cast<int>(a[i]) - static_cast<int>(b[i]);
        if (!a[i]) break;
    }
    return 0;
}

int _wcsicmp(const char16_t* a, const char16_t* b) {
    return text::compare_NoCase(text::view(a), text::view(b));
}

int _wcsnicmp(const char16_t* a, const char16_t* b, std::size_t n) {
    // Stops at n units or the terminator, whichever comes first, so a text without a terminator is
    // fine as long as n units can be read.
    auto prefix = [n](const char16_t* s) {
        std::size_t k = 0;
        while (s && k < n && s[k])
            ++k;
        return std::u16string_view(s ? s : u"", k);
    };
    return text::compare_NoCase(prefix(a), prefix(b));
}

const char16_t* wcschr(const char16_t* s, char16_t c) {
    if (!s) return nullptr;
    for (;; ++s) {
        // Tested before the terminator check, so searching for 0 returns the terminator's place,
        // not null.
        if (*s == c) return s;
        if (!*s) return nullptr;
    }
}
char16_t* wcschr(char16_t* s, char16_t c) {
    // The cast to const picks the other overload; without it this function would call itself
    // forever.
    return const_cast<char16_t*>(wcschr(static_cast<const char16_t*>(s), c));
}

const char16_t* wcsrchr(const char16_t* s, char16_t c) {
    if (!s) return nullptr;
    const char16_t* found = nullptr;
    for (;; ++s) {
        if (*s == c) found = s;
        if (!*s) return found;
    }
}
char16_t* wcsrchr(char16_t* s, char16_t c) {
    return const_cast<char16_t*>(wcsrchr(static_cast<const char16_t*>(s), c));
}

const char16_t* wcsstr(const char16_t* s, const char16_t* find) {
    if (!s) return nullptr;
    std::u16string_view hay = text::view(s);
    // An empty or null find matches at 0, so the result is then s itself.
    std::size_t at = hay.find(text::view(find));
    return at == std::u16string_view::npos ? nullptr : s + at;
}
char16_t* wcsstr(char16_t* s, const char16_t* find) {
    return const_cast<char16_t*>(wcsstr(static_cast<const char16_t*>(s), find));
}

std::size_t wcscspn(const char16_t* s, const char16_t* reject) {
    std::u16string_view units = text::view(s);
    std::size_t at = units.find_first_of(text::view(reject));
    return at == std::u16string_view::npos ? units.size() : at;
}

char16_t* wcsncpy(char16_t* dst, const char16_t* src, std::size_t n) {
    std::size_t i = 0;
    for (; i < n && src && src[i]; ++i)
        dst[i] = src[i];
    for (; i < n; ++i)
        dst[i] = 0;
    return dst;
}

namespace {
// Copies at most count units of src; a text that does not fit is cut when `cut` allows it, else refused.
errno_t copy_Bounded(char16_t* dst, std::size_t size, const char16_t* src, std::size_t count, bool cut) {
    if (!dst || size == 0) return EINVAL;
    if (!src) {
        dst[0] = 0;
        return EINVAL;
    }
    std::size_t n = 0;
    // count is checked before src[n] is read, so src needs no terminator within its first count
    // units.
    while (n < count && src[n])
        ++n;
    // n leaves out the terminator, so n equal to size is already too long: with size 4, "abc"
    // fits, while "abcd" is cut to "abc" or refused.
    if (n >= size) {
        if (!cut) {
            dst[0] = 0;
            return ERANGE;
        }
        std::memcpy(dst, src, (size - 1) * sizeof(char16_t));
        dst[size - 1] = 0;
        return STRUNCATE;
    }
    std::memcpy(dst, src, n * sizeof(char16_t));
    dst[n] = 0;
    return 0;
}
}  // namespace

errno_t wcsncpy_s(char16_t* dst, std::size_t size, const char16_t* src, std::size_t count) {
    // Only _TRUNCATE allows cutting; an explicit count whose units do not fit empties dst and
    // gives ERANGE.
    return copy_Bounded(dst, size, src, count, count == _TRUNCATE);
}

errno_t wcscpy_s(char16_t* dst, std::size_t size, const char16_t* src) {
    return copy_Bounded(dst, size, src, _TRUNCATE, false);
}

errno_t wcscat_s(char16_t* dst, std::size_t size, const char16_t* src) {
    if (!dst || size == 0) return EINVAL;
    std::size_t used = 0;
    while (used < size && dst[used])
        ++used;
    if (used == size) {  // dst was not terminated within its size
        dst[0] = 0;
        return EINVAL;
    }
    // The copy starts on dst's old terminator: with size 6 and "abc" in dst, 3 units are left,
    // room for two more and the terminator.
    errno_t result = copy_Bounded(dst + used, size - used, src, _TRUNCATE, false);
    // copy_Bounded empties only the appended part, so the old text must be cleared here as well.
    if (result != 0) dst[0] = 0;
    return result;
}

char16_t* _wcsdup(const char16_t* s) {
    if (!s) return nullptr;
    std::size_t bytes = (text::length(s) + 1) * sizeof(char16_t);
    auto* copy = static_cast<char16_t*>(std::malloc(bytes));
    if (copy) std::memcpy(copy, s, bytes);
    return copy;
}

char16_t* wcstok(char16_t* s, const char16_t* delim, char16_t** context) {
    if (!s) s = context ? *context : nullptr;
    if (!s) return nullptr;
    // wcschr also finds the terminator, so c itself is tested to keep 0 from counting as a
    // separator.
    auto is_Delim = [delim](char16_t c) { return delim && wcschr(delim, c) && c; };
    while (*s && is_Delim(*s))
        ++s;
    if (!*s) {
        // The context stays on the terminator, so further calls with null keep returning null.
        if (context) *context = s;
        return nullptr;
    }
    char16_t* token = s;
    while (*s && !is_Delim(*s))
        ++s;
    // The separator is overwritten in the caller's text, which must be writable. For "a,,b" the
    // first call returns "a" and leaves the context at ",b"; the next skips that comma and returns
    // "b".
    if (*s) *s++ = 0;
    if (context) *context = s;
    return token;
}

LONG wcstol(const char16_t* s, char16_t** end, int base) {
    std::size_t used = 0;
    LONG value = text::parse_Long(text::view(s), &used, base);
    if (end) *end = const_cast<char16_t*>(s) + used;
    return value;
}
