#include "TavDlgX/fields/DateText.h"

bool parse_DateText(const char16_t* text, CJulianDate* date) {
    CJulianDate read;
    // A failed read may keep a qualifier it saw: the caller gets the empty date.
    const bool done = read.parse(text ? text : u"");
    *date = done ? read : CJulianDate();
    return done;
}

std::u16string date_Text(const CJulianDate& date) {
    char16_t buffer[64] = {};
    const int length = date.format_Numeric(buffer, std::size(buffer));
    return std::u16string(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
}
