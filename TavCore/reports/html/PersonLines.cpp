/*
 * Writes a person, or a person with the events of a marriage, as one line of HTML in three levels
 * of detail. write_PersonLine chooses between the name line alone, the name with birth and death
 * dates, and the id, name, four events with places and the occupation. write_CoupleLine starts
 * with that same line and appends the family's events in the matching format.
 */
#include "TavCore/reports/html/PersonLines.h"

#include "TavCore/html/CHtmlPerson.h"
#include "TavCore/html/CHtmlWriter.h"
#include "TavCore/reports/html/CHtmlReport.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"

namespace core {

namespace {

void write_DateItem(CHtmlWriter& writer, const CEventValue& event, const char16_t* symbol) {
    // The comma belongs to the item, so a missing date leaves no separator behind.
    if (!event.has_Date()) return;
    writer.Raw(u", ").Symbol(symbol);
    CHtmlReport::write_NonBreaking(writer, event.date().to_Text());
}

}  // namespace

// Puts the date together from its numbers: day 5, month 3, year 1850 becomes "5. 3. 1850", with
// non-breaking spaces so that it stays on one line. A place comes before it, followed by a comma.
void write_EventText(CHtmlWriter& writer, const CEventValue& event, const char16_t* symbol) {
    if (event.is_Empty()) return;
    writer.Raw(u", ").Symbol(symbol).Raw(u"&nbsp;");
    const char16_t* place = event.get_PlaceText();
    if (place && *place) writer.Text(place).Raw(u", ");
    const CJulianDate& date = event.date();
    const int day = date.get_Day();
    const int month = date.get_Month();
    const int year = date.get_Year();
    if (year == 0) return;
    // A day without a month is dropped: only the year is written.
    if (month == 0) {
        writer.Number(year);
        return;
    }
    if (day != 0) writer.Number(day).Raw(u".&nbsp;");
    writer.Number(month).Raw(u".&nbsp;").Number(year);
}

void write_PersonLine(CHtmlWriter& writer, CPerson& person, int level) {
    switch (level) {
        case 0:
            CHtmlPerson::WriteNameLine(writer, person, true);
            return;
        case 1:
            CHtmlPerson::WriteName(writer, person, true);
            writer.Tag(u"i");
            write_DateItem(writer, person.details().birth, u"g");
            write_DateItem(writer, person.details().death, u"s");
            writer.End();
            return;
        // Level 2 and any value other than 0 and 1 end up here.
        default: {
            writer.Tag(u"b").Number(person.id()).End().Raw(u"&nbsp;");
            CHtmlPerson::WriteName(writer, person, true);
            writer.Tag(u"i");
            write_EventText(writer, person.details().birth, u"g");
            write_EventText(writer, person.details().christening, u"t");
            write_EventText(writer, person.details().death, u"s");
            write_EventText(writer, person.details().burial, u"b");
            const char16_t* occupation = person.get_OccupationText();
            if (occupation && *occupation) writer.Raw(u", ").Text(occupation);
            writer.End();
        }
    }
}

void write_CoupleLine(CHtmlWriter& writer, CPerson& person, CFamily& family, int level) {
    write_PersonLine(writer, person, level);
    // Level 0 adds nothing about the family, and level 1 leaves out the engagement. These items
    // follow the end of the italics opened in write_PersonLine, so they appear upright.
    if (level == 1) {
        write_DateItem(writer, family.marriage(), u"H");
        write_DateItem(writer, family.divorce(), u"G");
    } else if (level >= 2) {
        write_EventText(writer, family.engagement(), u"V");
        write_EventText(writer, family.marriage(), u"H");
        write_EventText(writer, family.divorce(), u"G");
    }
}

}  // namespace core
