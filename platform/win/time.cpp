/*
 * Keeps two kinds of time apart: a steady clock for tick counts and get_Clock, and a wall clock
 * for system times, which set_FixedTime can hold still. Wall times pass through one form, a count
 * of 100-nanosecond ticks since 1601, which to_Ticks and to_FileTime pack into and out of
 * FILETIME. Calendar fields are made from ticks by way of a day number counted from 1970, and the
 * local conversions shift the ticks by the system's zone offset.
 */
#include "platform/win/time.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/win/error.h"
#include "platform/win/sync.h"

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr LONGLONG kEpochDifference = 11644473600LL;
constexpr LONGLONG kTicksPerSecond = 10000000LL;
// The last moment SYSTEMTIME can hold is 30827-12-31; FILETIME values from 0x8000000000000000 are invalid.
constexpr ULONGLONG kMaxTicks = 0x7FFFFFFFFFFFFFFFULL;

// Set during static initialisation, so get_Clock counts from roughly the program's start and not
// from its own first call.
const auto kProcessStart = std::chrono::steady_clock::now();

// Reads the steady clock, so neither a change of the system's time nor set_FixedTime affects it.
ULONGLONG milliseconds_Now() {
    using namespace std::chrono;
    return static_cast<ULONGLONG>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Returns false so that a caller can set the error and return FALSE in one statement.
bool fail_Parameter() {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

// Days since 1970-01-01 of a civil date, proleptic Gregorian calendar.
LONGLONG days_FromCivil(LONGLONG y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day at the end of the year; January and
    // February belong to the year before. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306
    // and doe 135080, and 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    const LONGLONG era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<LONGLONG>(doe) - 719468;
}

// The inverse of days_FromCivil, with the same March-based years. Day 0 becomes 719468, giving era
// 4, doe 135080, yoe 369, doy 306 and mp 10, hence day 1, month 1, and the year 1969 raised to
// 1970.
void civil_FromDays(LONGLONG z, LONGLONG& y, unsigned& m, unsigned& d) {
    z += 719468;
    // Division truncates towards zero, so a negative z is lowered first to get the floor; doe then
    // stays within 0 to 146096.
    const LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<LONGLONG>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool is_LeapYear(unsigned y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must be 1 to 12, as it indexes the table unchecked.
unsigned days_InMonth(unsigned y, unsigned m) {
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && is_LeapYear(y) ? 29 : kDays[m - 1];
}

// Seconds east of UTC at the given UTC or local moment.
long offset_AtUtc(time_t utc) {
    tm local{};
    localtime_r(&utc, &local);
    return local.tm_gmtoff;
}

void to_SystemTime(ULONGLONG ticks, SYSTEMTIME* out) {
    const LONGLONG seconds = static_cast<LONGLONG>(ticks / kTicksPerSecond);
    // The epoch difference is exactly 134774 days, so tick 0 gives day -134774, which is
    // 1601-01-01.
    const LONGLONG days = seconds / 86400 - kEpochDifference / 86400;
    const LONGLONG secondOfDay = seconds % 86400;
    LONGLONG year;
    unsigned month, day;
    civil_FromDays(days, year, month, day);
    out->wYear = static_cast<WORD>(year);
    out->wMonth = static_cast<WORD>(month);
    out->wDay = static_cast<WORD>(day);
    // 1601-01-01 was a Monday.
    out->wDayOfWeek = static_cast<WORD>((days + kEpochDifference / 86400 + 1) % 7);
    out->wHour = static_cast<WORD>(secondOfDay / 3600);
    out->wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
    out->wSecond = static_cast<WORD>(secondOfDay % 60);
    out->wMilliseconds = static_cast<WORD>(ticks % kTicksPerSecond / 10000);
}

// A fixed wall clock set by a test (0: the system's).
std::atomic<ULONGLONG> fixedTicks{0};

ULONGLONG now_Ticks() {
    // Because 0 means the running clock, fixing the time at exactly 1601-01-01 has the same effect
    // as passing null to set_FixedTime.
    if (const ULONGLONG fixed = fixedTicks.load(std::memory_order_relaxed)) return fixed;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return win::to_Ticks(win::to_FileTime(now));
}

}  // namespace

DWORD GetTickCount() {
    return static_cast<DWORD>(milliseconds_Now());
}

ULONGLONG GetTickCount64() {
    return milliseconds_Now();
}

void Sleep(DWORD milliseconds) {
    if (milliseconds == INFINITE) {
        // sleep_for returns after each day, so the loop is what makes the sleep endless.
        for (;;)
            std::this_thread::sleep_for(std::chrono::hours(24));
    }
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void win::set_FixedTime(const FILETIME* utc) {
    fixedTicks.store(utc ? win::to_Ticks(*utc) : 0, std::memory_order_relaxed);
}

void GetSystemTime(SYSTEMTIME* time) {
    if (time) to_SystemTime(now_Ticks(), time);
}

void GetLocalTime(SYSTEMTIME* time) {
    if (!time) return;
    FILETIME utc = win::to_FileTime(now_Ticks()), local;
    FileTimeToLocalFileTime(&utc, &local);
    to_SystemTime(win::to_Ticks(local), time);
}

void GetSystemTimeAsFileTime(FILETIME* time) {
    if (time) *time = win::to_FileTime(now_Ticks());
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime) {
    // Values with the top bit set are refused here, before any field is written.
    if (!fileTime || !systemTime || win::to_Ticks(*fileTime) > kMaxTicks) return fail_Parameter();
    to_SystemTime(win::to_Ticks(*fileTime), systemTime);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, FILETIME* fileTime) {
    if (!st || !fileTime) return fail_Parameter();
    // The month is checked before the day, since days_InMonth may only be called with a valid
    // month.
    if (st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
        st->wDay > days_InMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 ||
        st->wSecond > 59 || st->wMilliseconds > 999)
        return fail_Parameter();
    // Rebased from 1970 to 1601: for 1970-01-01 the sum is 0 + 134774 days, or 116444736000000000
    // ticks.
    const LONGLONG days = days_FromCivil(st->wYear, st->wMonth, st->wDay) + kEpochDifference / 86400;
    const LONGLONG seconds = days * 86400 + st->wHour * 3600 + st->wMinute * 60 + st->wSecond;
    *fileTime =
        win::to_FileTime(static_cast<ULONGLONG>(seconds * kTicksPerSecond + st->wMilliseconds * 10000LL));
    return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime) {
    if (!fileTime || !localFileTime) return fail_Parameter();
    const LONGLONG ticks = static_cast<LONGLONG>(win::to_Ticks(*fileTime));
    const time_t utc = static_cast<time_t>(ticks / kTicksPerSecond - kEpochDifference);
    const LONGLONG local = ticks + offset_AtUtc(utc) * kTicksPerSecond;
    // A moment close to 1601 can fall before tick 0 in a zone west of UTC; FILETIME cannot hold
    // that.
    if (local < 0) return fail_Parameter();
    *localFileTime = win::to_FileTime(static_cast<ULONGLONG>(local));
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, FILETIME* fileTime) {
    if (!localFileTime || !fileTime) return fail_Parameter();
    const LONGLONG ticks = static_cast<LONGLONG>(win::to_Ticks(*localFileTime));
    const time_t local = static_cast<time_t>(ticks / kTicksPerSecond - kEpochDifference);
    // The offset at the local moment read as UTC, corrected once for the offset found there.
    long offset = offset_AtUtc(local);
    // Take a zone at UTC+1 that moves to UTC+2 at 01:00 UTC. Local 01:30 that day, read as UTC,
    // finds 7200; looked up again at 23:30 UTC it finds 3600, and the result is the right 00:30
    // UTC.
    offset = offset_AtUtc(local - offset);
    const LONGLONG utc = ticks - offset * kTicksPerSecond;
    if (utc < 0) return fail_Parameter();
    *fileTime = win::to_FileTime(static_cast<ULONGLONG>(utc));
    return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
    // Compared as unsigned 64-bit values, since a difference need not fit in LONG. Neither pointer
    // may be null.
    const ULONGLONG x = win::to_Ticks(*a), y = win::to_Ticks(*b);
    return x < y ? -1 : x > y ? 1 : 0;
}

namespace win {

long get_Clock() {
    using namespace std::chrono;
    return static_cast<long>(duration_cast<milliseconds>(steady_clock::now() - kProcessStart).count());
}

ULONGLONG to_Ticks(const FILETIME& time) {
    // The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME to_FileTime(ULONGLONG ticks) {
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFF), static_cast<DWORD>(ticks >> 32)};
}

FILETIME to_FileTime(const timespec& time) {
    const LONGLONG ticks =
        (static_cast<LONGLONG>(time.tv_sec) + kEpochDifference) * kTicksPerSecond + time.tv_nsec / 100;
    // Moments before 1601 become tick 0. Nanoseconds below a full tick are dropped.
    return to_FileTime(static_cast<ULONGLONG>(ticks < 0 ? 0 : ticks));
}

timespec to_Timespec(const FILETIME& time) {
    const ULONGLONG ticks = to_Ticks(time);
    timespec out{};
    // The quotient is made signed before the subtraction so that moments before 1970 come out
    // negative; tick 0 gives -11644473600. tv_nsec stays non-negative, as timespec requires.
    out.tv_sec = static_cast<time_t>(static_cast<LONGLONG>(ticks / kTicksPerSecond) - kEpochDifference);
    out.tv_nsec = static_cast<long>(ticks % kTicksPerSecond * 100);
    return out;
}

}  // namespace win
