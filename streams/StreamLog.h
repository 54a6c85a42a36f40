// The library's logger "com.morav.streams" and the shapes of its failure messages. The context of an entry
// is the calling function's "Class::method", the source file and the line.
//
//     if (FAILED(hr)) return log_Failure(hr);
//     return guard_Logged([&] { ...; return S_OK; });   // logs what the body throws, returns its code
//     return guard_Export([&] { ...; return S_OK; });   // the same for an export's factory
#pragma once

#include <string>
#include <utility>
#include "platform/log/source_location.h"

#include "platform/com/method_guard.h"
#include "platform/log/log.h"

namespace streams {

const tavlog::LoggerPtr& get_Logger();

// "<context> failed, reason: <text of hr>" at error level; returns hr.
HRESULT log_Failure(HRESULT hr, tavlog::SourceLocation where = tavlog::SourceLocation::current());
// "<context> failed." at error level.
void log_Failed(tavlog::SourceLocation where = tavlog::SourceLocation::current());
// A message of its own at error level.
void log_Error(const std::string& message);

// Runs the body of an interface method; what it throws is logged once and returned as its code.
template <class Body>
HRESULT guard_Logged(Body&& body, tavlog::SourceLocation where = tavlog::SourceLocation::current()) noexcept {
    return com::guard_Method(get_Logger(), nullptr, where, std::forward<Body>(body));
}

// The guard of an export, which answers E_INVALIDARG when its object cannot be made (Guard.h): what the body
// throws is logged once and returned as its code, memory running out as E_INVALIDARG.
template <class Body>
HRESULT guard_Export(Body&& body, tavlog::SourceLocation where = tavlog::SourceLocation::current()) noexcept {
    const HRESULT hr = com::guard_Method(get_Logger(), nullptr, where, std::forward<Body>(body));
    return hr == E_OUTOFMEMORY ? E_INVALIDARG : hr;
}

// The forms with a method name given as data (a writer that logs under its owner's name).
HRESULT log_Failure(const char* method, const char* file, int line, HRESULT hr);

}  // namespace streams
