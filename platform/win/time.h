// Milliseconds on a monotonic clock, sleeping, and system times with their FILETIME conversions.
#pragma once

#include <ctime>

#include "platform/win/types.h"

// Milliseconds since an arbitrary start, on a monotonic clock (GetTickCount wraps after 49.7 days).
DWORD GetTickCount();
ULONGLONG GetTickCount64();
// Sleeps at least the given milliseconds; INFINITE sleeps for good, 0 gives up the time slice.
void Sleep(DWORD milliseconds);

void GetSystemTime(SYSTEMTIME* time);
void GetLocalTime(SYSTEMTIME* time);
void GetSystemTimeAsFileTime(FILETIME* time);
// Conversions fail (FALSE, ERROR_INVALID_PARAMETER) for times outside the range SYSTEMTIME can hold, for
// invalid fields and for null pointers. The day of the week is set on output and ignored on input.
BOOL FileTimeToSystemTime(const FILETIME* fileTime, SYSTEMTIME* systemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, FILETIME* fileTime);
// UTC <-> local time with the time-zone offset (daylight saving included) in force at that moment.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, FILETIME* localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, FILETIME* fileTime);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

namespace win {

// Holds the wall clock of GetSystemTime, GetLocalTime and GetSystemTimeAsFileTime at the given moment (UTC),
// so that what depends on today (ages of the living) stays the same from day to day in tests; null lets it
// run again.
void set_FixedTime(const FILETIME* utc);

// The Windows runtime's clock() used as wall time: milliseconds since the process started, monotonic.
long get_Clock();

// 100-nanosecond ticks since 1601-01-01 UTC <-> the file system's times.
ULONGLONG to_Ticks(const FILETIME& time);
FILETIME to_FileTime(ULONGLONG ticks);
FILETIME to_FileTime(const timespec& time);
timespec to_Timespec(const FILETIME& time);

}  // namespace win
