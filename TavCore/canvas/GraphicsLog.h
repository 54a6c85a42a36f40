// The drawing surfaces' logger "com.morav.qx.graphics" and the shapes of its entries.
#pragma once

#include <string>

#include "platform/log/log.h"

namespace TavGraph {

const tavlog::LoggerPtr& graphics_Logger();
// "<method> failed, reason: <text of the last error>".
void log_LastError(const char* method);
// A plain error line.
void log_Error(const std::string& text);
void log_Debug(const std::string& text);

}  // namespace TavGraph
