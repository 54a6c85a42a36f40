/*
 * Writes error entries for failed calls to one shared logger. The function's static makes its
 * lookup happen once, even with several threads, and an entry's text is built only when the logger
 * exists and accepts errors.
 */
#include "TavCommon/CommonLog.h"

namespace common {

const tavlog::LoggerPtr& get_Logger() {
    static const tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.qx.common");
    return logger;
}

HRESULT log_Failure(const char* context, const char* file, int line, HRESULT hr) {
    const auto& logger = get_Logger();
    if (logger && logger->isErrorEnabled())
        logger->error(CLogContext(context, file, line).get_Text() +
                      " failed, reason: " + CLogLastError(hr).get_Text());
    return hr;
}

void log_Failed(const char* context, const char* file, int line) {
    const auto& logger = get_Logger();
    if (logger && logger->isErrorEnabled())
        logger->error(CLogContext(context, file, line).get_Text() + " failed.");
}

}  // namespace common
