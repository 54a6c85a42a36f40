#include "plugins/framework/PluginModule.h"

#include <cstdarg>
#include <memory>
#include <mutex>
#include <string>

#include "appcontext/CAppContext.h"
#include "general/IGeneral.h"
#include "platform/resources/resources.h"
#include "platform/text/StringRing.h"
#include "platform/text/format.h"

namespace plugin {

HMODULE module() {
    return win::this_Module();
}

namespace {

// The plug-in's own application context: its language object answers the texts in the program's language.
CAppContext& module_Context() {
    static std::once_flag made;
    static std::unique_ptr<CAppContext> context;
    std::call_once(made, [] {
        context = std::make_unique<CAppContext>();
        context->set_Module(module());
    });
    return *context;
}

// The text of the plug-in's own tables, which stand in while the language tables have none.
const char16_t* own_String(UINT id) {
    auto text = res::find_String(module(), id);
    // Table texts are literals, so their views end in a terminator.
    return text ? text->data() : u"";
}

}  // namespace

const char16_t* load_String(UINT id) {
    const char16_t* text = module_Context().get_String(id);
    return text && *text ? text : own_String(id);
}

const char16_t* format_String(UINT id, ...) {
    va_list args;
    va_start(args, id);
    // A language table's text takes its inserts typed by the text (%1!d!), the own tables' printf-style.
    CAppContext& context = module_Context();
    const char16_t* message = context.get_String(id);
    const char16_t* text = nullptr;
    if (message && *message) {
        text = context.format_String(id, args);
    } else {
        thread_local text::StringRing<8> ring;
        std::u16string& slot = ring.next();
        slot = text::vformat(own_String(id), args);
        text = slot.c_str();
    }
    va_end(args);
    return text;
}

IGeneral& general() {
    static IGeneral* instance = NewGeneral();
    return *instance;
}

}  // namespace plugin
