// One split GEDCOM line. Its parts point into the parser's text buffer, where the splitter has terminated
// each part in place.
#pragma once

#include <string_view>

#include "TavCore/formats/gedcom/GedcomDamage.h"
#include "platform/win/types.h"

class CTextBuffer;

// The parts of one line of 16-bit or 8-bit text.
template <class Unit>
struct GedcomLineParts {
    ULONG level = 0;
    // With its "@" signs, or empty.
    Unit* xref = nullptr;
    Unit* tag = nullptr;
    Unit* value = nullptr;
    // The level had more than 32 bits of digits.
    bool levelOverflow = false;
};

// Splits one line in place: level, optional xref, tag and value (trailing blanks kept). False, and nothing
// changed, when the line does not start with a level after blanks, tabs and line breaks.
template <class Unit>
bool split_GedcomLine(Unit* line, GedcomLineParts<Unit>& parts);

// Compares a tag with a fixed tag on the first four characters (a shorter tag together with its end).
bool is_GedcomTag(const char16_t* tag, std::u16string_view fixed);
bool is_GedcomTagNoCase(const char16_t* tag, std::u16string_view fixed);

// The highest level a GEDCOM line may have.
inline constexpr ULONG kGedcomMaxLevel = 99;

class CGedcomLine {
public:
    // Fills the line from the next line of the buffer that has a level; false at the end. Lines without a
    // level, huge levels, zero characters and a last line without a break go to the damage list.
    bool split(CTextBuffer* text, GedcomDamageList* damage = nullptr);
    // Splits the value in place as a personal name: "given "nickname" /surname/". Parts not there are empty.
    void split_Name(const char16_t** given, const char16_t** nickname, const char16_t** surname);
    bool is_Tag(std::u16string_view fixed) const { return is_GedcomTag(tag_, fixed); }

    ULONG level_ = 0;
    char16_t* xref_ = nullptr;
    char16_t* tag_ = nullptr;
    char16_t* value_ = nullptr;
};
