/*
 * Forwards text lookups by number to the application context, with Format's variable arguments
 * packed into a va_list.
 */
#include "TavCommon/settings/CTavTranslation.h"

#include <cstdarg>

#include "TavCommon/AppContext.h"

LPCWSTR CTavTranslation::Translate(ULONG id) {
    return common::CAppContext::get_String(id);
}

LPCWSTR CTavTranslation::Format(ULONG id, ...) {
    va_list args;
    va_start(args, id);
    LPCWSTR text = common::CAppContext::format_String(id, args);
    va_end(args);
    return text;
}
