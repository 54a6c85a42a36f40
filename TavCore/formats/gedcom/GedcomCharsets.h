// The encoding names of the stream library paired with the values of the GEDCOM header's CHAR line. Lookups
// go through the rows in order, compare without case and take the first match.
#pragma once

#include <string>
#include <string_view>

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

// The encoding a CHAR value names: the table's, else the value itself. Blanks around the value do not count;
// an empty value names none (empty).
std::u16string find_EncodingOfCharValue(std::u16string_view value);
// The CHAR value to write for an encoding: the table's, else the encoding name itself.
const char16_t* find_CharValueOfEncoding(const char16_t* encoding);
