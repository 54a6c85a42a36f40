// The common library's logger "com.morav.qx.common" and the shapes of its failure entries.
#pragma once

#include "platform/log/log.h"

namespace common {

// The library's logger, looked up on first use.
const tavlog::LoggerPtr& get_Logger();

// "<context> (.\<file>:<line>) failed, reason: <text of hr>" at error level; returns hr.
HRESULT log_Failure(const char* context, const char* file, int line, HRESULT hr);
// "<context> (.\<file>:<line>) failed." at error level.
void log_Failed(const char* context, const char* file, int line);

}  // namespace common

// The file is the source name the entries carry ("Url", "FileFilter"), not the C++ file.
#define COMMON_LOG_FAILURE(context, file, hr) ::common::log_Failure((context), (file), __LINE__, (hr))
#define COMMON_LOG_FAILED(context, file) ::common::log_Failed((context), (file), __LINE__)
