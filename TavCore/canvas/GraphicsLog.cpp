/*
 * Writes entries through one logger, looked up on the first call and then kept; log_LastError
 * builds its CLogLastError first, before other calls can disturb the last error.
 */
#include "TavCore/canvas/GraphicsLog.h"

namespace TavGraph {

const tavlog::LoggerPtr& graphics_Logger() {
    static const tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.qx.graphics");
    return logger;
}

void log_LastError(const char* method) {
    const CLogLastError error;
    TAV_LOG_ERROR(graphics_Logger(), std::string(method) + " failed, reason: " + error.get_Text());
}

void log_Error(const std::string& text) {
    TAV_LOG_ERROR(graphics_Logger(), text);
}

void log_Debug(const std::string& text) {
    TAV_LOG_DEBUG(graphics_Logger(), text);
}

}  // namespace TavGraph
