// A person's religion: an index 0-34 stored with the person, a two-letter code in GEDCOM RELI lines, a
// translated name on screen.
#pragma once

#include "TavCore/record/values/ReligionTable.h"

// The translated name of an index; index 34 and indexes outside the table show the name of 0.
const char16_t* get_ReligionName(LONG index);
// find_ReligionIndex, an unknown code logged.
LONG find_ReligionCode(const char16_t* text);
