// The guard of an interface method: runs the body, catches whatever it throws, logs
// "<Class::method> (.\<file>:<line>) failed, reason: <text>" once at ERROR and returns the failure's code.
// The method's name comes from the calling function itself; nothing is formatted unless something failed.
//
//     HRESULT CLineWriter::WriteLn(const char16_t* text, ULONG length, ULONG* written) {
//         return com::guard_Method(streams::get_Logger(), nullptr, tavlog::SourceLocation::current(), [&] {
//             check(target_->Write(text, length, written));
//             return S_OK;
//         });
//     }
//
// A library wraps it once with its logger and a defaulted source location (streams::guard_Logged).
//
//     thrown                result           reason
//     a failed HRESULT      that HRESULT     the HRESULT's text
//     std::bad_alloc        E_OUTOFMEMORY    the text of E_OUTOFMEMORY
//     std::exception        E_FAIL           what()
//     anything else         E_UNEXPECTED     "unknown exception"
#pragma once

#include <utility>

#include "platform/com/hresult.h"
#include "platform/log/log.h"
#include "platform/log/source_location.h"

namespace com {

namespace detail {
// Inside a catch handler: logs what it caught as the failure of `context` and answers its code (the table
// above).
HRESULT log_Caught(const tavlog::LoggerPtr& logger, const CLogContext& context) noexcept;
}  // namespace detail

template <class Body>
HRESULT guard_Method(const tavlog::LoggerPtr& logger, const char* file, const tavlog::SourceLocation& where,
                     Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return detail::log_Caught(logger, CLogContext(where, file));
    }
}

}  // namespace com
