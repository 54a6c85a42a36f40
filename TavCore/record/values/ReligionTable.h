// The table of religion codes without the translated names: what a reader of religion codes needs that does
// not load the library's texts.
#pragma once

#include "platform/win/types.h"

// The code of an index (0 and 34: "?"); "?" for an index outside the table.
const char16_t* get_ReligionCode(LONG index);
// The index of a code: only the first two characters count, letters in either case; the aliases "GK", "JU"
// and "OR" are read too. Empty, "?" and unknown codes give 0.
LONG find_ReligionIndex(const char16_t* text);
