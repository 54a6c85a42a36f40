// The person and couple lines of the index and descendant table reports, by detail level: 0 the name line,
// 1 the name with birth and death dates, 2 the number, name and the places and dates of the life events.
#pragma once

#include "TavCore/record/events/CEventValue.h"

namespace core {

class CFamily;
class CHtmlWriter;
class CPerson;

void write_PersonLine(CHtmlWriter& writer, CPerson& person, int level);
void write_CoupleLine(CHtmlWriter& writer, CPerson& person, CFamily& family, int level);
// ", " and the symbol, then place and date of the event; nothing for an empty event.
void write_EventText(CHtmlWriter& writer, const CEventValue& event, const char16_t* symbol);

}  // namespace core
