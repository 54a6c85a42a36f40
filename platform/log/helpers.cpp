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

// Splits off the leading component of a qualified name at "::" outside template arguments; npos for the last.
std::size_t scope_End(std::string_view name) {
    int angle = 0;
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        if (name[i] == '<') ++angle;
        if (name[i] == '>') --angle;
        if (angle == 0 && name[i] == ':' && name[i + 1] == ':') return i;
    }
    return std::string_view::npos;
}

}  // namespace

std::string tavlog::method_Name(std::string_view signature) {
    // A template's "[with T = ...]" and a lambda's "::<lambda(...)>" tail: the enclosing function names it.
    for (std::string_view tail : {std::string_view(" [with "), std::string_view("::<lambda")}) {
        auto at = signature.find(tail);
        if (at != std::string_view::npos) signature = signature.substr(0, at);
    }
    // The name ends where the parameter list that the last ')' closes begins.
    auto close = signature.rfind(')');
    if (close != std::string_view::npos) {
        int depth = 0;
        for (std::size_t i = close + 1; i-- > 0;) {
            if (signature[i] == ')') ++depth;
            if (signature[i] == '(' && --depth == 0) {
                signature = signature.substr(0, i);
                break;
            }
        }
    }
    // The return type ends at the last blank outside template arguments.
    int angle = 0;
    for (std::size_t i = signature.size(); i-- > 0;) {
        if (signature[i] == '>') ++angle;
        if (signature[i] == '<' && angle > 0) --angle;
        if (signature[i] == ' ' && angle == 0) {
            signature.remove_prefix(i + 1);
            break;
        }
    }
    // Namespaces ("streams::", "{anonymous}::") go; the first class and everything after it stays.
    for (auto end = scope_End(signature); end != std::string_view::npos; end = scope_End(signature)) {
        const char first = signature.front();
        if (first >= 'A' && first <= 'Z') break;
        signature.remove_prefix(end + 2);
    }
    // The function's own template arguments ("run<int>") are not part of its name.
    if (signature.ends_with('>') && signature.find("operator") == std::string_view::npos) {
        int depth = 0;
        for (std::size_t i = signature.size(); i-- > 0;) {
            if (signature[i] == '>') ++depth;
            if (signature[i] == '<' && --depth == 0) {
                signature = signature.substr(0, i);
                break;
            }
        }
    }
    return std::string(signature);
}

CLogContext::CLogContext(const char* method, const char* file, int line) {
    text_ = method ? method : "";
    text_ += " (.\\";
    text_ += base_Name(file ? file : "");
    text_ += ':';
    text_ += std::to_string(line);
    text_ += ')';
}

CLogContext::CLogContext(const tavlog::SourceLocation& where, const char* file)
    : CLogContext(tavlog::method_Name(where.function_name()).c_str(), file ? file : where.file_name(),
                  static_cast<int>(where.line())) {}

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

CLogMethod::CLogMethod(const tavlog::LoggerPtr& logger, const char* file, const tavlog::SourceLocation& where)
    : logger_(logger), context_(where, file) {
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

HRESULT tavlog::log_Failure(const LoggerPtr& logger, const CLogContext& context, HRESULT hr) {
    if (logger && logger->isErrorEnabled()) log_Failure(logger, context, hr, CLogLastError(hr).get_Text());
    return hr;
}

HRESULT tavlog::log_Failure(const LoggerPtr& logger, const CLogContext& context, HRESULT hr,
                            const std::string& reason) {
    if (logger && logger->isErrorEnabled()) logger->error(context.get_Text() + " failed, reason: " + reason);
    return hr;
}

void tavlog::log_Failed(const LoggerPtr& logger, const CLogContext& context) {
    if (logger && logger->isErrorEnabled()) logger->error(context.get_Text() + " failed.");
}
