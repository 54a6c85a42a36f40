// The box designer library's logger "com.morav.qx.node".
#pragma once

#include "platform/log/log.h"

namespace node {

// Made on the first call; later calls return the same logger.
const tavlog::LoggerPtr& get_NodeLogger();

}  // namespace node
