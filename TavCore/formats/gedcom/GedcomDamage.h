// Damage found while splitting a GEDCOM text into lines. None of it stops the reading; the reader lists it.
#pragma once

#include <vector>

#include "platform/win/types.h"

enum class GedcomDamageKind {
    no_Level,        // a line that does not start with a level: dropped
    huge_Level,      // a level above 99; one beyond 32 bits reads as 4294967295
    level_Jump,      // a level more than one deeper than the line before
    cut_Line,        // the last line has no line break: the text may have been cut
    zero_Character,  // a zero character inside the text: it ends its line
};

struct GedcomDamage {
    // The raw line of the text, from 1.
    ULONG line;
    GedcomDamageKind kind;

    bool operator==(const GedcomDamage&) const = default;
};

using GedcomDamageList = std::vector<GedcomDamage>;
