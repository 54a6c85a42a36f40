// Logging over log4cxx, with the helper classes every library uses for its method scopes and failures.
//
//     static auto logger = tavlog::get_Logger("com.morav.streams");
//     HRESULT CopyReaderToWriter(...) {
//         CLogMethod method(logger, "CopyReaderToWriter", __FILE__, __LINE__);
//         ...
//         if (FAILED(hr)) return method.log_Failure(hr);
//         // logs "CopyReaderToWriter (.\Buffers:42) failed, reason: <text of hr>" at ERROR
//     }
//
// The method's name is best taken from the function itself, so that no one types it:
//
//     CLogMethod method(logger);   // "Class::method" of the calling function, its file and line
//
// log4cxx is set up once per process: warnings and errors go to standard error; the file named by the
// environment variable TAV_LOG_CONFIG (a log4cxx properties or XML file, ".xml" by its name) or the level in
// TAV_LOG_LEVEL (TRACE, DEBUG, INFO, WARN, ERROR, OFF; it sets the root level, also over the file's) changes
// that. A host that configured log4cxx before the first get_Logger keeps its set-up.
#pragma once

#include <log4cxx/logger.h>

#include <string>
#include <string_view>
#include "platform/log/source_location.h"

#include "platform/com/hresult.h"

namespace tavlog {

using LoggerPtr = log4cxx::LoggerPtr;

// A named logger; the first call in a process configures log4cxx.
LoggerPtr get_Logger(const char* name);

// UTF-16 to the UTF-8 that log lines carry.
std::string to_Utf8(std::u16string_view text);

// "Class::method" (or "function") of a signature as tavlog::SourceLocation::function_name gives it: without
// return type, namespaces and parameters; a lambda names its enclosing function. Namespaces are told from
// classes by their lower-case first letter.
std::string method_Name(std::string_view signature);

}  // namespace tavlog

// Where a message comes from: a method name, the source file in the ".\Name" form and the line.
class CLogContext {
public:
    CLogContext(const char* method, const char* file, int line);
    // The calling function's "Class::method" and line; the file's base name, or `file` when given (a source
    // name of the library's own).
    explicit CLogContext(const tavlog::SourceLocation& where, const char* file = nullptr);
    const std::string& get_Text() const { return text_; }

private:
    std::string text_;
};

// printf-style text for a log line with the formatter's rules (platform/text/format.h): %s takes a narrow
// (UTF-8) text, %ls a UTF-16 one (char16_t*). Not checked as printf, which would want wchar_t* for %ls.
class CLogFormat {
public:
    explicit CLogFormat(const char* format, ...);
    const std::string& get_Text() const { return text_; }
    operator const std::string&() const { return text_; }

private:
    std::string text_;
};

// The text of the thread's last error, or of a given HRESULT.
class CLogLastError {
public:
    CLogLastError();
    explicit CLogLastError(HRESULT hr);
    const std::string& get_Text() const { return text_; }

private:
    std::string text_;
};

// A method scope: traces entry and exit at TRACE level and writes failures as
// "<context> failed, reason: <error text>" at ERROR level.
class CLogMethod {
public:
    CLogMethod(const tavlog::LoggerPtr& logger, const char* method, const char* file, int line);
    // The scope of the calling function (CLogContext from a source location).
    explicit CLogMethod(const tavlog::LoggerPtr& logger, const char* file = nullptr,
                        const tavlog::SourceLocation& where = tavlog::SourceLocation::current());
    ~CLogMethod();
    CLogMethod(const CLogMethod&) = delete;
    CLogMethod& operator=(const CLogMethod&) = delete;

    const CLogContext& get_Context() const { return context_; }
    // "<context> failed, reason: <text of hr>"; returns hr so a method can `return method.log_Failure(hr);`.
    HRESULT log_Failure(HRESULT hr) const;
    // "<context> failed, reason: <text of the last error>".
    void log_LastError() const;
    // "<context> failed." (no reason).
    void log_Failed() const;
    void log_Info(const std::string& text) const;
    void log_Debug(const std::string& text) const;

private:
    tavlog::LoggerPtr logger_;
    CLogContext context_;
};

namespace tavlog {

// "<context> failed, reason: <text of hr>" at ERROR, or with the reason given as text; returns hr.
HRESULT log_Failure(const LoggerPtr& logger, const CLogContext& context, HRESULT hr);
HRESULT log_Failure(const LoggerPtr& logger, const CLogContext& context, HRESULT hr,
                    const std::string& reason);
// "<context> failed." at ERROR.
void log_Failed(const LoggerPtr& logger, const CLogContext& context);

}  // namespace tavlog

#define TAV_LOG_METHOD(logger, name) CLogMethod tav_log_method_((logger), (name), __FILE__, __LINE__)
