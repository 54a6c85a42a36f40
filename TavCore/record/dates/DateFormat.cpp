// The text forms of a date: numeric, with short month names and with long month names.
#include <cstdint>
#include <iterator>
#include <ostream>

#include "TavCore/foundation/module/LinkedModule.h"
#include "TavCore/record/dates/CJulianDate.h"
#include "TavCore/record/dates/DateTexts.h"
#include "general/IGeneral.h"
#include "platform/text/bounded.h"
#include "platform/text/decimal.h"
#include "platform/text/text.h"

namespace {

const char16_t* prefix_Of(LONG qualifier) {
    static constexpr const char16_t* prefixes[] = {u"", u"< ", u"> ", u"? "};
    return qualifier >= 0 && qualifier < 4 ? prefixes[qualifier] : u"";
}

// A day or year as text: "?" when it is unknown. Not formatted: dates are written for every event of every
// exported page.
class CField {
public:
    CField(int value, bool unknown) : number_(value), unknown_(unknown) {}
    const char16_t* text() const { return unknown_ ? u"?" : number_.c_str(); }

private:
    text::DecimalText number_;
    bool unknown_;
};

const char16_t* month_Text(UINT first, int month) {
    return month >= 1 && month <= 12 ? linked::load_String(first + month - 1) : u"";
}

const char16_t* short_Name(int month) {
    return month_Text(core::kTextMonthShort, month);
}

}  // namespace

const char16_t* CJulianDate::get_MonthName(int month) {
    return month_Text(core::kTextMonthLong, month);
}

const char16_t* CJulianDate::month_Name(int month, bool longName) {
    return month_Text(longName ? core::kTextMonthLong : core::kTextMonthShort, month);
}

const char16_t* CJulianDate::calendar_MonthName(int month, bool longName) {
    return month_Name(month > 12 ? month % 12 : month, longName);
}

std::vector<std::u16string> CJulianDate::month_Names(bool longName) {
    std::vector<std::u16string> names;
    for (int month = 1; month <= 12; ++month)
        names.emplace_back(month_Name(month, longName));
    return names;
}

void CJulianDate::write_Numeric(std::basic_ostream<char16_t>& out) const {
    char16_t text[64];
    format_Numeric(text, std::size(text));
    out << text;
}

void CJulianDate::write_LongMonth(std::basic_ostream<char16_t>& out) const {
    char16_t text[128];
    format_Report(text, std::size(text));
    out << text;
}

void CJulianDate::write_ShortMonth(std::basic_ostream<char16_t>& out) const {
    // As the short-name text, with a blank after the day in place of ". ".
    if (day_ && month_) {
        CField day(day_, day_ == UNKNOWN_DAY);
        CField year(static_cast<std::int16_t>(year_), year_ == UNKNOWN_YEAR);
        out << prefix_Of(qualifier_) << day.text() << u' ' << short_Name(month_) << u' ' << year.text();
        return;
    }
    char16_t text[128];
    format(text, std::size(text));
    out << text;
}

int CJulianDate::write(char16_t* buffer, std::size_t count, const char16_t* (*names)(int)) const {
    if (!buffer || !count) return 0;
    if (!day_ && !month_ && !year_) {
        buffer[0] = 0;
        return 0;
    }
    CField day(day_, day_ == UNKNOWN_DAY);
    // The year prints as a signed number.
    CField year(static_cast<std::int16_t>(year_), year_ == UNKNOWN_YEAR);
    const text::DecimalText month(month_);
    // "12. Mär 1903", "12.3.1903", "Mär 1903", "3.1903" or "1903", after the qualifier's prefix.
    text::BoundedText out(buffer, count);
    out << prefix_Of(qualifier_);
    if (day_) {
        out << day.text();
        if (names)
            out << u". " << names(month_) << u" ";
        else
            out << u"." << month.view() << u".";
    } else if (month_) {
        if (names)
            out << names(month_) << u" ";
        else
            out << month.view() << u".";
    }
    out << year.text();
    // A cut text is still terminated: its length is what was written.
    return static_cast<int>(out.length());
}

int CJulianDate::format_Numeric(char16_t* buffer, std::size_t count) const {
    return write(buffer, count, nullptr);
}

int CJulianDate::format(char16_t* buffer, std::size_t count) const {
    return write(buffer, count, short_Name);
}

int CJulianDate::format_Report(char16_t* buffer, std::size_t count) const {
    return write(buffer, count, get_MonthName);
}

const char16_t* CJulianDate::to_Text() const {
    IGeneral& general = linked::general();
    char16_t* ring = general.get_TextBuffer();
    if (!ring) return u"";
    format_Numeric(ring, static_cast<std::size_t>(general.get_TextSize()));
    return ring;
}
