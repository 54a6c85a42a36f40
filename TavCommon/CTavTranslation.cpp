/*
 * Gives other libraries the common library's message texts by forwarding lookups and variadic
 * formatting to its string functions.
 */
#include "TavCommon/CTavTranslation.h"

#include "TavCommon/CommonModule.h"

LPCWSTR CTavTranslation::Translate(ULONG id) {
    return common::load_String(id);
}

LPCWSTR CTavTranslation::Format(ULONG id, ...) {
    va_list args;
    va_start(args, id);
    LPCWSTR text = common::vformat_String(id, args);
    va_end(args);
    return text;
}
