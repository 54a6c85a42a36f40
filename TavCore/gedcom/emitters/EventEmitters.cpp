// Event lists, events and the schema definitions of their types.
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
#include "TavCore/model/IFeature.h"
#include "TavCore/model/IImageManager.h"
#include "TavCore/model/INote.h"
#include "TavCore/model/IParentLink.h"
#include "TavCore/model/IPerson.h"
#include "TavCore/model/ISourceable.h"

namespace gedcom {
namespace {

// The tag of the event's type; null when the event has none.
const char16_t* tag_Of(IEventType* type) {
    const char16_t* tag = nullptr;
    return type && SUCCEEDED(type->get_Definition(&tag, nullptr, nullptr, nullptr)) && tag && *tag ? tag
                                                                                                   : nullptr;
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
            if (person || family) {
                com::ComPtr<IEventType> type;
                event->get_Type(&type);
                const char16_t* tag = tag_Of(type.Get());
                const HRESULT included = person ? selection->is_EventIncluded(tag, person.Get())
                                                : selection->is_FamilyEventIncluded(tag, family.Get());
                if (included != S_OK) return S_OK;
            }
            record.sub(IID_IEvent, event);
            return S_OK;
        });
        return record.close();
    }
};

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
        record.part(IID_IDate, event, &IEvent::get_Date);
        record.part(IID_INote, event, &IEvent::get_Note);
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

}  // namespace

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
