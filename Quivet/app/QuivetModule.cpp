#include "Quivet/app/QuivetModule.h"

#include <cstdarg>

#include "TavDlgX/app/DlgXModule.h"
#include "appcontext/CAppContext.h"
#include "platform/resources/resources.h"
#include "platform/text/StringRing.h"
#include "platform/text/format.h"

namespace quivet {

namespace {

CAppContext* g_context = nullptr;

// The text of the program's own string table, which stands in while the language tables have none (the
// German texts of its own dialogs).
const char16_t* own_String(UINT id) {
    auto text = res::find_String(nullptr, id);
    // Table texts are literals, so their views end in a terminator.
    return text ? text->data() : u"";
}

}  // namespace

CAppContext* get_AppContext() {
    return g_context;
}

void set_AppContext(CAppContext* context) {
    g_context = context;
}

LPCWSTR load_String(UINT id) {
    if (!g_context) return u"";
    LPCWSTR text = g_context->get_String(id);
    return text && *text ? text : own_String(id);
}

LPCWSTR format_String(UINT id, ...) {
    if (!g_context) return u"";
    va_list args;
    va_start(args, id);
    // A language table's text takes its inserts typed by the text (%1!d!), the own table's printf-style.
    LPCWSTR message = g_context->get_String(id);
    LPCWSTR text = nullptr;
    if (message && *message) {
        text = g_context->format_String(id, args);
    } else {
        thread_local text::StringRing<8> ring;
        std::u16string& slot = ring.next();
        slot = text::vformat(own_String(id), args);
        text = slot.c_str();
    }
    va_end(args);
    return text;
}

const tavlog::LoggerPtr& doc_Logger() {
    static const tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.qx.doc");
    return logger;
}

CLogContext log_Context(const char* method, const tavlog::SourceLocation& where) {
    return CLogContext(method, where.file_name(), static_cast<int>(where.line()));
}

HRESULT log_Failure(const char* method, HRESULT hr, const tavlog::SourceLocation& where) {
    return tavlog::log_Failure(doc_Logger(), log_Context(method, where), hr);
}

void log_Failed(const char* method, const tavlog::SourceLocation& where) {
    tavlog::log_Failed(doc_Logger(), log_Context(method, where));
}

}  // namespace quivet

// The edit base the program links (its reader of dropped data) asks its module for the context, as it does
// inside the dialog library: here it is the program's.
CAppContext* get_AppContext() {
    return quivet::get_AppContext();
}
