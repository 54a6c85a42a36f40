// The library's logger "com.morav.streams" and the shapes of its failure messages.
#pragma once

#include <string>

#include "platform/log/log.h"

namespace streams {

const tavlog::LoggerPtr& get_Logger();

// "<method context> failed, reason: <text of hr>" at error level; returns hr.
HRESULT log_Failure(const char* method, const char* file, int line, HRESULT hr);
// "<method context> failed." at error level.
void log_Failed(const char* method, const char* file, int line);
// A message of its own at error level.
void log_Error(const std::string& message);

}  // namespace streams

#define STREAMS_LOG_FAILURE(method, hr) ::streams::log_Failure((method), __FILE__, __LINE__, (hr))
#define STREAMS_LOG_FAILED(method) ::streams::log_Failed((method), __FILE__, __LINE__)
