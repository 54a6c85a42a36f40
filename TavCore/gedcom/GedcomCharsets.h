// The encoding names of the stream library paired with the values of the GEDCOM header's CHAR line. Lookups
// go through the rows in order, compare without case and take the first match.
#pragma once

#include "platform/win/types.h"

struct GedcomCharsetEntry {
    const char16_t* encoding;
    const char16_t* charValue;
};

struct GedcomCharsetTable {
    ULONG count;
    const GedcomCharsetEntry* rows;
};

// Never null; constant for the life of the module.
const GedcomCharsetTable* get_GedcomCharsetTable();
// "UTF-16LE", the encoding of GEDCOM text written into memory.
const char16_t* get_Utf16LeEncodingName();
