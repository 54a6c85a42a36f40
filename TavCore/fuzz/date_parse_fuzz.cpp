// Fuzz target: any 16-bit units as a date text. Whatever parse reads must write a numeric text that reads
// back to the same record, and the calendar operations must take any record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "TavCore/foundation/module/LinkedModule.h"
#include "TavCore/record/dates/CJulianDate.h"

// The date sources alone make the target: month names are a stand-in, the text ring is never asked for.
const char16_t* linked::load_String(UINT) {
    return u"Mon";
}

IGeneral& linked::general() {
    std::abort();
}

namespace {

// The numeric text cannot stand for an empty date with a qualifier, a year beyond the signed 16-bit range
// or a year alone beyond four digits (that reads as DDMMYYYY).
bool has_NumericText(const CJulianDate& date) {
    WORD year = date.get_Year();
    if (!date.packed()) return false;
    if (year != CJulianDate::UNKNOWN_YEAR && year >= 0x8000) return false;
    return date.get_Day() || date.get_Month() || year <= 9999 || year == CJulianDate::UNKNOWN_YEAR;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    CJulianDate date;
    if (!date.parse(text.c_str())) return 0;

    char16_t buffer[64];
    date.format_Numeric(buffer, 64);
    if (has_NumericText(date)) {
        CJulianDate back;
        if (!back.parse(buffer) || back.packed() != date.packed() ||
            back.get_Qualifier() != date.get_Qualifier())
            std::abort();
    }
    date.format(buffer, 64);
    date.format_Report(buffer, 8);
    CJulianDate copy = date;
    copy.from_JulianDay(date.to_JulianDay());
    (void)date.is_Valid();
    (void)CJulianDate::is_Before(date, copy);
    (void)CJulianDate::years_Between(copy, date);
    return 0;
}
