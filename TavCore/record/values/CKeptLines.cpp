/*
 * Gives the person numbers inside kept lines their new values after persons are renumbered.
 * renumber_Persons passes each line's text, anchor and partner fields to the caller's function;
 * the helpers find a number within a string and replace just its digits. A string that does not
 * fit the expected form stays as it is.
 */
#include "TavCore/record/values/CKeptLines.h"

#include <string>

namespace {

// The decimal digits of a text, read as a number; false for an empty text or another character.
bool parse_KeptNumber(std::u16string_view digits, LONG& number) {
    number = 0;
    if (digits.empty() || digits.size() > 10) return false;
    long long value = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + (c - u'0');
    }
    if (value > 0x7FFFFFFF) return false;
    number = LONG(value);
    return true;
}

std::u16string kept_Decimal(LONG number) {
    std::u16string text;
    for (char digit : std::to_string(number))
        text += char16_t(digit);
    return text;
}

// A text that ends in a pointer to a person ("@I12@") with the pointer renumbered.
void renumber_KeptPointer(std::u16string& text, const std::function<LONG(LONG)>& renumber) {
    if (text.size() < 4 || text.back() != u'@') return;
    // The search starts before the closing sign. In "ASSO", tab, "@I12@" it finds position 5, and
    // the ten characters leave 10 - 5 - 3 = 2 digits, "12".
    const std::size_t at = text.rfind(u'@', text.size() - 2);
    if (at == std::u16string::npos || at + 1 >= text.size() || text[at + 1] != u'I') return;
    // The pointer must be the whole text or follow a blank or tab; otherwise it is the tail of
    // some other word.
    if (at > 0 && text[at - 1] != u' ' && text[at - 1] != u'\t') return;
    LONG number = 0;
    if (!parse_KeptNumber(std::u16string_view(text).substr(at + 2, text.size() - at - 3), number)) return;
    const LONG renumbered = renumber(number);
    if (renumbered != number) text.replace(at + 2, text.size() - at - 3, kept_Decimal(renumbered));
}

// A family anchor with its partners renumbered; which of the couple's families it names stays.
void renumber_KeptFamilyAnchor(std::u16string& anchor, const std::function<LONG(LONG)>& renumber) {
    const std::size_t tab = anchor.find(u'\t');
    if (tab == std::u16string::npos || tab + 1 >= anchor.size() || anchor[tab + 1] != CKeptLines::kFamilyMark)
        return;
    const std::u16string_view numbers = std::u16string_view(anchor).substr(tab + 2);
    const std::size_t comma = numbers.find(u',');
    if (comma == std::u16string_view::npos) return;
    const std::size_t last = numbers.find(u',', comma + 1);
    // Copied, since numbers is a view into the anchor that is about to change. For "12,13,1" it
    // holds ",1", comma included.
    const std::u16string ordinal(last == std::u16string_view::npos ? std::u16string_view()
                                                                   : numbers.substr(last));
    LONG husband = 0, wife = 0;
    // Both numbers are read before the anchor is cut, so a malformed one stays whole.
    if (!parse_KeptNumber(numbers.substr(0, comma), husband) ||
        !parse_KeptNumber(
            numbers.substr(comma + 1, last == std::u16string_view::npos ? last : last - comma - 1), wife))
        return;
    anchor.resize(tab + 2);
    ((anchor += kept_Decimal(renumber(husband))) += u',') += kept_Decimal(renumber(wife));
    anchor += ordinal;
}

}  // namespace

void CKeptLines::renumber_Persons(const std::function<LONG(LONG)>& renumber) {
    for (Line& line : lines_) {
        renumber_KeptPointer(line.text, renumber);
        renumber_KeptPointer(line.anchor, renumber);
        renumber_KeptFamilyAnchor(line.anchor, renumber);
        // A partner number of 0 stands for none and is not handed to renumber.
        if (line.familyHusband) line.familyHusband = renumber(line.familyHusband);
        if (line.familyWife) line.familyWife = renumber(line.familyWife);
    }
}
