// How failures travel inside a library: internal code throws a failed HRESULT (or runs out of memory), the
// interface operation that called it catches it and returns the code. Nothing thrown leaves an operation.
//
// guard catches as guard_Method (method_guard.h) does, every exception type, and logs what it caught at ERROR
// under the logger "com.morav.platform.com", named after the calling function:
//
//     thrown                result           reason
//     a failed HRESULT      that HRESULT     the HRESULT's text
//     std::bad_alloc        E_OUTOFMEMORY    the text of E_OUTOFMEMORY
//     std::exception        E_FAIL           what()
//     anything else         E_UNEXPECTED     "unknown exception"
#pragma once

#include <new>
#include <utility>

#include "platform/com/hresult.h"
#include "platform/log/source_location.h"

namespace com {

// Throws hr when it is a failure; passes success codes through.
inline HRESULT check(HRESULT hr) {
    if (FAILED(hr)) throw hr;
    return hr;
}

namespace detail {
// Inside a catch handler: logs what it caught as the failure of `where` on the platform's logger and answers
// its code (the table above).
HRESULT log_Caught(const tavlog::SourceLocation& where) noexcept;
}  // namespace detail

// Runs the body of an interface operation and turns what it throws into the result.
template <class Body>
HRESULT guard(Body&& body, const tavlog::SourceLocation& where = tavlog::SourceLocation::current()) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return detail::log_Caught(where);
    }
}

}  // namespace com
