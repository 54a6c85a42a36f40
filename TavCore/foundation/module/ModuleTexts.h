// Translated texts of the core library by number, through the module's application context.
#pragma once

#include "platform/com/unknown.h"

// The language object keeps the text; callers do not free it.
const char16_t* load_String(UINT id);
// The translated text used as a printf-style format, filled in the text ring.
const char16_t* format_String(UINT id, ...);
