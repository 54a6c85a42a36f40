// The common library's translated texts for the libraries that link it.
#pragma once

#include <cstdarg>

#include "platform/win/export.h"
#include "platform/win/types.h"

class TAV_EXPORT CTavTranslation {
public:
    // The text of the message number in the current language ("" when there is none); copy or show it at
    // once, a language change replaces it.
    static LPCWSTR Translate(ULONG id);
    // The message with its inserts filled from the arguments.
    static LPCWSTR Format(ULONG id, ...);
};
