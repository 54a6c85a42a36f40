// Coordinate arithmetic on values a metafile record may carry: any 32-bit coordinate, and sums, differences
// and products of them, computed wide and held to the 32-bit range instead of overflowing.
#pragma once

#include <cstdint>

#include "platform/win/types.h"

namespace gdi {

// Results are held to ±(2^31 - 1), so that their magnitude (std::abs) is a LONG too.
inline constexpr LONG kLongLimit = 2147483647;

// A coordinate computed in floating point, held to the range (NaN becomes 0).
inline LONG clamp_Long(double v) {
    if (!(v == v)) return 0;
    return static_cast<LONG>(v < -2147483647.0 ? -2147483647.0 : (v > 2147483647.0 ? 2147483647.0 : v));
}

// A 64-bit result held to the 32-bit range.
inline LONG saturate_Long(int64_t v) {
    return static_cast<LONG>(v < -kLongLimit ? -kLongLimit : (v > kLongLimit ? kLongLimit : v));
}

inline LONG add_Long(LONG a, LONG b) {
    return saturate_Long(static_cast<int64_t>(a) + b);
}
inline LONG sub_Long(LONG a, LONG b) {
    return saturate_Long(static_cast<int64_t>(a) - b);
}
inline LONG mul_Long(LONG a, LONG b) {
    return saturate_Long(static_cast<int64_t>(a) * b);
}

// value * numerator / denominator, computed wide and held to the range; a zero denominator leaves the value.
inline LONG scale_Long(LONG value, LONG numerator, LONG denominator) {
    return denominator ? saturate_Long(static_cast<int64_t>(value) * numerator / denominator) : value;
}

// Width and height of any rectangle with left, top, right and bottom.
template <class R>
LONG width_Of(const R& r) {
    return sub_Long(r.right, r.left);
}
template <class R>
LONG height_Of(const R& r) {
    return sub_Long(r.bottom, r.top);
}

}  // namespace gdi
