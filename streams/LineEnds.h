// The units that end a line in the line reader and the line parser.
#pragma once

namespace streams {

inline constexpr char16_t kLineFeed = 10;
inline constexpr char16_t kCarriageReturn = 13;

}  // namespace streams
