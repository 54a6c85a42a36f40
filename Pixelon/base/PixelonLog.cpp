/*
 * Sends notes and errors to one shared logger, each entry led by the text CLogContext makes of its
 * source name and code location.
 */
#include "Pixelon/base/PixelonLog.h"

#include "platform/text/text.h"

namespace pixelon {

const tavlog::LoggerPtr& get_Logger() {
    // A local static is initialised on the first call, once even when several threads arrive
    // together, so logging does not depend on the order of static initialisers.
    static const tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.pixelon");
    return logger;
}

namespace {
std::string entry(const char* source, const std::string& text, const tavlog::SourceLocation& where) {
    return CLogContext(where, source).get_Text() + ": " + text;
}
}  // namespace

void log_Error(const char* source, const std::string& text, tavlog::SourceLocation where) {
    TAV_LOG_ERROR(get_Logger(), entry(source, text, where));
}

bool notes_Enabled() {
    return get_Logger()->isInfoEnabled();
}

void write_Note(const char* source, const std::string& text, tavlog::SourceLocation where) {
    TAV_LOG_INFO(get_Logger(), entry(source, text, where));
}

std::string narrow(const char16_t* text) {
    return text::to_Utf8(text::view(text));
}

}  // namespace pixelon
