#include "TavCore/people/sets/PersonHashSet.h"

#include "TavCore/people/walks/LineWalks.h"
#include "model/IObjectCollection.h"
#include "model/IPersonManager.h"
#include "platform/com/EnumCursor.h"

void unite_Set(PersonHashSet& target, const PersonHashSet& source) {
    if (source.empty()) return;
    if (target.empty())
        target = source;
    else
        target.insert(source.begin(), source.end());
}

void subtract_Set(PersonHashSet& a, const PersonHashSet& b) {
    PersonHashSet kept;
    kept.reserve(a.size());
    for (IPerson* person : a)
        if (!b.contains(person)) kept.insert(person);
    a.swap(kept);
}

void extend_WithDescendants(PersonHashSet& x) {
    core::CDescendantWalk walk;
    for (IPerson* member : x)
        walk.add(member);
    x = walk.take();
}

void add_PersonArray(PersonHashSet& set, core::CPerson* const* persons, int count) {
    for (int i = 0; i < count; ++i)
        if (persons[i]) set.insert(persons[i]->person_Face());
}

HRESULT open_Persons(IUnknown* start, IObjectCollection** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!start) return E_INVALIDARG;
    ComPtr<IPersonManager> manager;
    if (SUCCEEDED(start->QueryInterface(IID_PPV_ARGS(&manager))) && manager) return manager->get_Persons(out);
    return start->QueryInterface(IID_PPV_ARGS(out));
}

IPerson* as_Person(IUnknown* item) {
    IPerson* person = nullptr;
    if (!item || FAILED(item->QueryInterface(IID_PPV_ARGS(&person)))) return nullptr;
    // Persons belong to their tree; the key needs no reference.
    person->Release();
    return person;
}

void collect_Members(PersonHashSet& set, IUnknown* start) {
    ComPtr<IObjectCollection> persons;
    if (FAILED(open_Persons(start, &persons))) return;
    for (com::CursorOf<IObjectCollection> cursor(persons.Get()); !cursor.at_End(); cursor.advance())
        if (IPerson* person = as_Person(cursor.get())) set.insert(person);
}
