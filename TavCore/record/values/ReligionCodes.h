// A person's religion: an index 0-34 stored with the person, a two-letter code in GEDCOM RELI lines, a
// translated name on screen.
#pragma once

#include "platform/win/types.h"

// The code of an index (0 and 34: "?"); "?" for an index outside the table.
const char16_t* get_ReligionCode(LONG index);
// The translated name of an index; index 34 and indexes outside the table show the name of 0.
const char16_t* get_ReligionName(LONG index);
// The index of a code: only the first two characters count, letters in either case; the aliases "GK", "JU"
// and "OR" are read too. Empty, "?" and unknown codes give 0 (an unknown one is logged).
LONG find_ReligionCode(const char16_t* text);
