/*
 * Holds the library's single application context and forwards text and message module requests to
 * it. The context gets its module inside call_once, so threads that arrive together wait and none
 * sees it half set up. If making it throws, the next call tries again.
 */
#include "TavCommon/CommonModule.h"

#include <memory>
#include <mutex>

#include "appcontext/CAppContext.h"
#include "platform/win/module.h"

namespace common {

CAppContext* get_AppContext() {
    static std::once_flag made;
    static std::unique_ptr<CAppContext> context;
    std::call_once(made, [] {
        context = std::make_unique<CAppContext>();
        context->set_Module(win::this_Module());
    });
    return context.get();
}

LPCWSTR load_String(ULONG id) {
    return get_AppContext()->get_String(id);
}

LPCWSTR vformat_String(ULONG id, va_list args) {
    return get_AppContext()->format_String(id, args);
}

LPCWSTR format_String(ULONG id, ...) {
    va_list args;
    va_start(args, id);
    LPCWSTR text = vformat_String(id, args);
    va_end(args);
    return text;
}

HRESULT get_MessageModule(HMODULE* module) {
    return get_AppContext()->get_MessageModule(module);
}

}  // namespace common
