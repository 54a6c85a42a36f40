// Date values: reading free text, the text forms, day numbers, calendar checks, ordering and ages.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "TavCore/record/dates/CJulianDate.h"
#include "platform/text/text.h"

namespace {

using D = CJulianDate;
constexpr WORD UNKNOWN = D::UNKNOWN_YEAR;

// The fields as one readable text: "q3 255.6.1928".
std::string fields(const D& date) {
    // The qualifier, day, month and year all go into the text, so comparing two of these strings
    // compares the whole record. Unknown parts stay visible as their raw numbers, such as day 255,
    // where the numeric form would show only "?".
    return "q" + std::to_string(date.get_Qualifier()) + " " + std::to_string(date.get_Day()) + "." +
           std::to_string(date.get_Month()) + "." + std::to_string(date.get_Year());
}

std::u16string numeric(const D& date) {
    char16_t buffer[64];
    // The returned count must leave out the terminator, which is what the length check below pins
    // down. The check is an EXPECT because the ASSERT macros return without a value and so cannot
    // stand in a function that returns a string.
    int written = date.format_Numeric(buffer, 64);
    EXPECT_EQ(written, static_cast<int>(text::length(buffer)));
    return buffer;
}

std::string utf8(const std::u16string& text) {
    // Failure messages go to a narrow stream, which has no insertion operator for a char16_t
    // string, so texts are converted first.
    return text::to_Utf8(text);
}

}  // namespace

// Reading does not check the calendar: 29.2.1970 is accepted here, while is_Valid refuses the same
// date further down. A caller that needs a real day has to ask for both.
TEST(Dates, ParseReadsTheTextsUsersAndGedcomFilesWrite) {
    struct Case {
        const char16_t* text;
        bool read;
        D date;
        const char16_t* numeric;
    };
    const Case cases[] = {
        {u"20.11.1970", true, {20, 11, 1970}, u"20.11.1970"},
        {u"20.11.70", true, {20, 11, 70}, u"20.11.70"},  // no century is added
        {u"29.2.1970", true, {29, 2, 1970}, u"29.2.1970"},
        {u"20 NOV 1970", true, {20, 11, 1970}, u"20.11.1970"},
        {u"20 März 1970", true, {20, 3, 1970}, u"20.3.1970"},
        {u"  20-MÄR-1970", true, {20, 3, 1970}, u"20.3.1970"},
        {u"20 mär 1970", true, {20, 3, 1970}, u"20.3.1970"},
        {u"November 1970", true, {0, 11, 1970}, u"11.1970"},
        {u"11/1970", true, {0, 11, 1970}, u"11.1970"},
        {u"1970", true, {0, 0, 1970}, u"1970"},
        {u"20 NOV ", true, {20, 11, 0}, u"20.11.0"},
        {u"März", true, {0, 3, 0}, u"3.0"},
        {u"Maj 1900", true, {0, 5, 1900}, u"5.1900"},  // the Danish word is found by its name alone
        {u"Feburar 1900", true, {0, 2, 1900}, u"2.1900"},
        {u"10021970", true, {10, 2, 1970}, u"10.2.1970"},  // DDMMYYYY
        {u"10131970", true, {10, 1, 1970}, u"10.1.1970"},  // month 13 wraps to 1
        {u"10001970", true, {10, 0, 1970}, u"10.0.1970"},
        {u"CA 20 NOV 1970", true, {20, 11, 1970, D::ABOUT}, u"? 20.11.1970"},
        {u"?20 NOV 1970", true, {20, 11, 1970, D::ABOUT}, u"? 20.11.1970"},
        {u"< 20 NOV 1970", true, {20, 11, 1970, D::BEFORE}, u"< 20.11.1970"},
        {u">20 NOV 1970", true, {20, 11, 1970, D::AFTER}, u"> 20.11.1970"},
        {u"vor 1900", true, {0, 0, 1900, D::BEFORE}, u"< 1900"},
        {u"ab 1900", true, {0, 0, 1900, D::AFTER}, u"> 1900"},
        {u"BEF 1 JAN 1900", true, {1, 1, 1900, D::BEFORE}, u"< 1.1.1900"},
        {u"aft 1900", true, {0, 0, 1900, D::AFTER}, u"> 1900"},
        {u"ABT 1900", true, {0, 0, 1900, D::ABOUT}, u"? 1900"},
        {u"ca. 1900", true, {0, 0, 1900, D::ABOUT}, u"? 1900"},
        {u"um 1900", true, {0, 0, 1900, D::ABOUT}, u"? 1900"},
        {u"~1900", true, {0, 0, 1900, D::ABOUT}, u"? 1900"},
        {u"11.??.1993", true, {11, 0, 1993}, u"11.0.1993"},
        // The first "?" is the qualifier, the second an unknown day.
        {u"??.6.1928", true, {255, 6, 1928, D::ABOUT}, u"? ?.6.1928"},
        {u"??.??.????", true, {255, 0, UNKNOWN, D::ABOUT}, u"? ?.0.?"},
        // The forms the record writes for an unknown day or year.
        {u"?.6.1928", true, {255, 6, 1928}, u"?.6.1928"},
        {u"?", true, {0, 0, UNKNOWN}, u"?"},
        {u"6.?", true, {0, 6, UNKNOWN}, u"6.?"},
        {u"Jun ?", true, {0, 6, UNKNOWN}, u"6.?"},
        {u"< ?", true, {0, 0, UNKNOWN, D::BEFORE}, u"< ?"},
        {u"", true, {}, u""},
        {u" \t\r ", true, {}, u""},
        {u"./- :", false, {}, u""},
        {u"BET 1900 AND 1910", false, {}, u""},
        {u"CAL 1900", false, {}, u""},
    };
    for (const Case& c : cases) {
        // A failed read keeps the day, month and year it had: start from an empty record.
        D date;
        EXPECT_EQ(date.parse(c.text), c.read) << utf8(c.text);
        EXPECT_EQ(fields(date), fields(c.date)) << utf8(c.text);
        // This formats the date that was read, not the expected one, so each row also ties the
        // reader to the writer: "CA 20 NOV 1970" has to come out as "? 20.11.1970".
        EXPECT_EQ(numeric(date), c.numeric) << utf8(c.text);
    }
}

TEST(Dates, UnreadableFirstWordKeepsTheQualifierAndThePreviousDate) {
    D date;
    // The rest of the test checks what survives of this date, so it stops here if the date was not
    // read.
    ASSERT_TRUE(date.parse(u"20.11.1970"));
    EXPECT_FALSE(date.parse(u"vor Ostern 1900"));
    // The result mixes two calls: "vor" was already stored as BEFORE when "Ostern" failed, while
    // day, month and year still come from the earlier text.
    EXPECT_EQ(fields(date), fields({20, 11, 1970, D::BEFORE}));
    // Delimiters alone clear everything.
    EXPECT_FALSE(date.parse(u"BEF --"));
    // Here the qualifier is gone as well, although "BEF" was read, so a failed read does not
    // always leave the old date in place.
    EXPECT_EQ(fields(date), fields({}));
}

TEST(Dates, ParseReadsLongTextsWholeAndLeavesTheTextRingAlone) {
    std::u16string text(20000, u' ');
    text += u"20 NOV 1970";
    // The marker is a pointer to text held by the ring, not a copy. If parse took its working
    // space from the ring, a long input could overwrite these characters, and the later
    // comparisons of the same pointer would show it.
    const char16_t* marker = D(1, 2, 1903).to_Text();
    ASSERT_EQ(std::u16string(marker), u"1.2.1903");
    D date;
    EXPECT_TRUE(date.parse(text.c_str()));
    EXPECT_EQ(fields(date), fields({20, 11, 1970}));
    EXPECT_EQ(std::u16string(marker), u"1.2.1903");

    // A run of digits far longer than DDMMYYYY still counts as read. Only the success and the
    // untouched marker are required here, not which date comes out.
    std::u16string digits(30000, u'7');
    EXPECT_TRUE(date.parse(digits.c_str()));
    EXPECT_EQ(std::u16string(marker), u"1.2.1903");
}

TEST(Dates, EveryTextFormWritesUnknownPartsAsQuestionMarksAndReadsBack) {
    struct Case {
        D date;
        const char16_t* numeric;
        const char16_t* short_Names;
        const char16_t* long_Names;
    };
    // In the row with day 255 and month 0 the two name forms have two blanks in "?.  ?": the month
    // name is empty, but the separators on both sides of it are still written. The numeric form
    // writes the same month as 0.
    const Case cases[] = {
        {{20, 11, 1970}, u"20.11.1970", u"20. Nov 1970", u"20. November 1970"},
        {{0, 3, 1970, D::BEFORE}, u"< 3.1970", u"< Mär 1970", u"< März 1970"},
        {{0, 0, 1970, D::AFTER}, u"> 1970", u"> 1970", u"> 1970"},
        {{255, 6, 1928, D::ABOUT}, u"? ?.6.1928", u"? ?. Jun 1928", u"? ?. Juni 1928"},
        {{255, 6, 1928}, u"?.6.1928", u"?. Jun 1928", u"?. Juni 1928"},
        {{255, 0, UNKNOWN}, u"?.0.?", u"?.  ?", u"?.  ?"},
        {{0, 12, UNKNOWN, D::AFTER}, u"> 12.?", u"> Dez ?", u"> Dezember ?"},
        {{0, 0, UNKNOWN}, u"?", u"?", u"?"},
        {{}, u"", u"", u""},
    };
    for (const Case& c : cases) {
        char16_t buffer[64];
        EXPECT_EQ(numeric(c.date), c.numeric) << fields(c.date);
        EXPECT_EQ(std::u16string(c.date.to_Text()), c.numeric) << fields(c.date);
        EXPECT_EQ(c.date.format(buffer, 64), static_cast<int>(text::length(c.short_Names)));
        EXPECT_EQ(std::u16string(buffer), c.short_Names) << fields(c.date);
        c.date.format_Report(buffer, 64);
        EXPECT_EQ(std::u16string(buffer), c.long_Names) << fields(c.date);

        // The numeric text, straight from the ring, reads back to the same record; so do the short names
        // where a month or no day is set (a day without a month has no name to stand between).
        D back;
        EXPECT_TRUE(back.parse(c.date.to_Text())) << fields(c.date);
        EXPECT_EQ(fields(back), fields(c.date));
        // The row {255, 0, UNKNOWN} is the one that stops here; its numeric text "?.0.?" has
        // already been read back above.
        if (!c.date.get_Month() && c.date.get_Day()) continue;
        // The buffer holds the long names from format_Report by now, so the short form has to be
        // written again before it is read back.
        c.date.format(buffer, 64);
        EXPECT_TRUE(back.parse(buffer)) << utf8(buffer);
        EXPECT_EQ(fields(back), fields(c.date)) << utf8(buffer);
    }
    EXPECT_EQ(std::u16string(D::get_MonthName(1)), u"Januar");
    EXPECT_EQ(std::u16string(D::get_MonthName(13)), u"");
}

TEST(Dates, StreamFormsAndMonthLists) {
    struct Case {
        D date;
        const char16_t* numeric;
        const char16_t* long_Names;
        const char16_t* short_Names;
    };
    // The short stream form has no dot after the day, "12 Mär 1850", unlike the short buffer form
    // checked above, which gives "20. Nov 1970". The long form keeps the dot.
    const Case cases[] = {
        {{12, 3, 1850}, u"12.3.1850", u"12. März 1850", u"12 Mär 1850"},
        {{0, 3, 1850, D::ABOUT}, u"? 3.1850", u"? März 1850", u"? Mär 1850"},
        {{0, 0, 1850, D::BEFORE}, u"< 1850", u"< 1850", u"< 1850"},
        {{}, u"", u"", u""},
    };
    for (const Case& c : cases) {
        std::basic_ostringstream<char16_t> numeric, long_Names, short_Names;
        c.date.write_Numeric(numeric);
        c.date.write_LongMonth(long_Names);
        c.date.write_ShortMonth(short_Names);
        EXPECT_EQ(numeric.str(), c.numeric) << fields(c.date);
        EXPECT_EQ(long_Names.str(), c.long_Names) << fields(c.date);
        EXPECT_EQ(short_Names.str(), c.short_Names) << fields(c.date);
    }
    const auto names = D::month_Names(true);
    // An ASSERT, because the lines below index up to element 11.
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names[0], u"Januar");
    EXPECT_EQ(names[11], u"Dezember");
    // The list counts from 0, so index 2 is March, whereas month_Name counts from 1 and gives an
    // empty text for 0 and 13. calendar_MonthName wraps instead: 15 - 12 = 3, which is März.
    EXPECT_EQ(D::month_Names(false)[2], u"Mär");
    EXPECT_EQ(std::u16string(D::month_Name(0, true)), u"");
    EXPECT_EQ(std::u16string(D::month_Name(13, false)), u"");
    EXPECT_EQ(std::u16string(D::calendar_MonthName(15, true)), u"März");
}

TEST(Dates, NextAndPreviousDayCrossTheCalendarReform) {
    struct Case {
        D date, next;
    };
    // Each pair is walked in both directions. The day after 4.10.1582 is 15.10.1582, and the step
    // back must skip the same ten days. The last row shows that the qualifier travels with the
    // date, even across a year's end.
    const Case cases[] = {
        {{4, 10, 1582}, {15, 10, 1582}},
        {{28, 2, 1900}, {1, 3, 1900}},
        {{28, 2, 2000}, {29, 2, 2000}},
        {{31, 12, 1999, D::ABOUT}, {1, 1, 2000, D::ABOUT}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fields(c.date.next_Day()), fields(c.next)) << fields(c.date);
        EXPECT_EQ(fields(c.next.previous_Day()), fields(c.date)) << fields(c.next);
    }
    // The four years cover each branch of the Gregorian rule: 2000 divides by 400, 1900 by 100 but
    // not by 400, 1996 by 4 only, and 1999 by none of them.
    EXPECT_TRUE(D::is_LeapYear(2000));
    EXPECT_FALSE(D::is_LeapYear(1900));
    EXPECT_TRUE(D::is_LeapYear(1996));
    EXPECT_FALSE(D::is_LeapYear(1999));
    EXPECT_TRUE(D::is_Greater(D(2, 1, 1900), D(1, 1, 1900)));
    EXPECT_FALSE(D::is_Greater(D(1, 1, 1900), D(2, 1, 1900)));
    EXPECT_TRUE(D::is_Less(D(1, 1, 1900), D(2, 1, 1900)));
}

TEST(Dates, TextFormsStayInsideTheBuffer) {
    // Filled with a non-zero character, so that a terminator found afterwards must have been
    // written by the call.
    char16_t buffer[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
    // The size counts the terminator: of "< 20. November 1970" five characters fit into six
    // places, and the result is the number written, not the length of the full text.
    EXPECT_EQ(D(20, 11, 1970, D::BEFORE).format_Report(buffer, 6), 5);
    EXPECT_EQ(std::u16string(buffer), u"< 20.");
    EXPECT_EQ(D(20, 11, 1970).format_Numeric(buffer, 0), 0);
}

TEST(Dates, DayNumbersFollowTheCalendarReform) {
    struct Case {
        D date;
        LONG day;
    };
    // The numbers run on without a gap where the calendar jumps: 4.10.1582 is 2299160 and
    // 15.10.1582 is 2299161. Within year 1, 1721788 - 1721424 = 364, the distance from the first
    // to the last day of a 365-day year.
    const Case cases[] = {
        {{1, 1, 2000}, 2451545},   {{4, 10, 1582}, 2299160},  // the last Julian day
        {{15, 10, 1582}, 2299161},                            // the first Gregorian day
        {{1, 3, 1900}, 2415080},   {{1, 1, 1}, 1721424},     {{31, 12, 1}, 1721788},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.date.to_JulianDay(), c.day) << fields(c.date);
        // Starting with AFTER shows that from_JulianDay sets day, month and year but leaves the
        // qualifier alone.
        D back(0, 0, 0, D::AFTER);
        back.from_JulianDay(c.day);
        EXPECT_EQ(fields(back), fields({c.date.get_Day(), c.date.get_Month(), c.date.get_Year(), D::AFTER}));
    }
    // Every day from the first century to the twenty-first converts there and back, one number a day.
    D previous;
    previous.from_JulianDay(1721424);
    for (LONG day = 1721425; day <= 2500000; ++day) {
        D date;
        date.from_JulianDay(day);
        // With ASSERT the loop ends at the first bad day; a systematic error would otherwise
        // report hundreds of thousands of failures.
        ASSERT_EQ(date.to_JulianDay(), day) << fields(date);
        // Packed values must rise strictly with the day number, so no two numbers give the same
        // date and packed values can be compared to order full dates. Both dates carry the default
        // qualifier, so it plays no part here.
        ASSERT_TRUE(date.packed() > previous.packed()) << fields(date);
        previous = date;
    }
}

TEST(Dates, ValidDatesExistInTheirCalendar) {
    struct Case {
        D date;
        bool valid;
    };
    // A missing part cannot make a date invalid: 0.2.1970 passes, and so does 31.0.1900, as there
    // is no month to measure the day against.
    const Case cases[] = {
        {{29, 2, 1970}, false}, {{31, 4, 1900}, false}, {{29, 2, 1900}, false},
        {{29, 2, 2000}, true},  {{29, 2, 1500}, true},  // a Julian leap year
        {{5, 10, 1582}, false},                         // dropped by the reform
        {{28, 2, 1970}, true},  {{0, 2, 1970}, true},   {{31, 0, 1900}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.date.is_Valid(), c.valid) << fields(c.date);
}

TEST(Dates, OrderingWeighsBeforeAndAfter) {
    struct Case {
        D a, b;
        bool before;
    };
    // False means "not known to be before", not "later": an empty date and 1900 give false in both
    // directions. With different years, AFTER on the left or BEFORE on the right spoils the
    // answer, so "> 1900" is not before 1901, while ABOUT changes nothing. With equal years and a
    // month missing on one side, only BEFORE on the left or AFTER on the right gives true.
    const Case cases[] = {
        {{0, 0, 1900}, {0, 0, 1901}, true},
        {{0, 0, 1901}, {0, 0, 1900}, false},
        {{0, 0, 1900, D::BEFORE}, {0, 0, 1900}, true},
        {{0, 0, 1900}, {0, 0, 1900, D::AFTER}, true},
        {{0, 0, 1900}, {0, 0, 1900}, false},
        {{0, 0, 1900, D::BEFORE}, {0, 0, 1900, D::BEFORE}, false},
        {{}, {0, 0, 1900}, false},
        {{0, 0, 1900}, {}, false},
        {{0, 0, 1900}, {0, 0, 0, D::AFTER}, true},
        {{0, 0, 1900, D::AFTER}, {0, 0, 1901}, false},
        {{0, 0, 1900}, {0, 0, 1901, D::BEFORE}, false},
        {{0, 0, 1900, D::ABOUT}, {0, 0, 1901}, true},
        {{0, 0, 1900}, {0, 0, UNKNOWN}, true},
        {{0, 5, 1900}, {0, 6, 1900}, true},
        {{0, 5, 1900, D::AFTER}, {0, 6, 1900}, true},  // set months decide alone
        {{0, 0, 1900}, {0, 6, 1900}, false},
        {{0, 0, 1900, D::BEFORE}, {0, 6, 1900}, true},
        {{0, 6, 1900}, {0, 0, 1900, D::AFTER}, true},
        {{1, 6, 1900}, {2, 6, 1900}, true},
        {{2, 6, 1900}, {1, 6, 1900}, false},
        {{1, 6, 1900, D::BEFORE}, {1, 6, 1900}, false},  // set days decide alone
        {{0, 6, 1900, D::BEFORE}, {1, 6, 1900}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(D::is_Before(c.a, c.b), c.before) << fields(c.a) << " before " << fields(c.b);
}

TEST(Dates, YearsBetweenCountsFullYears) {
    struct Case {
        D birth, reference;
        LONG years;
    };
    // The difference of the years drops by one if the reference day and month come before the
    // birthday: 15.6.1900 to 14.6.1950 gives 50 - 1 = 49. Missing parts count as 0, so a bare 1950
    // lies before 15.6. and also gives 49, while a bare birth year 1900 gives the full 50. A
    // missing year on either side gives -1.
    const Case cases[] = {
        {{15, 6, 1900}, {14, 6, 1950}, 49},
        {{15, 6, 1900}, {15, 6, 1950}, 50},
        {{15, 6, 1900}, {1, 5, 1950}, 49},
        {{15, 6, 1900}, {0, 0, 1950}, 49},
        {{0, 0, 1900}, {15, 6, 1950}, 50},
        {{15, 6, 0}, {15, 6, 1950}, -1},
        {{15, 6, 1900}, {}, -1},
        {{12, 5, 1850}, {11, 5, 1900}, 49},
        {{12, 5, 1850}, {12, 5, 1900}, 50},
        // An unknown year ("?") counts as missing, never as the year 65535.
        {{12, 5, 1850}, {1, 1, UNKNOWN}, -1},
        {{1, 1, UNKNOWN}, {12, 5, 1850}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(D::years_Between(c.birth, c.reference), c.years)
            << fields(c.birth) << " to " << fields(c.reference);
}

TEST(Dates, TodayIsAValidDateAndKeepsTheQualifier) {
    D today(0, 0, 0, D::ABOUT);
    today.set_Today();
    // Only a lower bound, since the date comes from the clock and the test has to hold on later
    // days too.
    EXPECT_GE(today.get_Year(), 2024);
    // Day and month are checked by themselves because is_Valid accepts 0 for either of them.
    EXPECT_GE(today.get_Day(), 1);
    EXPECT_GE(today.get_Month(), 1);
    EXPECT_TRUE(today.is_Valid());
    EXPECT_EQ(today.get_Qualifier(), D::ABOUT);
}
