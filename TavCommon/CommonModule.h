// The common library's module context and its translated texts. The library's context is its own (the
// application context is linked into every module); it finds the language and messages libraries beside
// this library.
#pragma once

#include <cstdarg>

#include "platform/com/hresult.h"
#include "platform/win/types.h"

class CAppContext;

namespace common {

// The library's context, made on first use and deleted when the library unloads.
CAppContext* get_AppContext();
// The translated text of the message; "" when there is none. Valid until the language changes.
LPCWSTR load_String(ULONG id);
// The message with its %1-style inserts filled from the arguments; each insert's type comes from the
// message text (%1!d! an int, %1 a text). Valid until a few more formatted texts were made on this thread.
LPCWSTR format_String(ULONG id, ...);
LPCWSTR vformat_String(ULONG id, va_list args);
// The messages library as data; S_FALSE and null when it is not installed.
HRESULT get_MessageModule(HMODULE* module);

}  // namespace common
