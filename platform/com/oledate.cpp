// OLE automation dates: days since 1899-12-30 with the time of day as the fraction.
#include <cmath>
#include <cstdio>

#include "platform/com/variant_detail.h"

namespace {

// Years outside these bounds are refused both when parsing and when formatting.
constexpr int kMinYear = 100;
constexpr int kMaxYear = 9999;
constexpr long kSecondsPerDay = 86400;

// Days since 1970-01-01 of a date in the proleptic Gregorian calendar.
constexpr long days_FromCivil(long y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end.
    y -= m <= 2;
    // Rounds toward minus infinity, so that yoe stays within 0 to 399: y = -1 gives era -1 and yoe
    // 399.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year, from 0. April 1 gives (153 * 1 + 2) / 5 = 31, the length of
    // March.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days, and 719468 days lie between 0000-03-01 and 1970-01-01. For
    // 1970-01-01, era 4 and doe 135080 add up to 719468, giving 0.
    return era * 146097 + static_cast<long>(doe) - 719468;
}

struct Civil {
    long year;
    unsigned month;
    unsigned day;
};

// The inverse of days_FromCivil, with the same March-based years and 400-year eras.
Civil civil_FromDays(long z) {
    z += 719468;
    const long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. For the last day of an era, 146096, this
    // gives 145999 / 365 = 399 and not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long y = static_cast<long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {y + (m <= 2), m, d};
}

// -25569; subtracting it turns a 1970-based day number into an OLE one.
constexpr long kEpoch = days_FromCivil(1899, 12, 30);

// The month must be 1 to 12, as it indexes the table.
unsigned days_InMonth(long year, unsigned month) {
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
    return days[month - 1];
}

// A day number relative to the epoch and a time of day give the OLE value (time counted away from zero).
DATE to_Ole(long day, double dayFraction) {
    // Day -1 at 06:00 is -1.25, not -0.75.
    return day >= 0 ? day + dayFraction : day - dayFraction;
}

// Reads a date text from left to right.
class DateScanner {
public:
    explicit DateScanner(std::u16string_view text) : text_(text) {}

    void skip_Blanks() {
        while (pos_ < text_.size() && (text_[pos_] == u' ' || text_[pos_] == u'\t'))
            ++pos_;
    }
    bool at_End() const { return pos_ == text_.size(); }
    bool take(char16_t c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    // An unsigned number of minDigits to maxDigits digits.
    bool number(int minDigits, int maxDigits, long* out) {
        long value = 0;
        int digits = 0;
        while (pos_ < text_.size() && digits < maxDigits && text_[pos_] >= u'0' && text_[pos_] <= u'9') {
            value = value * 10 + (text_[pos_++] - u'0');
            ++digits;
        }
        *out = value;
        // A further digit means the number is too long, so "12345" fails as a year instead of
        // being read as 1234. The scanned digits stay consumed even on failure.
        return digits >= minDigits && !(pos_ < text_.size() && text_[pos_] >= u'0' && text_[pos_] <= u'9');
    }
    // An English month name or its three-letter abbreviation, any case.
    bool month(unsigned* out) {
        static const char* const names[] = {"january",   "february", "march",    "april",
                                            "may",       "june",     "july",     "august",
                                            "september", "october",  "november", "december"};
        std::size_t end = pos_;
        // Setting bit 0x20 lowers ASCII capitals, so one comparison serves both cases.
        while (end < text_.size() && ((text_[end] | 0x20) >= u'a' && (text_[end] | 0x20) <= u'z'))
            ++end;
        const std::size_t length = end - pos_;
        if (length < 3) return false;
        for (unsigned m = 0; m < 12; ++m) {
            const std::string_view name = names[m];
            // Only three letters or the full name match: "Sep" is accepted, "Sept" is not. A
            // failed match leaves pos_ alone, so parse_Date can try the numeric form from the same
            // place.
            if (length != 3 && length != name.size()) continue;
            bool same = true;
            for (std::size_t i = 0; i < length && same; ++i)
                same = (text_[pos_ + i] | 0x20) == name[i];
            if (same) {
                pos_ = end;
                *out = m + 1;
                return true;
            }
        }
        return false;
    }
    // "H:MM" or "H:MM:SS" as a fraction of a day.
    bool time(double* fraction) {
        long h, m, s = 0;
        if (!number(1, 2, &h) || !take(u':') || !number(2, 2, &m)) return false;
        if (take(u':') && !number(2, 2, &s)) return false;
        // The latest time, 23:59:59, gives 86399 / 86400, so the fraction stays below one day.
        if (h > 23 || m > 59 || s > 59) return false;
        *fraction = static_cast<double>(h * 3600 + m * 60 + s) / kSecondsPerDay;
        return true;
    }

private:
    std::u16string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace

namespace com::detail {

bool is_DateInRange(double value) {
    constexpr double low = days_FromCivil(kMinYear, 1, 1) - kEpoch;
    constexpr double high = days_FromCivil(kMaxYear + 1, 1, 1) - kEpoch;
    // The whole part alone is the day number, as the fraction counts away from zero. NaN fails
    // both comparisons.
    const double day = std::trunc(value);
    return day >= low && day < high;
}

HRESULT parse_Date(std::u16string_view text, DATE* out) {
    DateScanner in(text);
    long year = 0, day = 0;
    unsigned month = 0;
    in.skip_Blanks();
    if (in.month(&month)) {
        // "Apr  7 2009", "April 7, 2009"
        in.skip_Blanks();
        if (!in.number(1, 2, &day)) return DISP_E_TYPEMISMATCH;
        in.take(u',');
        in.skip_Blanks();
        if (!in.number(3, 4, &year)) return DISP_E_TYPEMISMATCH;
    } else {
        long m = 0;
        if (!in.number(3, 4, &year) || !in.take(u'-') || !in.number(1, 2, &m) || !in.take(u'-') ||
            !in.number(1, 2, &day))
            return DISP_E_TYPEMISMATCH;
        month = static_cast<unsigned>(m);
    }
    double fraction = 0;
    // A "T" demands a time after it, while blanks may simply end the text.
    bool separated = in.take(u'T');
    if (!separated) {
        in.skip_Blanks();
        separated = !in.at_End();
    }
    if (separated && !in.time(&fraction)) return DISP_E_TYPEMISMATCH;
    in.skip_Blanks();
    if (!in.at_End()) return DISP_E_TYPEMISMATCH;
    // The month is checked before days_InMonth uses it. "2009-04-07 06:00" passes and becomes
    // 39910.25.
    if (year < kMinYear || year > kMaxYear || month < 1 || month > 12 || day < 1 ||
        static_cast<unsigned>(day) > days_InMonth(year, month))
        return DISP_E_TYPEMISMATCH;
    *out = to_Ole(days_FromCivil(year, month, static_cast<unsigned>(day)) - kEpoch, fraction);
    return S_OK;
}

}  // namespace com::detail

// The locale is ignored, and out is left untouched when parsing fails.
HRESULT VarDateFromStr(LPCOLESTR text, LCID, ULONG flags, DATE* out) {
    if (!text || !out) return E_INVALIDARG;
    DATE value;
    if (HRESULT hr = com::detail::parse_Date(text, &value); FAILED(hr)) return hr;
    const double day = std::trunc(value);
    // The date flag wins if both are set. For -1.25 it gives -1, and the time flag alone gives
    // 0.25.
    if (flags & VAR_DATEVALUEONLY)
        value = day;
    else if (flags & VAR_TIMEVALUEONLY)
        value = std::fabs(value - day);
    *out = value;
    return S_OK;
}

namespace com {

HRESULT format_Date(DATE date, std::u16string* out) {
    if (!out) return E_POINTER;
    if (!std::isfinite(date) || !detail::is_DateInRange(date)) return DISP_E_OVERFLOW;
    long day = static_cast<long>(std::trunc(date));
    // Rounds to the nearest second, which can reach a full 86400 just before midnight; that is
    // carried into the next day below.
    long seconds = std::lround(std::fabs(date - static_cast<double>(day)) * kSecondsPerDay);
    // Time runs forward within a day whatever the sign of the day number.
    if (seconds >= kSecondsPerDay) {
        ++day;
        seconds -= kSecondsPerDay;
    }
    const Civil c = civil_FromDays(day + kEpoch);
    char buffer[32];
    int n = std::snprintf(buffer, sizeof buffer, "%04ld-%02u-%02u", c.year, c.month, c.day);
    // Midnight is written as the date alone: 39910 gives "2009-04-07", and 39910.25 gives
    // "2009-04-07 06:00:00".
    if (seconds)
        std::snprintf(buffer + n, sizeof buffer - n, " %02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
    out->assign(buffer, buffer + std::char_traits<char>::length(buffer));
    return S_OK;
}

}  // namespace com
