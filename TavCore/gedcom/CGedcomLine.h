// One split GEDCOM line. Its parts point into the parser's text buffer, where the splitter has terminated
// each part in place.
#pragma once

#include "platform/win/types.h"

class CJulianDate;
class CTextBuffer;

class CGedcomLine {
public:
    // Fills the line from the next line of the buffer; false at the end.
    bool split(CTextBuffer* text);
    bool parse_Date(CJulianDate* date) const;
    // Splits the value as a personal name: "given /surname/", with a nickname in quotes.
    void split_Name(const char16_t** given, const char16_t** nickname, const char16_t** surname) const;

    ULONG level_ = 0;
    // With its "@" signs, or empty.
    const char16_t* xref_ = nullptr;
    const char16_t* tag_ = nullptr;
    const char16_t* value_ = nullptr;
};
