// The program's module functions: its application context, the translated texts read through it and its
// logger.
#pragma once

#include "platform/log/log.h"
#include "platform/log/source_location.h"
#include "platform/win/types.h"

class CAppContext;

namespace quivet {

// The program's context; null before start-up and after shutdown.
CAppContext* get_AppContext();
// Makes the context the program's (null clears it); the caller owns it.
void set_AppContext(CAppContext* context);
// The translated text of the message; "" without a context or text.
LPCWSTR load_String(UINT id);
// The message with its %1-style inserts filled from the arguments (types as the message text names them).
LPCWSTR format_String(UINT id, ...);
// "com.morav.qx.doc", the program's logger.
const tavlog::LoggerPtr& doc_Logger();
// The text of the product's name.
inline constexpr UINT kTextProductName = 4096;

// A log line's context: `method` at the caller's file and line.
CLogContext log_Context(const char* method,
                        const tavlog::SourceLocation& where = tavlog::SourceLocation::current());
// Logs the failure of `method` with the reason under the program's logger and answers hr.
HRESULT log_Failure(const char* method, HRESULT hr,
                    const tavlog::SourceLocation& where = tavlog::SourceLocation::current());
// Logs that `method` failed, without a reason.
void log_Failed(const char* method, const tavlog::SourceLocation& where = tavlog::SourceLocation::current());

}  // namespace quivet
