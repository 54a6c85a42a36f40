// The texts of unpacking, packaging and copying files.
#pragma once

#include "platform/win/types.h"

namespace core {

inline constexpr UINT kTextTransferFiles = 4447;  // progress action and range caption of file transfers

}  // namespace core
