#include "TavCore/people/orders/CPersonOrder.h"

#include <string_view>

#include "model/IDate.h"
#include "model/IEvent.h"
#include "model/IEventList.h"
#include "model/IName.h"
#include "model/IPerson.h"
#include "platform/com/ComPtr.h"

namespace {

enum : LONG { kById, kByEvent, kByNamePart };

struct Kind {
    LONG test;
    // the name-part index or the event tag
    LONG_PTR value;
};

// Kinds 0 to 7: id, birth, given name, surname, birth, death, burial, christening.
const Kind kKinds[] = {
    {kById, 0},
    {kByEvent, reinterpret_cast<LONG_PTR>(u"BIRT")},
    {kByNamePart, 0},
    {kByNamePart, 2},
    {kByEvent, reinterpret_cast<LONG_PTR>(u"BIRT")},
    {kByEvent, reinterpret_cast<LONG_PTR>(u"DEAT")},
    {kByEvent, reinterpret_cast<LONG_PTR>(u"BURI")},
    {kByEvent, reinterpret_cast<LONG_PTR>(u"CHR")},
};

LONG id_Of(IPerson* person) {
    LONG id = 0;
    if (person) person->get_Id(&id);
    return id;
}

// The name part's text; empty when the person has no name object or no such part.
std::u16string_view name_Part(IPerson* person, LONG index) {
    com::ComPtr<IName> name;
    const char16_t* text = nullptr;
    if (!person || FAILED(person->get_Name(&name)) || !name || FAILED(name->get_Part(index, &text)) || !text)
        return {};
    return text;
}

// The packed date of the person's event with the tag; false when there is no such event or its date is
// empty (every person has its four built-in events, most without a date).
bool event_Date(IPerson* person, const char16_t* tag, LONG* packed) {
    com::ComPtr<IEventList> events;
    com::ComPtr<IEvent> event;
    com::ComPtr<IDate> date;
    return person && SUCCEEDED(person->get_Events(&events)) && events &&
           SUCCEEDED(events->get_EventByTag(tag, &event)) && event && SUCCEEDED(event->get_Date(&date)) &&
           date && date->is_Empty() != S_OK && SUCCEEDED(date->get_Packed(packed));
}

}  // namespace

CPersonOrder::CPersonOrder(LONG kind, LONG_PTR value) : kind_(kind), value_(value) {}

CPersonOrder::~CPersonOrder() = default;

bool CPersonOrder::is_Less(IPerson* a, IPerson* b) {
    if (kind_ == kByNamePart)
        return name_Part(a, static_cast<LONG>(value_)) < name_Part(b, static_cast<LONG>(value_));
    if (kind_ == kByEvent) {
        const auto* tag = reinterpret_cast<const char16_t*>(value_);
        LONG first = 0, second = 0;
        if (event_Date(a, tag, &first) && event_Date(b, tag, &second)) return first < second;
    }
    return id_Of(a) < id_Of(b);
}

HRESULT new_PersonOrder(LONG kind, IPersonOrder** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (kind < 0 || kind > 7) return S_OK;
    const Kind& k = kKinds[kind];
    return com::create_object<CPersonOrder, com::FailureAs<E_INVALIDARG>>(out, k.test, k.value);
}
