// The picture server's logger, "com.morav.qx.sippin".
#pragma once

#include "platform/log/log.h"

namespace sippin {

const tavlog::LoggerPtr& get_SippinLogger();

}  // namespace sippin
