// Translated texts by number, the same way in every module.
#pragma once

#include "platform/win/export.h"
#include "platform/win/types.h"

class TAV_EXPORT CTavTranslation {
public:
    // The text with that number in the current language; it belongs to the language object (an empty text
    // when there is none).
    static LPCWSTR Translate(ULONG id);
    // The text with that number used as a printf-style format and filled with the arguments. The result is
    // valid until a few more formatted texts were made on this thread.
    static LPCWSTR Format(ULONG id, ...);
};
