// Event lists, events and the schema definitions of their types.
#include <algorithm>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "TavCore/formats/gedcom/CGedcomEmitter.h"
#include "TavCore/formats/gedcom/emitters/CEmitterOf.h"
#include "TavCore/formats/gedcom/emitters/GedcomEmitters.h"
#include "TavCore/formats/gedcom/emitters/GedcomRecord.h"
#include "TavCore/foundation/objects/KnownCast.h"
#include "TavCore/record/events/CDeathValue.h"
#include "TavCore/record/events/CEvent.h"
#include "TavCore/record/events/CEventList.h"
#include "TavCore/record/events/CTypedEventValue.h"
#include "TavCore/record/events/EventHolder.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonExtra.h"
#include "model/IDate.h"
#include "model/IEnumEvents.h"
#include "model/IEvent.h"
#include "model/IEvent2.h"
#include "model/IEventList.h"
#include "model/IEventType.h"
#include "model/IExportSelection.h"
#include "model/IFamily.h"
#include "model/IFamilyTree.h"
#include "model/IFeature.h"
#include "model/IImageManager.h"
#include "model/INote.h"
#include "model/IParentLink.h"
#include "model/IPerson.h"
#include "model/ISourceable.h"
#include "platform/text/text.h"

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

// The text a file gave on the line of an event of a further type ("1 EDUC Graduated"); null for others.
template <class Value>
const char16_t* line_Text(const Value& value) {
    if constexpr (std::is_base_of_v<CTypedEventValue, Value>) {
        return value.text().c_str();
    } else if constexpr (std::is_base_of_v<Value, CTypedEventValue>) {
        const auto* typed = dynamic_cast<const CTypedEventValue*>(&value);
        return typed ? typed->text().c_str() : nullptr;
    } else {
        return nullptr;
    }
}

// The value of the event's line: the text of a further type, else the "Y" of a line that stated the event
// with nothing more; null for none.
template <class Value>
const char16_t* line_Value(const Value& value) {
    if (const char16_t* text = line_Text(value); text && *text) return text;
    if (const char16_t* own = value.get_LineValue()) return own;
    return value.is_StatedYes() ? u"Y" : nullptr;
}

// The tag the event is written under: the one it was read under, else its type's.
const char16_t* tag_Written(const CEventValue* value, IEventType* type) {
    const char16_t* own = value ? value->get_OwnTag() : nullptr;
    return own ? own : tag_Of(type);
}

// Whether the event of a value of this library has nothing to write, as is_Blank below finds it for the
// value's event object: only a death's object answers IEvent2.
template <class Value>
bool is_BlankValue(const Value& value) {
    if (const char16_t* text = line_Text(value); text && *text) return false;
    if constexpr (std::is_base_of_v<CDeathValue, Value>) {
        return value.is_Empty() && !value.is_Unknown();
    } else if constexpr (std::is_base_of_v<Value, CDeathValue>) {
        if (const auto* death = dynamic_cast<const CDeathValue*>(&value)) return is_BlankValue(*death);
    }
    return value.is_Unknown();
}

// Whether the event has nothing to write. A death without content is still written for a person who is not
// living (its is_Unknown), as the reader takes a "DEAT" line for that; for a living person it is left out.
bool is_Blank(IEvent* event, const CEventValue* value) {
    if (value) return is_BlankValue(*value);
    com::ComPtr<IEvent2> death;
    if (FAILED(event->QueryInterface(IID_PPV_ARGS(&death)))) return event->is_Unknown() == S_OK;
    return death->is_Empty() == S_OK && death->is_Unknown() != S_OK;
}

// The kinds of the fixed events: all their values share one type per kind.
const EventKind* const kFixedKinds[] = {
    &event_kinds::birth,    &event_kinds::death,      &event_kinds::christening, &event_kinds::burial,
    &event_kinds::marriage, &event_kinds::engagement, &event_kinds::divorce};

class CEventEmitter final : public CEmitterOf<IEvent> {
public:
    // The type of the value's event; the type of a fixed kind is asked for once and kept here, any other
    // is kept in held.
    template <class Value>
    IEventType* type_Of(Value& value, com::ComPtr<IEventType>& held) {
        if constexpr (!std::is_base_of_v<CTypedEventValue, Value>) {
            const char16_t* tag = value.get_Tag();
            for (std::size_t index = 0; index < std::size(kFixedKinds); ++index)
                if (kFixedKinds[index]->tag == tag) {
                    FixedType& fixed = fixedTypes_[index];
                    if (!fixed.asked) fixed = {true, type_Asked(value)};
                    return fixed.type.Get();
                }
        }
        held = type_Asked(value);
        return held.Get();
    }

    // Writes the event of the value as emit writes the value's event object. False, with nothing written,
    // when the value has pictures or a note, which are written through the event object's.
    template <class Value>
    bool write_Value(Value& value, IGedcomWriter* writer) {
        if (is_BlankValue(value)) return true;
        if (value.has_Images() || value.has_NoteText()) return false;
        com::ComPtr<ISourceable> sources;
        if (value.has_SourceList() && FAILED(value.get_Sourceable(&sources))) return false;
        com::ComPtr<IEventType> held;
        IEventType* type = type_Of(value, held);
        const char16_t* tag = tag_Written(&value, type);
        if (!tag || FAILED(writer->add_Object(IID_IEventType, type))) return true;

        GedcomRecord record(writer, IID_IEvent, nullptr);
        record.open(nullptr, tag, line_Value(value));
        record.keep_Lines(value.find_KeptLines());
        if (sources) record.sub(IID_ISourceable, sources.Get());
        write_Date(record, value);
        record.value(u"PLAC", value.get_PlaceText());
        if constexpr (std::is_base_of_v<CDeathValue, Value>) {
            record.value(u"CAUS", value.get_CauseText());
        } else if constexpr (std::is_base_of_v<Value, CDeathValue>) {
            if (const auto* death = dynamic_cast<const CDeathValue*>(&value))
                record.value(u"CAUS", death->get_CauseText());
        }
        record.close();
        return true;
    }

private:
    HRESULT emit(IEvent* event, IGedcomWriter* writer) override {
        // The value behind an event of this library; null for other events.
        const CEvent* object = as_Event_(event);
        const CEventValue* value = object ? object->event_Value() : nullptr;
        if (is_Blank(event, value)) return S_OK;
        com::ComPtr<IEventType> type;
        event->get_Type(&type);
        const char16_t* tag = tag_Written(value, type.Get());
        if (!tag) return S_OK;
        HRESULT hr = writer->add_Object(IID_IEventType, type.Get());
        if (FAILED(hr)) return hr;

        GedcomRecord record(writer, IID_IEvent, event);
        record.open(nullptr, tag, value ? line_Value(*value) : nullptr);
        if (value) record.keep_Lines(value->find_KeptLines());
        // An event of this library without pictures or sources writes no line for them: its lists are not
        // made just to be walked.
        if (!value || value->has_Images()) record.part(IID_IImageManager, event, &IEvent::get_Images);
        if (!value || value->has_SourceList()) record.part(IID_ISourceable, event, &IEvent::get_Sources);
        // Its date is written from the value, without a date object, and a note without text or file
        // writes nothing.
        if (value)
            write_Date(record, *value);
        else
            record.part(IID_IDate, event, &IEvent::get_Date);
        if (!value || value->has_NoteText()) record.part(IID_INote, event, &IEvent::get_Note);
        com::ComPtr<IFeature> place, cause;
        if (SUCCEEDED(event->get_Place(&place, nullptr))) record.feature(u"PLAC", place.Get());
        if (SUCCEEDED(event->get_Cause(&cause, nullptr))) record.feature(u"CAUS", cause.Get());
        return record.close();
    }

    static com::ComPtr<IEventType> type_Asked(CEventValue& value) {
        com::ComPtr<IEventType> type;
        value.get_EventType(&type);
        return type;
    }

    struct FixedType {
        bool asked = false;
        com::ComPtr<IEventType> type;
    };
    FixedType fixedTypes_[std::size(kFixedKinds)];
    core::KnownCast<const CEvent> as_Event_;
};

// Writes the events of one person or family of this library. The writer's event emitter is asked on first
// need; when it is the library's own, the events are written from their values, else through event
// objects.
class OwnerEvents {
public:
    // owner is the object the event objects are made for.
    OwnerEvents(GedcomRecord& record, IUnknown* owner) : record_(record), owner_(owner) {}

    template <class Value>
    IEventType* type_Of(Value& value, com::ComPtr<IEventType>& held) {
        if (CEventEmitter* own = direct()) return own->type_Of(value, held);
        held = nullptr;
        value.get_EventType(&held);
        return held.Get();
    }

    template <class Value>
    void write(Value& value) {
        // A failed record writes no more, as its sub-objects are then left out.
        if (!record_.ok()) return;
        if (CEventEmitter* own = direct(); own && own->write_Value(value, record_.writer())) return;
        com::ComPtr<IEvent> event;
        if (SUCCEEDED(value.new_EventObject(owner_, &event)) && event) record_.sub(IID_IEvent, event.Get());
    }

private:
    // The writer's event emitter when it is this library's: one put in front of it (which may hand the
    // events on) gets them as objects.
    CEventEmitter* direct() {
        if (!asked_) {
            asked_ = true;
            com::ComPtr<IGedcomEmitter> registered;
            if (record_.writer() && SUCCEEDED(record_.writer()->get_Emitter(IID_IEvent, &registered)))
                own_ = core::KnownCast<CEventEmitter>()(registered.Get());
        }
        return own_;
    }

    GedcomRecord& record_;
    IUnknown* owner_;
    bool asked_ = false;
    // Held by the writer's registry for the whole writing.
    CEventEmitter* own_ = nullptr;
};

// The value of a further event; null for a holder of another kind.
CTypedEventValue* typed_Value(EventHolder* holder) {
    auto* typed = dynamic_cast<CValueHolder<CTypedEventValue>*>(holder);
    return typed ? &typed->value() : nullptr;
}

// The list's events in the order a save writes them when a damaged tag has a letter outside ASCII: by tag as
// the list is, that letter counted as the "?" a character set may write for it, so that the file read back
// from such a save writes its events alike. Empty for a list of plain tags, which is in that order already.
std::vector<std::size_t> damaged_Order(const core::CEventList& list) {
    auto is_Plain = [](const char16_t* tag) {
        for (; tag && *tag; ++tag)
            if (*tag > 0x7F) return false;
        return true;
    };
    bool plain = true;
    for (std::size_t index = 0; plain && index < list.count(); ++index)
        plain = is_Plain(tag_Of(list.type_At(index)));
    if (plain) return {};
    std::vector<std::u16string> forms;
    std::vector<std::size_t> order;
    for (std::size_t index = 0; index < list.count(); ++index) {
        const char16_t* tag = tag_Of(list.type_At(index));
        std::u16string form(tag ? tag : u"");
        for (char16_t& c : form)
            if (c > 0x7F) c = u'?';
        forms.push_back(std::move(form));
        order.push_back(index);
    }
    std::stable_sort(order.begin(), order.end(), [&forms](std::size_t a, std::size_t b) {
        return text::compare_NoCase(forms[a], forms[b]) < 0;
    });
    return order;
}

// Writes the further events of the list that the test passes, each given its type's tag.
template <class Included>
void write_Further(OwnerEvents& events, GedcomRecord& record, const core::CEventList* list, IUnknown* owner,
                   Included included) {
    if (!list) return;
    auto write_At = [&](std::size_t index) {
        if (CTypedEventValue* value = typed_Value(list->at(index))) {
            com::ComPtr<IEventType> held;
            if (included(events.type_Of(*value, held))) events.write(*value);
            return;
        }
        com::ComPtr<IEvent> event;
        if (FAILED(list->at(index)->get_Event(owner, &event)) || !event) return;
        com::ComPtr<IEventType> type;
        event->get_Type(&type);
        if (included(type.Get())) record.sub(IID_IEvent, event.Get());
    };
    const std::vector<std::size_t> order = damaged_Order(*list);
    if (order.empty())
        for (std::size_t index = 0; index < list->count(); ++index)
            write_At(index);
    else
        for (std::size_t index : order)
            write_At(index);
}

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

}  // namespace

void write_PersonEvents(GedcomRecord& record, core::CPerson& person, IExportSelection* selection) {
    // The owner the person's event list gives its events.
    IUnknown* owner = person.tree() ? static_cast<IUnknown*>(static_cast<IFamilyTree*>(person.tree()))
                                    : static_cast<IUnknown*>(person.person_Face());
    IPerson* face = person.person_Face();
    OwnerEvents events(record, owner);
    auto write_Fixed = [&](auto& value) {
        // The selection is asked for every event of the list, also for one with nothing to write, as it
        // keeps each event type it meets in its settings.
        if (selection && selection->is_EventIncluded(value.get_Tag(), face) != S_OK) return;
        events.write(value);
    };
    core::PersonDetails& details = person.details();
    write_Fixed(details.birth);
    write_Fixed(details.christening);
    // A burial tells that the person died, as the reader takes it: an empty death beside it would state a
    // fact the file did not give.
    if (details.death.is_Empty() && !details.burial.is_Empty()) {
        if (selection) (void)selection->is_EventIncluded(details.death.get_Tag(), face);
    } else {
        write_Fixed(details.death);
    }
    write_Fixed(details.burial);
    const core::CPersonExtra* extra = person.find_Extra();
    write_Further(events, record, extra ? extra->events() : nullptr, owner, [&](IEventType* type) {
        return !selection || selection->is_EventIncluded(tag_Of(type), face) == S_OK;
    });
}

void write_FamilyEvents(GedcomRecord& record, core::CFamily& family, IExportSelection* selection) {
    IUnknown* owner = family.event_Owner();
    IFamily* face = &family;
    OwnerEvents events(record, owner);
    auto included = [&](IEventType* type) {
        return !selection || selection->is_FamilyEventIncluded(tag_Of(type), face) == S_OK;
    };
    // In the order of the family's fixed events.
    auto write_Fixed = [&](auto& value) {
        com::ComPtr<IEventType> held;
        if (!selection || included(events.type_Of(value, held))) events.write(value);
    };
    write_Fixed(family.engagement());
    write_Fixed(family.marriage());
    write_Fixed(family.divorce());
    write_Further(events, record, family.further_Events(), owner, included);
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
