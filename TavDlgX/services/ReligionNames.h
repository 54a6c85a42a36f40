// The dialog library's religion names and codes: the table it shares with the core, the names in the
// library's own language.
#pragma once

#include "TavCore/record/values/ReligionCodes.h"

// The translated name of an index 0 to 34 (34 and indexes outside the table: the name of 0).
inline const char16_t* get_ReligionText(LONG index) {
    return get_ReligionName(index);
}
// The index of a code; an unknown code gives 0 and is logged.
inline LONG find_Religion(const char16_t* text) {
    return find_ReligionCode(text);
}
