#include "streams/StreamLog.h"

namespace streams {

const tavlog::LoggerPtr& get_Logger() {
    static const tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.streams");
    return logger;
}

// Entries go through a method scope, which also traces entering and leaving at trace level.
HRESULT log_Failure(HRESULT hr, tavlog::SourceLocation where) {
    return CLogMethod(get_Logger(), nullptr, where).log_Failure(hr);
}

void log_Failed(tavlog::SourceLocation where) {
    CLogMethod(get_Logger(), nullptr, where).log_Failed();
}

void log_Error(const std::string& message) {
    TAV_LOG_ERROR(get_Logger(), message);
}

HRESULT log_Failure(const char* method, const char* file, int line, HRESULT hr) {
    return CLogMethod(get_Logger(), method, file, line).log_Failure(hr);
}

}  // namespace streams
