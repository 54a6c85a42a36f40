// The numbers of the date texts (load_String): two lists of month names and the qualifier words.
#pragma once

#include "platform/win/types.h"

namespace core {

inline constexpr UINT kTextMonthLong = 4299;   // January; the long names of reports run to 4310
inline constexpr UINT kTextMonthShort = 4311;  // January; the short names of event texts run to 4322
inline constexpr UINT kTextBefore = 4324;      // the qualifier words shown to users
inline constexpr UINT kTextAfter = 4325;
inline constexpr UINT kTextAbout = 4326;

}  // namespace core
