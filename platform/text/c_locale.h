#pragma once
#include <locale.h>

namespace text {

// The "C" locale, made once: number conversions that must not follow the user's locale use it.
locale_t c_Locale();

}  // namespace text
