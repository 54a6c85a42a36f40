/*
 * Finds the CPerson objects behind COM interfaces, hands such a list out again as a collection,
 * and defines the order by name. The lists hold plain pointers without references, so the persons'
 * tree must outlive them.
 */
#include "TavCore/reports/html/ReportPersons.h"

#include "TavCore/tree/persons/CPerson.h"
#include "TavCore/tree/persons/CPersonFace.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "platform/text/text.h"

namespace core {

namespace {

// Gives null for a null object and for one that is not a person. The reference taken by the query
// ends with this function.
CPerson* person_Of(IUnknown* object) {
    ComPtr<IPerson> person;
    return object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&person)))
               ? CPerson::from_Face(person.Get())
               : nullptr;
}

}  // namespace

std::vector<CPerson*> persons_OfSubject(IUnknown* subject) {
    std::vector<CPerson*> persons;
    if (!subject) return persons;
    if (CPerson* person = person_Of(subject)) {
        persons.push_back(person);
        return persons;
    }
    ComPtr<IObjectCollection> collection;
    ComPtr<IPersonManager> manager;
    // A person manager is asked for its collection first; only a subject that is none is tried as
    // a collection itself.
    if (SUCCEEDED(subject->QueryInterface(IID_PPV_ARGS(&manager))))
        manager->get_Persons(&collection);
    else
        subject->QueryInterface(IID_PPV_ARGS(&collection));
    LONG count = 0;
    if (!collection || FAILED(collection->get_Count(&count))) return persons;
    persons.reserve(static_cast<std::size_t>(count));
    // The collection counts from 1. Items that are not persons are left out, so the result can be
    // shorter than count.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IUnknown> item;
        if (SUCCEEDED(collection->get_Item(i, &item)))
            if (CPerson* person = person_Of(item.Get())) persons.push_back(person);
    }
    return persons;
}

HRESULT CPersonSet::get_Persons(IObjectCollection** out) {
    return new_PersonCollection(out, persons_);
}

bool is_BeforeByName(const CPerson* a, const CPerson* b) {
    // A missing name compares as an empty one.
    const auto text = [](const char16_t* value) { return std::u16string_view(value ? value : u""); };
    if (int c = text::compare_NoCase(text(a->name().get_Surname()), text(b->name().get_Surname())))
        return c < 0;
    if (int c = text::compare_NoCase(text(a->name().get_GivenName()), text(b->name().get_GivenName())))
        return c < 0;
    // Persons with equal names are told apart by number, which gives sorting a definite order.
    return a->id() < b->id();
}

}  // namespace core
