// The library's two loggers, each made on first use and kept for the process.
#pragma once

#include "platform/log/log.h"

namespace controls {

// "com.morav.qx.controls": the menu button and the print setup control.
const tavlog::LoggerPtr& controls_Logger();
// "com.morav.qx.interface": component identities.
const tavlog::LoggerPtr& interface_Logger();

}  // namespace controls
