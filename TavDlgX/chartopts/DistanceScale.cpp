/*
 * Converts between stored distances and slider positions so that each slider step multiplies the
 * distance by the same factor. position_Of rounds to the nearest step, so passing its result to
 * value_At may give a different value from the one stored: 65534 goes to position 2, which gives
 * less than 65534 back.
 */
#include "TavDlgX/chartopts/DistanceScale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace distancescale {

namespace {

constexpr int kFactorDenominator = 4906;

long double log_Min() {
    return std::log(static_cast<long double>(kMinimum));
}
long double log_Max() {
    return std::log(static_cast<long double>(kMaximum));
}

}  // namespace

int position_Of(int value) {
    // The logarithm needs a positive argument.
    if (value <= 0) return 0;
    const long double factor = static_cast<long double>(value) / kScale;
    const long double steps = kSteps - 1;
    const auto position =
        static_cast<long long>((std::log(factor) - log_Min()) * steps / (log_Max() - log_Min()) + 0.5L);
    return static_cast<int>(std::clamp<long long>(position, 0, kSteps - 1));
}

int value_At(int position) {
    // In double: at position 10 the factor comes out just below 20, as stored values expect.
    const double factor =
        std::exp(std::log(double(kMinimum)) +
                 (std::log(double(kMaximum)) - std::log(double(kMinimum))) * position / double(kSteps - 1));
    const auto numerator = static_cast<std::int64_t>(factor * kFactorDenominator);
    // The product needs 64 bits: at position 10 it is 32767 × 98119, beyond a 32-bit int.
    return static_cast<int>(static_cast<std::int64_t>(kScale) * numerator / kFactorDenominator);
}

}  // namespace distancescale
