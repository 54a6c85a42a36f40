// Religion codes: a person's religion is an index into the table of two-letter GEDCOM codes ("?" for none),
// shown as a translated name.
#pragma once

#include "platform/com/unknown.h"

// The code of an index 0 to 34.
const char16_t* get_ReligionCode(LONG index);
// The translated name; index 34 reads as index 0.
const char16_t* get_ReligionName(LONG index);
// The index of a code by its first two letters, any case; 0 for none or an unknown code.
LONG find_ReligionCode(const char16_t* text);
