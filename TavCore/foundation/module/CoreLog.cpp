/*
 * Gives the core library one shared logger and sends its failure entries there.
 */
#include "TavCore/foundation/module/CoreLog.h"

namespace core {

const tavlog::LoggerPtr& get_Logger() {
    // Made on the first call, and only once even when threads race.
    static const tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.qx.core");
    return logger;
}

HRESULT log_Failure(const char* source, HRESULT hr, tavlog::SourceLocation where) {
    return tavlog::log_Failure(get_Logger(), CLogContext(where, source), hr);
}

void log_Failed(const char* source, tavlog::SourceLocation where) {
    tavlog::log_Failed(get_Logger(), CLogContext(where, source));
}

}  // namespace core
