// Measurements in hundredths of a millimetre written and read in a unit: "2.5 cm", "11.8 in", "300 mm".
#pragma once

#include <string>
#include <string_view>

#include "platform/win/export.h"

namespace controls {

// Unit ids of the edit control's measurements.
enum MeasureUnit : int { kMetres = 0, kMillimetres = 1, kInches = 2, kCentimetres = 3, kPicas = 5 };

// The value in the unit with `decimals` places (truncated towards zero), a blank and the unit's name:
// 2540 with one place in centimetres is "2.5 cm", 205 with two in millimetres "2.05 mm", -50 "-0.5 mm".
// An unknown unit id writes millimetres.
TAV_EXPORT std::u16string format_Measure(int value, int decimals, int unit);
// A number and an optional unit word (any case; the default unit for none or an unknown word) as
// hundredths of a millimetre, truncated towards zero and kept inside the int range; 0 without a number.
// The number is read with a decimal point whatever the locale: "2,5 cm" is 2 centimetres.
TAV_EXPORT int parse_Measure(std::u16string_view text, int defaultUnit);

}  // namespace controls
