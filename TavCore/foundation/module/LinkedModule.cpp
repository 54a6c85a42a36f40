/*
 * Formats a text by handing the variable arguments to the module's own vformat_String, and creates
 * one IGeneral on first use.
 */
#include "TavCore/foundation/module/LinkedModule.h"

#include "general/IGeneral.h"

namespace linked {

const char16_t* format_String(UINT id, ...) {
    va_list args;
    va_start(args, id);
    const char16_t* text = vformat_String(id, args);
    va_end(args);
    return text;
}

IGeneral& general() {
    static IGeneral* instance = NewGeneral();
    return *instance;
}

}  // namespace linked
