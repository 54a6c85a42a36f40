// The emitters of the GEDCOM writer's registry, one factory each; every factory returns its emitter with one
// reference, or E_INVALIDARG and null.
#pragma once

#include <string>

#include "TavCore/formats/gedcom/emitters/GedcomRecord.h"
#include "model/IGedcomEmitter.h"
#include "platform/win/types.h"

namespace core {
class CFamily;
class CPerson;
}  // namespace core
struct IExportSelection;
class CEventValue;
class CJulianDate;

namespace gedcom {

// Queue only: the tree's person manager, the persons of a person manager, the families of a family list.
HRESULT create_TreeEmitter(IGedcomEmitter** out);
HRESULT create_PersonManagerEmitter(IGedcomEmitter** out);
HRESULT create_FamilyListEmitter(IGedcomEmitter** out);

HRESULT create_PersonEmitter(IGedcomEmitter** out);
HRESULT create_NameEmitter(IGedcomEmitter** out);
HRESULT create_FamilyEmitter(IGedcomEmitter** out);

HRESULT create_EventListEmitter(IGedcomEmitter** out);
HRESULT create_EventEmitter(IGedcomEmitter** out);
HRESULT create_EventTypeEmitter(IGedcomEmitter** out);
HRESULT create_DateEmitter(IGedcomEmitter** out);
HRESULT create_NoteEmitter(IGedcomEmitter** out);

// The events of a person of this library, in the order and with the lines of its event list, without making
// the list: a fixed event with nothing to write makes no event object. selection may be null.
void write_PersonEvents(GedcomRecord& record, core::CPerson& person, IExportSelection* selection);
// The same for a family: its fixed events, then its further ones.
void write_FamilyEvents(GedcomRecord& record, core::CFamily& family, IExportSelection* selection);

// The media link of a picture or an attachment; iid names the object in the lines it writes.
HRESULT create_FileLinkEmitter(REFIID iid, IGedcomEmitter** out);
HRESULT create_ImageManagerEmitter(IGedcomEmitter** out);
HRESULT create_AttachmentsEmitter(IGedcomEmitter** out);
HRESULT create_AddressSetEmitter(IGedcomEmitter** out);

HRESULT create_SourceableEmitter(IGedcomEmitter** out);
HRESULT create_SourceRecordEmitter(IGedcomEmitter** out);
HRESULT create_CitationEmitter(IGedcomEmitter** out);
HRESULT create_EditorEmitter(IGedcomEmitter** out);

// The text of a "DATE" line; empty when day, month and year are 0. A qualifier outside 0 to 3 has no prefix.
ShortText format_GedcomDate(LONG qualifier, LONG day, LONG month, LONG year);
// The "DATE" line of a date of this library, as the date emitter writes it for the date's object.
void write_Date(GedcomRecord& record, const CJulianDate& date);
// The event's date as read where the date is the one read with it, else as above.
void write_Date(GedcomRecord& record, const CEventValue& event);

}  // namespace gedcom
