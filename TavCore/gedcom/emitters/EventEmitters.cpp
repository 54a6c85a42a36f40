// Event lists, events and the schema definitions of their types.
#include <vector>

#include "TavCore/events/CDeathValue.h"
#include "TavCore/events/CEvent.h"
#include "TavCore/events/CTypedEventValue.h"
#include "TavCore/gedcom/emitters/CEmitterOf.h"
#include "TavCore/gedcom/emitters/GedcomEmitters.h"
#include "TavCore/gedcom/emitters/GedcomRecord.h"
#include "TavCore/model/IDate.h"
#include "TavCore/model/IEnumEvents.h"
#include "TavCore/model/IEvent.h"
#include "TavCore/model/IEvent2.h"
#include "TavCore/model/IEventList.h"
#include "TavCore/model/IEventType.h"
#include "TavCore/model/IExportSelection.h"
#include "TavCore/model/IFamily.h"
#include "TavCore/model/IFamilyTree.h"
#include "TavCore/model/IFeature.h"
#include "TavCore/model/IImageManager.h"
#include "TavCore/model/INote.h"
#include "TavCore/model/IParentLink.h"
#include "TavCore/model/IPerson.h"
#include "TavCore/model/ISourceable.h"
#include "TavCore/persons/CFamily.h"
#include "TavCore/persons/CPerson.h"
#include "TavCore/persons/CPersonExtra.h"
#include "TavCore/tree/CFamilyTree.h"

namespace gedcom {
namespace {

// The tag of the event's type; null when the event has none.
const char16_t* tag_Of(IEventType* type) {
    const char16_t* tag = nullptr;
    return type && SUCCEEDED(type->get_Definition(&tag, nullptr, nullptr, nullptr)) && tag && *tag ? tag
                                                                                                   : nullptr;
}

// Writes the event unless the selection leaves it out for the person or the family that owns it.
void write_Selected(GedcomRecord& record, IEvent* event, IExportSelection* selection, IPerson* person,
                    IFamily* family) {
    if (selection && (person || family)) {
        com::ComPtr<IEventType> type;
        event->get_Type(&type);
        const char16_t* tag = tag_Of(type.Get());
        const HRESULT included = person ? selection->is_EventIncluded(tag, person)
                                        : selection->is_FamilyEventIncluded(tag, family);
        if (included != S_OK) return;
    }
    record.sub(IID_IEvent, event);
}

class CEventListEmitter final : public CEmitterOf<IEventList> {
    HRESULT emit(IEventList* list, IGedcomWriter* writer) override {
        com::ComPtr<IExportSelection> selection;
        get_WriterFilter(&selection, writer);
        com::ComPtr<IPerson> person;
        com::ComPtr<IFamily> family;
        com::ComPtr<IParentLink> link;
        com::ComPtr<IUnknown> owner;
        if (selection && SUCCEEDED(list->QueryInterface(IID_PPV_ARGS(&link))) &&
            SUCCEEDED(link->get_Parent(&owner)) && owner &&
            FAILED(owner->QueryInterface(IID_PPV_ARGS(&person))))
            owner->QueryInterface(IID_PPV_ARGS(&family));

        com::ComPtr<IEnumEvents> events;
        if (FAILED(list->enum_Events(&events))) return S_OK;
        GedcomRecord record(writer, IID_IEventList, list);
        for_Each_Next(events.Get(), [&](IEvent* event) {
            write_Selected(record, event, selection.Get(), person.Get(), family.Get());
            return S_OK;
        });
        return record.close();
    }
};

// Whether a fixed event has nothing to write, as is_Blank finds it for the value's event object: neither
// the birth, christening and burial values nor their objects carry a line text or answer IEvent2.
bool is_BlankFixed(const CEventValue& value) {
    return value.is_Unknown();
}

// The death's object answers IEvent2.
bool is_BlankFixed(const CDeathValue& death) {
    return death.is_Empty() && !death.is_Unknown();
}

// The value behind an event of this library; null for other events.
const CEventValue* value_Of(IEvent* event) {
    const auto* object = dynamic_cast<CEvent*>(event);
    return object ? object->event_Value() : nullptr;
}

// The text a file gave on the line of an event of a further type ("1 EDUC Graduated"); null for others.
const char16_t* line_Text(const CEventValue* value) {
    const auto* typed = dynamic_cast<const CTypedEventValue*>(value);
    return typed ? typed->text().c_str() : nullptr;
}

// Whether the event has nothing to write. A death without content is still written for a person who is not
// living (its is_Unknown), as the reader takes a "DEAT" line for that; for a living person it is left out.
bool is_Blank(IEvent* event, const CEventValue* value) {
    if (const char16_t* text = line_Text(value); text && *text) return false;
    com::ComPtr<IEvent2> death;
    if (FAILED(event->QueryInterface(IID_PPV_ARGS(&death)))) return event->is_Unknown() == S_OK;
    return death->is_Empty() == S_OK && death->is_Unknown() != S_OK;
}

class CEventEmitter final : public CEmitterOf<IEvent> {
    HRESULT emit(IEvent* event, IGedcomWriter* writer) override {
        const CEventValue* value = value_Of(event);
        if (is_Blank(event, value)) return S_OK;
        com::ComPtr<IEventType> type;
        event->get_Type(&type);
        const char16_t* tag = tag_Of(type.Get());
        if (!tag) return S_OK;
        HRESULT hr = writer->add_Object(IID_IEventType, type.Get());
        if (FAILED(hr)) return hr;

        GedcomRecord record(writer, IID_IEvent, event);
        const char16_t* text = line_Text(value);
        record.open(nullptr, tag, text && *text ? text : nullptr);
        // An event of this library without pictures or sources writes no line for them: its lists are not
        // made just to be walked.
        if (!value || value->has_Images()) record.part(IID_IImageManager, event, &IEvent::get_Images);
        if (!value || value->has_SourceList()) record.part(IID_ISourceable, event, &IEvent::get_Sources);
        // Its date is written from the value, without a date object, and a note without text or file
        // writes nothing.
        if (value)
            write_Date(record, value->date());
        else
            record.part(IID_IDate, event, &IEvent::get_Date);
        if (!value || value->has_NoteText()) record.part(IID_INote, event, &IEvent::get_Note);
        com::ComPtr<IFeature> place, cause;
        if (SUCCEEDED(event->get_Place(&place, nullptr))) record.feature(u"PLAC", place.Get());
        if (SUCCEEDED(event->get_Cause(&cause, nullptr))) record.feature(u"CAUS", cause.Get());
        return record.close();
    }
};

class CEventTypeEmitter final : public CEmitterOf<IEventType> {
    HRESULT emit(IEventType* type, IGedcomWriter* writer) override {
        const char16_t *tag = nullptr, *label = nullptr, *longLabel = nullptr, *description = nullptr;
        HRESULT hr = type->get_Definition(&tag, &label, &longLabel, &description);
        if (FAILED(hr)) return hr;
        if (!tag || !*tag) return S_OK;
        GedcomRecord record(writer, IID_IEventType, type);
        record.open(nullptr, tag);
        record.value(u"LABL", label);
        record.value(u"LONG", longLabel);
        record.value(u"DEFN", description);
        return record.close();
    }
};

// The objects of the further events, as the event list makes them; false when one cannot be made, as the
// list then lists nothing.
bool make_Further(const core::CEventList* events, IUnknown* owner, std::vector<com::ComPtr<IEvent>>& made) {
    for (std::size_t index = 0; events && index < events->count(); ++index)
        if (FAILED(events->at(index)->get_Event(owner, &made.emplace_back()))) return false;
    return true;
}

}  // namespace

void write_PersonEvents(GedcomRecord& record, core::CPerson& person, IExportSelection* selection) {
    // The owner the person's event list gives its events.
    IUnknown* owner = person.tree() ? static_cast<IUnknown*>(static_cast<IFamilyTree*>(person.tree()))
                                    : static_cast<IUnknown*>(person.person_Face());
    IPerson* face = person.person_Face();
    std::vector<com::ComPtr<IEvent>> further;
    const core::CPersonExtra* extra = person.find_Extra();
    if (!make_Further(extra ? extra->events() : nullptr, owner, further)) return;
    auto write_Fixed = [&](auto& value) {
        // The selection is asked for every event of the list, also for one with nothing to write, as it
        // keeps each event type it meets in its settings.
        if (selection && selection->is_EventIncluded(value.get_Tag(), face) != S_OK) return;
        if (is_BlankFixed(value)) return;
        com::ComPtr<IEvent> event;
        if (SUCCEEDED(value.new_EventObject(owner, &event)) && event) record.sub(IID_IEvent, event.Get());
    };
    core::PersonDetails& details = person.details();
    write_Fixed(details.birth);
    write_Fixed(details.christening);
    write_Fixed(details.death);
    write_Fixed(details.burial);
    for (const com::ComPtr<IEvent>& event : further)
        if (event) write_Selected(record, event.Get(), selection, face, nullptr);
}

void write_FamilyEvents(GedcomRecord& record, core::CFamily& family, IExportSelection* selection) {
    IUnknown* owner = family.event_Owner();
    IFamily* face = &family;
    std::vector<com::ComPtr<IEvent>> further;
    if (!make_Further(family.further_Events(), owner, further)) return;
    for (EventHolder* const* fixed = family.fixed_Events(); *fixed; ++fixed) {
        com::ComPtr<IEvent> event;
        if (SUCCEEDED((*fixed)->get_Event(owner, &event)) && event)
            write_Selected(record, event.Get(), selection, nullptr, face);
    }
    for (const com::ComPtr<IEvent>& event : further)
        if (event) write_Selected(record, event.Get(), selection, nullptr, face);
}

HRESULT create_EventListEmitter(IGedcomEmitter** out) {
    return com::create_object<CEventListEmitter, com::FailureAs<E_INVALIDARG>>(out);
}

HRESULT create_EventEmitter(IGedcomEmitter** out) {
    return com::create_object<CEventEmitter, com::FailureAs<E_INVALIDARG>>(out);
}

HRESULT create_EventTypeEmitter(IGedcomEmitter** out) {
    return com::create_object<CEventTypeEmitter, com::FailureAs<E_INVALIDARG>>(out);
}

}  // namespace gedcom
