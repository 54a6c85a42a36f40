#include "Quivet/app/QuivetModule.h"

#include <cstdarg>

#include "TavDlgX/app/DlgXModule.h"
#include "appcontext/CAppContext.h"

namespace quivet {

namespace {

CAppContext* g_context = nullptr;

}  // namespace

CAppContext* get_AppContext() {
    return g_context;
}

void set_AppContext(CAppContext* context) {
    g_context = context;
}

LPCWSTR load_String(UINT id) {
    return g_context ? g_context->get_String(id) : u"";
}

LPCWSTR format_String(UINT id, ...) {
    if (!g_context) return u"";
    va_list args;
    va_start(args, id);
    LPCWSTR text = g_context->format_String(id, args);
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
