#include "plugins/framework/PluginModule.h"

#include <array>
#include <cstdarg>
#include <string>

#include "general/IGeneral.h"
#include "platform/resources/resources.h"
#include "platform/text/StringRing.h"
#include "platform/text/format.h"

namespace plugin {

HMODULE module() {
    return win::this_Module();
}

const char16_t* load_String(UINT id) {
    auto text = res::find_String(module(), id);
    // Table texts are literals, so their views end in a terminator.
    return text ? text->data() : u"";
}

const char16_t* format_String(UINT id, ...) {
    thread_local text::StringRing<8> ring;
    std::u16string& slot = ring.next();
    va_list args;
    va_start(args, id);
    slot = text::vformat(load_String(id), args);
    va_end(args);
    return slot.c_str();
}

IGeneral& general() {
    static IGeneral* instance = NewGeneral();
    return *instance;
}

}  // namespace plugin
