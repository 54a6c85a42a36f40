// Number parsing with the rules of wcstol, wcstoul, _wcstoi64 and wcstod in the "C" locale.
#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/text/c_locale.h"
#include "platform/text/text.h"

namespace text {

namespace {

bool is_Space(char16_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int number_DigitValue(char16_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 99;
}

struct Scanned {
    std::uint64_t magnitude = 0;
    bool negative = false;
    bool overflow = false;  // the magnitude does not fit 64 bits
    std::size_t end = 0;    // units consumed; 0 when no digit was read
};

// The part every integer parser shares: white space, sign, base prefix and digits.
bool scan_Integer(std::u16string_view t, int base, Scanned& out) {
    if (base < 0 || base == 1 || base > 36) {
        errno = EINVAL;
        return false;
    }
    std::size_t i = 0;
    while (i < t.size() && is_Space(t[i]))
        ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) out.negative = t[i++] == '-';
    auto at = [&](std::size_t k) { return k < t.size() ? t[k] : char16_t(0); };
    // "0x" counts only when a hex digit follows; otherwise the "0" alone is the number.
    if ((base == 0 || base == 16) && at(i) == '0' && (at(i + 1) == 'x' || at(i + 1) == 'X') &&
        number_DigitValue(at(i + 2)) < 16) {
        i += 2;
        base = 16;
    } else if (base == 0) {
        base = at(i) == '0' ? 8 : 10;
    }
    const std::size_t first = i;
    const auto b = static_cast<std::uint64_t>(base);
    // magnitude * b + d fits while magnitude is below max / b, or equal to it with d at most max % b: two
    // divisions a number instead of one a digit.
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t limit = kMax / b;
    const std::uint64_t lastDigit = kMax % b;
    for (; i < t.size(); ++i) {
        int d = number_DigitValue(t[i]);
        if (d >= base) break;
        const auto digit = static_cast<std::uint64_t>(d);
        if (out.magnitude > limit || (out.magnitude == limit && digit > lastDigit)) {
            out.overflow = true;
        } else {
            out.magnitude = out.magnitude * b + digit;
        }
    }
    if (i == first) return false;
    out.end = i;
    return true;
}

// Signed parse into T with clamping at T's limits.
template <class T>
T parse_Signed(std::u16string_view text, std::size_t* end, int base) {
    Scanned s;
    bool ok = scan_Integer(text, base, s);
    if (end) *end = s.end;
    if (!ok) return 0;
    using U = std::make_unsigned_t<T>;
    const auto max = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    if (!s.negative) {
        if (s.overflow || s.magnitude > max) {
            errno = ERANGE;
            return std::numeric_limits<T>::max();
        }
        return static_cast<T>(s.magnitude);
    }
    if (s.overflow || s.magnitude > max + 1) {
        errno = ERANGE;
        return std::numeric_limits<T>::min();
    }
    return static_cast<T>(U(0) - static_cast<U>(s.magnitude));
}

}  // namespace

LONG parse_Long(std::u16string_view text, std::size_t* end, int base) {
    return parse_Signed<LONG>(text, end, base);
}

long long parse_LongLong(std::u16string_view text, std::size_t* end, int base) {
    return parse_Signed<long long>(text, end, base);
}

// As wcstoul: a minus sign negates the value within ULONG; beyond ULONG's range the result is ULONG's
// maximum.
ULONG parse_ULong(std::u16string_view text, std::size_t* end, int base) {
    Scanned s;
    bool ok = scan_Integer(text, base, s);
    if (end) *end = s.end;
    if (!ok) return 0;
    if (s.overflow || s.magnitude > std::numeric_limits<ULONG>::max()) {
        errno = ERANGE;
        return std::numeric_limits<ULONG>::max();
    }
    auto value = static_cast<ULONG>(s.magnitude);
    return s.negative ? ULONG(0) - value : value;
}

double parse_Double(std::u16string_view text, std::size_t* end) {
    // A number is ASCII: the narrow copy stops at the first other unit, which ends the number anyway.
    std::string narrow;
    narrow.reserve(text.size());
    for (char16_t c : text) {
        if (c == 0 || c > 0x7F) break;
        narrow.push_back(static_cast<char>(c));
    }
    char* stop = nullptr;
    double value = strtod_l(narrow.c_str(), &stop, c_Locale());
    if (end) *end = static_cast<std::size_t>(stop - narrow.c_str());
    return value;
}

namespace {
bool only_SpaceFrom(std::u16string_view text, std::size_t i) {
    for (; i < text.size(); ++i)
        if (!is_Space(text[i])) return false;
    return true;
}
}  // namespace

std::optional<long long> to_Integer(std::u16string_view text, int base) {
    std::size_t end = 0;
    int saved = errno;
    errno = 0;
    long long value = parse_LongLong(text, &end, base);
    bool ok = end > 0 && errno == 0 && only_SpaceFrom(text, end);
    errno = saved;
    if (!ok) return std::nullopt;
    return value;
}

std::optional<double> to_Double(std::u16string_view text) {
    std::size_t end = 0;
    int saved = errno;
    errno = 0;
    double value = parse_Double(text, &end);
    // Underflow to a tiny or zero value is still a number; overflow to infinity is not.
    bool ok = end > 0 && only_SpaceFrom(text, end) &&
              !(errno == ERANGE && (value == HUGE_VAL || value == -HUGE_VAL));
    errno = saved;
    if (!ok) return std::nullopt;
    return value;
}

}  // namespace text
