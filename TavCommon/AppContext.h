// The part of the module's application context that the common library calls: texts by number and the
// message module. Until the language object exists the texts come from this module's own string table;
// these calls are the ones the language object will serve.
#pragma once

#include <cstdarg>

#include "platform/com/hresult.h"

namespace common {

class CAppContext {
public:
    // The text with that number; an empty text when there is none. The text stays valid for the life of the
    // module.
    static LPCWSTR get_String(ULONG id);
    // The text with that number used as a printf-style format. The result lives in a small ring of buffers
    // of the calling thread: use or copy it before a few more calls.
    static LPCWSTR format_String(ULONG id, va_list args);
    // The resource-only message library ("messages", loaded as data and kept); S_FALSE and null when it is
    // not installed.
    static HRESULT get_MessageModule(HMODULE* module);
};

}  // namespace common
