// The "DATE" line of events and publications.
#include "TavCore/formats/gedcom/emitters/CEmitterOf.h"
#include "TavCore/formats/gedcom/emitters/GedcomEmitters.h"
#include "TavCore/formats/gedcom/emitters/GedcomRecord.h"
#include "TavCore/record/dates/CJulianDate.h"
#include "TavCore/record/events/CEventValue.h"
#include "model/IDate.h"

namespace gedcom {
namespace {

// Turns a qualifier, day, month and year into the text of a "DATE" line. The emitter reads these
// parts from a date object, the write_Date overloads from values of this library, and both rely on
// format_GedcomDate, so equal parts give equal text. An event's own phrase bypasses the
// formatting.
constexpr const char16_t* kPrefixes[] = {u"", u"BEF ", u"AFT ", u"ABT "};
constexpr const char16_t* kMonths[] = {u"???", u"JAN", u"FEB", u"MAR", u"APR", u"MAY", u"JUN",
                                       u"JUL", u"AUG", u"SEP", u"OCT", u"NOV", u"DEC"};

class CDateEmitter final : public CEmitterOf<IDate> {
    HRESULT emit(IDate* date, IGedcomWriter* writer) override {
        SHORT qualifier = 0, day = 0, month = 0;
        LONG year = 0;
        // A date whose parts cannot be read is skipped as a success, before a record is made for
        // it.
        if (FAILED(date->get_Qualifier(&qualifier)) || FAILED(date->get_Parts(&day, &month, &year)))
            return S_OK;
        GedcomRecord record(writer, IID_IDate, date);
        record.value(u"DATE", format_GedcomDate(qualifier, day, month, year).c_str());
        return record.close();
    }
};

}  // namespace

ShortText format_GedcomDate(LONG qualifier, LONG day, LONG month, LONG year) {
    // One text returned by name, so that it is made in place rather than copied.
    ShortText line;
    if (day == 0 && month == 0 && year == 0) return line;
    if (qualifier >= 0 && qualifier <= 3) line += kPrefixes[qualifier];
    // Guards the index into kMonths. Other months are written as numbers: day 5, month 14, year
    // 1850 gives "5.14.1850", and day 0 gives "0.14.1850".
    const bool named = month >= 0 && month <= 12;
    if (day != 0 && named)
        ((((line += day) += u' ') += kMonths[month]) += u' ') += year;
    else if (day != 0)
        ((((line += day) += u'.') += month) += u'.') += year;
    else if (month != 0 && named)
        ((line += kMonths[month]) += u' ') += year;
    else if (month != 0)
        ((((line += u'0') += u'.') += month) += u'.') += year;
    else
        line += year;
    return line;
}

void write_Date(GedcomRecord& record, const CJulianDate& date) {
    record.value(u"DATE", format_GedcomDate(static_cast<SHORT>(date.get_Qualifier()), date.get_Day(),
                                            date.get_Month(), date.get_Year())
                              .c_str());
}

void write_Date(GedcomRecord& record, const CEventValue& event) {
    // Only a null phrase falls back to the date's parts; an empty one is still passed on.
    if (const char16_t* phrase = event.get_DatePhrase())
        record.value(u"DATE", phrase);
    else
        write_Date(record, event.date());
}

HRESULT create_DateEmitter(IGedcomEmitter** out) {
    return com::create_object<CDateEmitter, com::FailureAs<E_INVALIDARG>>(out);
}

}  // namespace gedcom
