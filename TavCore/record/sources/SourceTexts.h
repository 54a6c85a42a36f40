// The numbers of the texts of the source objects (load_String).
#pragma once

#include "platform/win/types.h"

namespace core {

inline constexpr UINT kTextSource = 4153;      // kind of a source in its caption
inline constexpr UINT kTextSourceList = 4154;  // caption of a source container

}  // namespace core
