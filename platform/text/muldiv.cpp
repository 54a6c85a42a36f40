// MulDiv: a * b / c over a 64-bit product, rounded half away from zero.
#include <climits>
#include <cstdint>

#include "platform/text/text.h"

int MulDiv(int a, int b, int c) {
    if (c == 0) return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    // |remainder| < |c| <= 2^31, so doubling it cannot overflow.
    const std::int64_t twice = remainder < 0 ? -2 * remainder : 2 * remainder;
    const std::int64_t divisor = c < 0 ? -static_cast<std::int64_t>(c) : c;
    if (twice >= divisor) quotient += ((product < 0) == (c < 0)) ? 1 : -1;
    if (quotient > INT_MAX || quotient < INT_MIN) return -1;
    return static_cast<int>(quotient);
}
