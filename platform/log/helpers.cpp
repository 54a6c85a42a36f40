// The helper classes of method scopes, log contexts, formatted texts and error texts.
#include <cstdarg>

#include "platform/log/log.h"
#include "platform/text/format.h"
#include "platform/win/error.h"

namespace {

// The file's base name without its last extension: "src/streams/Buffers.cpp" gives "Buffers".
std::string_view base_Name(std::string_view file) {
    auto slash = file.find_last_of("/\\");
    if (slash != std::string_view::npos) file.remove_prefix(slash + 1);
    auto dot = file.rfind('.');
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    return file;
}

// Error texts may end with a line break; a log line carries none.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

}  // namespace

CLogContext::CLogContext(const char* method, const char* file, int line) {
    text_ = method ? method : "";
    text_ += " (.\\";
    text_ += base_Name(file ? file : "");
    text_ += ':';
    text_ += std::to_string(line);
    text_ += ')';
}

CLogFormat::CLogFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    text_ = text::vformat(format ? format : "", args);
    va_end(args);
}

CLogLastError::CLogLastError() : text_(trimmed(tavlog::to_Utf8(win::get_ErrorText(GetLastError())))) {}

CLogLastError::CLogLastError(HRESULT hr) : text_(trimmed(tavlog::to_Utf8(win::get_ResultText(hr)))) {}

CLogMethod::CLogMethod(const tavlog::LoggerPtr& logger, const char* method, const char* file, int line)
    : logger_(logger), context_(method, file, line) {
    if (logger_ && logger_->isTraceEnabled()) logger_->trace("Entering " + context_.get_Text());
}

CLogMethod::~CLogMethod() {
    if (logger_ && logger_->isTraceEnabled()) logger_->trace("Leaving " + context_.get_Text());
}

HRESULT CLogMethod::log_Failure(HRESULT hr) const {
    if (logger_ && logger_->isErrorEnabled())
        logger_->error(context_.get_Text() + " failed, reason: " + CLogLastError(hr).get_Text());
    return hr;
}

void CLogMethod::log_LastError() const {
    // Logging leaves the caller's last error as it found it.
    DWORD error = GetLastError();
    if (logger_ && logger_->isErrorEnabled())
        logger_->error(context_.get_Text() + " failed, reason: " + CLogLastError().get_Text());
    SetLastError(error);
}

void CLogMethod::log_Failed() const {
    if (logger_ && logger_->isErrorEnabled()) logger_->error(context_.get_Text() + " failed.");
}

void CLogMethod::log_Info(const std::string& text) const {
    if (logger_ && logger_->isInfoEnabled()) logger_->info(context_.get_Text() + " " + text);
}

void CLogMethod::log_Debug(const std::string& text) const {
    if (logger_ && logger_->isDebugEnabled()) logger_->debug(context_.get_Text() + " " + text);
}
