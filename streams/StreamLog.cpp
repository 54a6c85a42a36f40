#include "streams/StreamLog.h"

namespace streams {

const tavlog::LoggerPtr& get_Logger() {
    static const tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.streams");
    return logger;
}

HRESULT log_Failure(const char* method, const char* file, int line, HRESULT hr) {
    return CLogMethod(get_Logger(), method, file, line).log_Failure(hr);
}

void log_Failed(const char* method, const char* file, int line) {
    CLogMethod(get_Logger(), method, file, line).log_Failed();
}

void log_Error(const std::string& message) {
    LOG4CXX_ERROR(get_Logger(), message);
}

}  // namespace streams
