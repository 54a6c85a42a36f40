// Logging over log4cxx, with the helper classes every library uses for its method scopes and failures.
//
//     static auto logger = tavlog::get_Logger("com.morav.streams");
//     HRESULT CopyReaderToWriter(...) {
//         CLogMethod method(logger, "CopyReaderToWriter", __FILE__, __LINE__);
//         ...
//         if (FAILED(hr)) return method.log_Failure(hr);
//         // logs "CopyReaderToWriter (.\Buffers:42) failed, reason: <text of hr>" at ERROR
//         TAV_LOG_WARN(logger, "kept " << count << " entries");
//     }
//
// The method's name is best taken from the function itself, so that no one types it:
//
//     CLogMethod method(logger);   // "Class::method" of the calling function, its file and line
//
// log4cxx is set up once per process: warnings and errors go to standard error; the file named by the
// environment variable TAV_LOG_CONFIG (a log4cxx properties or XML file, ".xml" by its name) or the level in
// TAV_LOG_LEVEL (TRACE, DEBUG, INFO, WARN, ERROR, OFF; it sets the root level, also over the file's) changes
// that. A host that configured log4cxx before the first message keeps its set-up.
//
// log4cxx itself is loaded with the first message written, or at once when the set-up asks for more than
// warnings and errors or the host has loaded it: a process that logs nothing does not map it and what it
// needs.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>
#include "platform/log/source_location.h"

#include "platform/com/hresult.h"

namespace log4cxx {
class Logger;
}

namespace tavlog {

enum class Level { Trace, Debug, Info, Warn, Error };

// A named logger of the process; it lives as long as the process, so any thread may log through it at any
// time. Its log4cxx logger of the same name is looked up on its first use that needs log4cxx.
class Logger {
public:
    explicit Logger(std::string name) : name_(std::move(name)) {}
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    const std::string& getName() const { return name_; }
    bool is_Enabled(Level level) const;
    bool isTraceEnabled() const { return is_Enabled(Level::Trace); }
    bool isDebugEnabled() const { return is_Enabled(Level::Debug); }
    bool isInfoEnabled() const { return is_Enabled(Level::Info); }
    bool isWarnEnabled() const { return is_Enabled(Level::Warn); }
    bool isErrorEnabled() const { return is_Enabled(Level::Error); }

    // Writes the message when the level is enabled; file and function are kept as given (literals), a null
    // file writes the message without a place.
    void write(Level level, const std::string& message, const char* file = nullptr,
               const char* function = nullptr, int line = 0) const;
    void trace(const std::string& message) const { write(Level::Trace, message); }
    void debug(const std::string& message) const { write(Level::Debug, message); }
    void info(const std::string& message) const { write(Level::Info, message); }
    void warn(const std::string& message) const { write(Level::Warn, message); }
    void error(const std::string& message) const { write(Level::Error, message); }

    // The log4cxx logger of the name, log4cxx loaded and set up first: for a host or test that sets it up.
    const std::shared_ptr<log4cxx::Logger>& get_Log4cxx() const;

private:
    std::string name_;
    mutable std::once_flag once_;
    mutable std::shared_ptr<log4cxx::Logger> kept_;
    mutable std::atomic<log4cxx::Logger*> log4cxx_{nullptr};
};

using LoggerPtr = Logger*;

// The logger of the name, the same one for every call with that name.
LoggerPtr get_Logger(const char* name);

// Builds a message as the logging macros below do: `TAV_LOG_WARN(logger, "read " << count << " lines")`.
class MessageStream {
public:
    template <typename T>
    MessageStream& operator<<(const T& value) {
        stream_ << value;
        return *this;
    }
    MessageStream& operator<<(std::ios_base& (*manipulator)(std::ios_base&)) {
        stream_ << manipulator;
        return *this;
    }
    std::string str() const { return stream_.str(); }

private:
    std::ostringstream stream_;
};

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

// A message at a level, built only when the logger writes that level.
#define TAV_LOG_AT(logger, level, message)                                                                  \
    do {                                                                                                    \
        ::tavlog::LoggerPtr tav_log_logger_ = (logger);                                                     \
        if (tav_log_logger_ && tav_log_logger_->is_Enabled(level)) {                                        \
            ::tavlog::MessageStream tav_log_message_;                                                       \
            tav_log_message_ << message;                                                                    \
            tav_log_logger_->write(level, tav_log_message_.str(), __FILE__, __PRETTY_FUNCTION__, __LINE__); \
        }                                                                                                   \
    } while (0)
#define TAV_LOG_TRACE(logger, message) TAV_LOG_AT(logger, ::tavlog::Level::Trace, message)
#define TAV_LOG_DEBUG(logger, message) TAV_LOG_AT(logger, ::tavlog::Level::Debug, message)
#define TAV_LOG_INFO(logger, message) TAV_LOG_AT(logger, ::tavlog::Level::Info, message)
#define TAV_LOG_WARN(logger, message) TAV_LOG_AT(logger, ::tavlog::Level::Warn, message)
#define TAV_LOG_ERROR(logger, message) TAV_LOG_AT(logger, ::tavlog::Level::Error, message)
