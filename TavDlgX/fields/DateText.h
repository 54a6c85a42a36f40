// The date fields' text: a date typed by a user read into a fresh date, and the numeric text of a date.
#pragma once

#include <string>

#include "TavCore/record/dates/CJulianDate.h"

// False when the text is no date (the date is then empty); an empty text is the empty date.
bool parse_DateText(const char16_t* text, CJulianDate* date);
// "< 20.11.1970", "11.1970", "1970" or "" for the empty date.
std::u16string date_Text(const CJulianDate& date);
// A real day: one without day or month, or one its calendar has (Julian before 15 October 1582).
inline bool is_RealDay(const CJulianDate& date) {
    return date.get_Day() != CJulianDate::UNKNOWN_DAY && date.is_Valid();
}
