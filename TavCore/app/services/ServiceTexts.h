// The numbers of the texts of the update information and its stream copier.
#pragma once

#include "platform/win/types.h"

namespace core {

inline constexpr UINT kTextUpdateProgress = 4438;  // progress title while the update is fetched
inline constexpr UINT kTextBytesRead = 4499;       // progress message with the bytes read so far
inline constexpr UINT kTextUpdateKind = 4663;      // kind in the update information's caption

}  // namespace core
