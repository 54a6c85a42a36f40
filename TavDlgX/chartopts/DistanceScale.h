// The generation distances of the chart options on their sliders: a logarithmic scale of the factors 1 to
// 20 over the positions 0 to 10, the value being 32767 × factor.
#pragma once

namespace distancescale {

inline constexpr int kScale = 32767, kMinimum = 1, kMaximum = 20, kSteps = 11;

// The slider position of a stored value, kept within 0 to 10.
int position_Of(int value);
// The stored value of a slider position: the factor as a fraction over 4906, times 32767 (truncated).
int value_At(int position);

}  // namespace distancescale
