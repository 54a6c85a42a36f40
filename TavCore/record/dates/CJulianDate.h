// The eight-byte date of every event: day, month, year and a qualifier (none, before, after, about).
// Year 0 is no date; 0xFFFF an unknown year, and a day of 255 an unknown day; both are written "?".
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "platform/win/types.h"

class CJulianDate {
public:
    enum Qualifier : LONG { EXACT = 0, BEFORE = 1, AFTER = 2, ABOUT = 3 };
    static constexpr BYTE UNKNOWN_DAY = 0xFF;
    static constexpr WORD UNKNOWN_YEAR = 0xFFFF;

    constexpr CJulianDate() = default;
    constexpr CJulianDate(BYTE day, BYTE month, WORD year, LONG qualifier = EXACT)
        : day_(day), month_(month), year_(year), qualifier_(qualifier) {}

    BYTE get_Day() const { return day_; }
    BYTE get_Month() const { return month_; }
    WORD get_Year() const { return year_; }
    LONG get_Qualifier() const { return qualifier_; }

    // Reads a date from free text as users and GEDCOM files write it; false when nothing was read. A false
    // result after a qualifier word keeps that qualifier and the previous day, month and year.
    bool parse(const char16_t* text);

    // The text forms write at most count units with the terminator (the text is cut to fit) and return the
    // number of characters written. An unknown day or year is written "?".
    // "< 20.11.1970", "11.1970", "1970" or an empty text.
    int format_Numeric(char16_t* buffer, std::size_t count) const;
    // format_Numeric at the write position of the general library's text ring, not committed.
    const char16_t* to_Text() const;
    // With the short month names of event texts and charts: "20. Nov 1970", "Nov 1970", "1970".
    int format(char16_t* buffer, std::size_t count) const;
    // With the long month names of reports: "20. November 1970".
    int format_Report(char16_t* buffer, std::size_t count) const;
    // The report name of a month 1 to 12; empty for any other value.
    static const char16_t* get_MonthName(int month);
    // The long (report) or short name of a month 1 to 12; empty for any other value.
    static const char16_t* month_Name(int month, bool longName);
    // As month_Name, for the calendar's running months: a month above 12 counts modulo 12.
    static const char16_t* calendar_MonthName(int month, bool longName);
    // The twelve long or short names, January first.
    static std::vector<std::u16string> month_Names(bool longName);
    // The text forms written to a stream: numeric ("< 20.11.1970"), with the long month name
    // ("20. November 1970") and with the short one after a blank ("20 Nov 1970"); nothing for an empty date.
    void write_Numeric(std::basic_ostream<char16_t>& out) const;
    void write_LongMonth(std::basic_ostream<char16_t>& out) const;
    void write_ShortMonth(std::basic_ostream<char16_t>& out) const;

    // The astronomical Julian Day Number; Gregorian from 15 October 1582, Julian before.
    LONG to_JulianDay() const;
    // Sets day, month and year; the qualifier stays.
    void from_JulianDay(LONG day);
    // The date one day later or earlier, through the day number; the qualifier stays.
    CJulianDate next_Day() const;
    CJulianDate previous_Day() const;
    // The Gregorian rule: divisible by 4 and not by 100, or by 400.
    static bool is_LeapYear(int year);
    // True when the day or month is 0, else when the date exists in its calendar.
    bool is_Valid() const;
    // The local date; the qualifier stays.
    void set_Today();
    // day + 256 * month + 65536 * year: the integer order is the calendar order.
    DWORD packed() const;
    // Whether a lies before b, with their qualifiers ("about" plays no part).
    static bool is_Before(const CJulianDate& a, const CJulianDate& b);
    // The sort order of vague dates: is_Less is is_Before, is_Greater(a, b) is is_Before(b, a).
    static bool is_Less(const CJulianDate& a, const CJulianDate& b) { return is_Before(a, b); }
    static bool is_Greater(const CJulianDate& a, const CJulianDate& b) { return is_Before(b, a); }
    // Full years from birth to reference; -1 when either has no year or an unknown one.
    static LONG years_Between(const CJulianDate& birth, const CJulianDate& reference);

private:
    // The three text forms; names is null for the numeric one.
    int write(char16_t* buffer, std::size_t count, const char16_t* (*names)(int)) const;

    // 1 to 31; 0 no day; 255 unknown
    BYTE day_ = 0;
    // 1 to 12; 0 no month
    BYTE month_ = 0;
    // 0 no date; 0xFFFF unknown
    WORD year_ = 0;
    // 0 none, 1 before, 2 after, 3 about
    LONG qualifier_ = EXACT;
};

static_assert(sizeof(CJulianDate) == 8);
