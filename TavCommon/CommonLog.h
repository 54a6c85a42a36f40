// The common library's logger "com.morav.qx.common" and the shapes of its failure entries. The context of an
// entry is the calling function's "Class::method", the source name the library's entries carry ("Url",
// "FileFilter"; not the C++ file) and the line.
//
//     if (FAILED(hr)) return common::log_Failure(LOG_SOURCE, hr);
//     return common::guard_Logged(LOG_SOURCE, [&] { ...; return S_OK; });
#pragma once

#include <utility>
#include "platform/log/source_location.h"

#include "platform/com/method_guard.h"
#include "platform/log/log.h"

namespace common {

// The library's logger, looked up on first use.
const tavlog::LoggerPtr& get_Logger();

// "<context> failed, reason: <text of hr>" at error level; returns hr.
HRESULT log_Failure(const char* source, HRESULT hr,
                    tavlog::SourceLocation where = tavlog::SourceLocation::current());
// "<context> failed." at error level.
void log_Failed(const char* source, tavlog::SourceLocation where = tavlog::SourceLocation::current());

// Runs the body of an interface method; what it throws is logged once and returned as its code.
template <class Body>
HRESULT guard_Logged(const char* source, Body&& body,
                     tavlog::SourceLocation where = tavlog::SourceLocation::current()) noexcept {
    return com::guard_Method(get_Logger(), source, where, std::forward<Body>(body));
}

}  // namespace common
