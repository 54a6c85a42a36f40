// Day numbers, calendar checks, the local date and the ordering of dates with qualifiers.
#include "TavCore/record/dates/CJulianDate.h"

#include "platform/win/time.h"

namespace {

using Int = long long;

// The first day of the Gregorian calendar, as a packed date.
constexpr DWORD kGregorianStart = 15 + 256 * 10 + 65536 * 1582;

// The cast cuts toward zero and does not round down: -1.5 gives -1.
Int truncated(double value) {
    return static_cast<Int>(value);
}

// One step of the ordering: a and b are the values of A and B (0 when missing).
bool is_BeforeBy(unsigned a, unsigned b, LONG qa, LONG qb) {
    using Q = CJulianDate;
    // With the value missing on one side, a qualifier must decide: "< 1970" lies before "11.1970",
    // and "11.1970" before "> 1970", but plain "1970" and "11.1970" have no order.
    if (!a && b) return qa == Q::BEFORE;
    if (a && !b) return qb == Q::AFTER;
    // A smaller value is not enough when a qualifier leaves the order open: 1960 is not before "<
    // 1970", nor "> 1960" before 1970.
    if (a != b) return a < b && qb != Q::BEFORE && qa != Q::AFTER;
    // Equal or both missing: "< 1970" lies before 1970, and 1970 before "> 1970". Two equal
    // qualifiers give no order.
    return (qa == Q::BEFORE && qb != Q::BEFORE) || (qb == Q::AFTER && qa != Q::AFTER);
}

}  // namespace

DWORD CJulianDate::packed() const {
    return day_ + 256u * month_ + 65536u * year_;
}

LONG CJulianDate::to_JulianDay() const {
    Int y = year_, m = month_ + 1;
    // January and February count as the last months of the year before, m 14 and 15 after March's
    // 4, so that the leap day falls at the year's end.
    if (month_ <= 2) {
        y = year_ - 1;
        m = month_ + 13;
    }
    Int n = truncated(365.25 * y) + truncated(30.6001 * m) + day_ + 1720995;
    // The century correction joins the two calendars without a gap: 4.10.1582 gives 2299160, and
    // 15.10.1582 gives 2299171 - 10 = 2299161.
    if (packed() >= kGregorianStart) {
        Int a = truncated(0.01 * y);
        n += 2 - a + truncated(0.25 * a);
    }
    return static_cast<LONG>(n);
}

void CJulianDate::from_JulianDay(LONG day) {
    Int n = day;
    // The same boundary as a day number. For 2299161 alpha is 11, so n becomes 2299171, the count
    // without the century correction.
    if (n >= 2299161) {
        Int alpha = truncated((static_cast<double>(n - 1867216) - 0.25) / 36524.25);
        n = n + 1 + alpha - truncated(0.25 * alpha);
    }
    Int b = n + 1524;
    Int c = truncated(6680 + (static_cast<double>(b - 2439870) - 122.1) / 365.25);
    Int d = truncated(365 * c + 0.25 * c);
    Int e = truncated(static_cast<double>(b - d) / 30.6001);
    Int month = e - 1;
    // Undoes the shift of to_JulianDay: e of 14 or 15 is January or February, and from March on
    // the year is one less. Day 2299161 gives e 11 and c 6298, hence October 1582.
    if (month > 12) month -= 12;
    Int year = c - 4715;
    if (month > 2) --year;
    day_ = static_cast<BYTE>(b - d - truncated(30.6001 * e));
    month_ = static_cast<BYTE>(month);
    year_ = static_cast<WORD>(year);
}

CJulianDate CJulianDate::next_Day() const {
    CJulianDate next = *this;
    // The way through the day number takes care of month ends, leap days and the calendar change:
    // 4.10.1582 is followed by 15.10.1582.
    next.from_JulianDay(to_JulianDay() + 1);
    return next;
}

CJulianDate CJulianDate::previous_Day() const {
    CJulianDate previous = *this;
    previous.from_JulianDay(to_JulianDay() - 1);
    return previous;
}

bool CJulianDate::is_LeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool CJulianDate::is_Valid() const {
    if (!day_ || !month_) return true;
    CJulianDate back = *this;
    // A date that does not exist comes back as another one: 31.4.1970 returns as 1.5.1970, and
    // 10.10.1582, in the skipped days, as 20.10.1582.
    back.from_JulianDay(to_JulianDay());
    return back.packed() == packed();
}

void CJulianDate::set_Today() {
    // The layer's clock, which tests can hold at one day.
    SYSTEMTIME local{};
    GetLocalTime(&local);
    day_ = static_cast<BYTE>(local.wDay);
    month_ = static_cast<BYTE>(local.wMonth);
    year_ = static_cast<WORD>(local.wYear);
}

bool CJulianDate::is_Before(const CJulianDate& a, const CJulianDate& b) {
    // A date without a year is never before another. When only b lacks the year, a is before it
    // only if b is qualified as after.
    if (!a.year_) return false;
    LONG qa = a.qualifier_, qb = b.qualifier_;
    if (a.year_ != b.year_) return is_BeforeBy(a.year_, b.year_, qa, qb);
    if (a.month_ && b.month_) {
        // Once both sides have the finer part, it alone decides and the qualifiers no longer
        // count; they matter again where a day or month is missing.
        if (a.month_ != b.month_) return a.month_ < b.month_;
        if (a.day_ && b.day_) return a.day_ < b.day_;
        return is_BeforeBy(a.day_, b.day_, qa, qb);
    }
    return is_BeforeBy(a.month_, b.month_, qa, qb);
}

LONG CJulianDate::years_Between(const CJulianDate& birth, const CJulianDate& reference) {
    const auto noYear = [](WORD year) { return !year || year == UNKNOWN_YEAR; };
    if (noYear(birth.year_) || noYear(reference.year_)) return -1;
    LONG years = LONG(reference.year_) - LONG(birth.year_);
    // The last year counts only when the birthday has been reached: from 20.11.1970 to 19.11.2000
    // is 29, a day later 30. A missing month in the reference is 0 and so counts as before the
    // birthday.
    if (reference.month_ < birth.month_ || (reference.month_ == birth.month_ && reference.day_ < birth.day_))
        --years;
    return years;
}
