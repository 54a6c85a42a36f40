// The eight-byte date of every event: day, month, year and a qualifier (none, before, after, about).
// Year 0 is no date; 0xFFFF an unknown year, and a day of 255 an unknown day.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

class CJulianDate {
public:
    // Reads a date from free text as users and GEDCOM files write it; false when nothing was read.
    bool parse(const char16_t* text);
    // "%s%d.%d.%d", "%s%d.%d" or "%s%d" with the qualifier prefix; the number of characters written.
    int format_Numeric(char16_t* buffer) const;
    // format_Numeric at the write position of the text ring, not committed.
    const char16_t* to_Text() const;
    // With month names for event texts and charts.
    int format(char16_t* buffer) const;
    // With month names for reports.
    int format_Report(char16_t* buffer) const;
    static const char16_t* get_MonthName(int month);
    // The astronomical Julian Day Number; Gregorian from 15 October 1582.
    LONG to_JulianDay() const;
    // Sets day, month and year; the qualifier stays.
    void from_JulianDay(LONG day);
    bool is_Valid() const;
    void set_Today();
    // day + 256 * month + 65536 * year: the integer order is the calendar order.
    DWORD packed() const;
    static bool is_Before(const CJulianDate& a, const CJulianDate& b);
    // Full years from birth to reference; -1 when either has no year.
    static LONG years_Between(const CJulianDate& birth, const CJulianDate& reference);

private:
    // 1 to 31; 0 no day; 255 unknown
    BYTE day_;
    // 1 to 12; 0 no month
    BYTE month_;
    // 0 no date; 0xFFFF unknown
    WORD year_;
    // 0 none, 1 before, 2 after, 3 about
    LONG qualifier_;
};

static_assert(sizeof(CJulianDate) == 8);
