#pragma once
#include "platform/log/log.h"

namespace release {

// The logger of every release step.
inline const auto logger = tavlog::get_Logger("com.morav.babel.release");

}  // namespace release
