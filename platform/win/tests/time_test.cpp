/*
 * Checks the tick counters, the conversions between SYSTEMTIME and FILETIME, local time and the
 * current time. The conversions meet in FILETIME, whose 64-bit count win::to_Ticks and
 * win::to_FileTime expose as a plain number. Values are converted forth and back, and fixed tick
 * counts guard against errors that would cancel out on the way back.
 */
#include "platform/win/time.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/win/error.h"
#include "platform/win/tests/helpers.h"

namespace {

SYSTEMTIME make_Time(WORD y, WORD mo, WORD d, WORD h = 0, WORD mi = 0, WORD s = 0, WORD ms = 0) {
    // wDayOfWeek stays 0, so a correct weekday after the round trip must have been computed from
    // the date.
    SYSTEMTIME t{};
    t.wYear = y;
    t.wMonth = mo;
    t.wDay = d;
    t.wHour = h;
    t.wMinute = mi;
    t.wSecond = s;
    t.wMilliseconds = ms;
    return t;
}

TEST(WinTime, TickCountIsMonotonicAndSleepWaits) {
    const ULONGLONG start = GetTickCount64();
    const long clockStart = win::get_Clock();
    Sleep(30);
    EXPECT_GE(GetTickCount64() - start, 30u);
    EXPECT_GE(win::get_Clock() - clockStart, 30);
    // The narrow count is the wide one's low half: read first, it trails by the time between the reads.
    const DWORD narrow = GetTickCount();
    const ULONGLONG wide = GetTickCount64();
    // The subtraction wraps in 32 bits, so it stays right even if the low half rolls over between
    // the two reads.
    EXPECT_LE(static_cast<DWORD>(wide) - narrow, 100u);
}

TEST(WinTime, SystemTimeAndFileTimeRoundTrip) {
    const struct {
        SYSTEMTIME time;
        // Units of 100 ns since the start of 1601. 1970 begins 134774 days later: 134774 * 86400 s
        // * 10000000 = 116444736000000000.
        ULONGLONG ticks;
        // Counted from Sunday as 0, so 1970-01-01, a Thursday, gives 4.
        WORD dayOfWeek;
    } cases[] = {
        {make_Time(1601, 1, 1), 0, 1},
        {make_Time(1970, 1, 1), 116444736000000000ULL, 4},
        {make_Time(2000, 2, 29, 12, 34, 56, 789), 125963012967890000ULL, 2},
        {make_Time(2024, 1, 1, 23, 59, 59, 999), 133486271999990000ULL, 1},
    };
    for (const auto& c : cases) {
        FILETIME ft;
        ASSERT_TRUE(SystemTimeToFileTime(&c.time, &ft));
        EXPECT_EQ(win::to_Ticks(ft), c.ticks) << c.time.wYear;
        SYSTEMTIME back;
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
        EXPECT_EQ(back.wYear, c.time.wYear);
        EXPECT_EQ(back.wMonth, c.time.wMonth);
        EXPECT_EQ(back.wDay, c.time.wDay);
        EXPECT_EQ(back.wHour, c.time.wHour);
        EXPECT_EQ(back.wMinute, c.time.wMinute);
        EXPECT_EQ(back.wSecond, c.time.wSecond);
        EXPECT_EQ(back.wMilliseconds, c.time.wMilliseconds);
        EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek) << c.time.wYear;
    }
}

TEST(WinTime, InvalidTimesAreRefused) {
    // One broken rule each: no leap day in 2023, month 13, a year before 1601, April 31, hour 24
    // and millisecond 1000.
    const SYSTEMTIME bad[] = {make_Time(2023, 2, 29),    make_Time(2024, 13, 1),
                              make_Time(1600, 12, 31),   make_Time(2024, 4, 31),
                              make_Time(2024, 1, 1, 24), make_Time(2024, 1, 1, 0, 0, 0, 1000)};
    for (const SYSTEMTIME& t : bad) {
        FILETIME ft;
        // Clears the error of the previous round, which would otherwise satisfy the check below.
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&t, &ft)) << t.wYear << "-" << t.wMonth << "-" << t.wDay;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // The lowest count with the top bit set is already out of range for the conversion.
    FILETIME tooLate = win::to_FileTime(0x8000000000000000ULL);
    SYSTEMTIME out;
    EXPECT_FALSE(FileTimeToSystemTime(&tooLate, &out));
}

TEST(WinTime, LocalTimeFollowsTheZoneOfThatMoment) {
    // One hour ahead of UTC, two from the last Sunday in March to the last Sunday in October. Noon
    // UTC is thus 14 in July and 13 in January, whatever the season when the test runs.
    wintest::EnvGuard zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    const struct {
        SYSTEMTIME utc;
        WORD localHour;
    } cases[] = {{make_Time(2021, 7, 1, 12), 14}, {make_Time(2021, 1, 15, 12), 13}};
    for (const auto& c : cases) {
        FILETIME utc, local, back;
        ASSERT_TRUE(SystemTimeToFileTime(&c.utc, &utc));
        ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
        SYSTEMTIME shown;
        FileTimeToSystemTime(&local, &shown);
        EXPECT_EQ(shown.wHour, c.localHour);
        ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
        EXPECT_EQ(CompareFileTime(&back, &utc), 0);
    }
    FILETIME a = win::to_FileTime(5), b = win::to_FileTime(7);
    EXPECT_EQ(CompareFileTime(&a, &b), -1);
    EXPECT_EQ(CompareFileTime(&b, &a), 1);
    tzset();
}

TEST(WinTime, SystemTimeAgreesWithTheFileTimeOfNow) {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    SYSTEMTIME st;
    GetSystemTime(&st);
    FILETIME fromSt;
    ASSERT_TRUE(SystemTimeToFileTime(&st, &fromSt));
    // SYSTEMTIME holds milliseconds only, so the two may differ a little either way.
    const auto difference = static_cast<LONGLONG>(win::to_Ticks(fromSt) - win::to_Ticks(now));
    // Ten seconds in ticks, wide enough for a slow machine.
    EXPECT_LT(std::llabs(difference), 10LL * 10000000);
    const timespec unixTime = win::to_Timespec(now);
    // This many seconds after 1970 falls in September 2020, so a clock set earlier fails here.
    EXPECT_GT(unixTime.tv_sec, 1600000000);
}

}  // namespace
