/*
 * Combines sets of person pointers and fills them from start objects. collect_Members opens the
 * start object through open_Persons, steps through the collection with a cursor and inserts what
 * as_Person yields. The sets own no references, so the persons must outlive them.
 */
#include "TavCore/people/sets/PersonHashSet.h"

#include <vector>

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

// Builds the remainder aside and swaps it in: {1, 2, 3} minus {2, 5} leaves {1, 3}. Passing the
// same set twice leaves it empty.
void subtract_Set(PersonHashSet& a, const PersonHashSet& b) {
    PersonHashSet kept;
    kept.reserve(a.size());
    for (IPerson* person : a)
        if (!b.contains(person)) kept.insert(person);
    a.swap(kept);
}

void extend_WithDescendants(PersonFlatSet& x) {
    // The byte tells a person whose children were followed from a partner added alone.
    constexpr std::uint8_t kFollowed = 1;
    std::vector<IPerson*> pending;
    pending.reserve(x.size());
    // The starting members are copied out first because the loop below inserts into x.
    x.for_Each([&](IPerson* member, std::uint8_t) { pending.push_back(member); });
    while (!pending.empty()) {
        IPerson* person = pending.back();
        pending.pop_back();
        std::uint8_t& marks = *x.insert(person, 0).first;
        // A partner added with byte 0 is still followed if reached later as a child. Members must
        // therefore enter this function with the bit clear, or their children are not walked.
        if (marks & kFollowed) continue;
        // The mark is set before the partner inserts below, since marks refers into the flat array
        // and an insert may move it.
        marks |= kFollowed;
        core::CPerson* model = core::CPerson::from_Face(person);
        if (!model) continue;
        for (core::CFamily* family : model->families()) {
            if (core::CPerson* partner = family->other_Partner(model)) x.insert(core::face_Of(partner), 0);
            for (core::CPerson* child : family->children())
                if (child) pending.push_back(core::face_Of(child));
        }
    }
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
    // Once a manager is found its answer is final, even a failure; only a start object without one
    // is tried as a collection itself.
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

namespace {

// A start object that cannot be opened adds nothing and reports nothing; items that are no persons
// are skipped.
template <class Add>
void visit_Members(IUnknown* start, Add add) {
    ComPtr<IObjectCollection> persons;
    if (FAILED(open_Persons(start, &persons))) return;
    for (com::CursorOf<IObjectCollection> cursor(persons.Get()); !cursor.at_End(); cursor.advance())
        if (IPerson* person = as_Person(cursor.get())) add(person);
}

}  // namespace

void collect_Members(PersonHashSet& set, IUnknown* start) {
    visit_Members(start, [&](IPerson* person) { set.insert(person); });
}

void collect_Members(PersonFlatSet& set, IUnknown* start) {
    visit_Members(start, [&](IPerson* person) { set.insert(person, 0); });
}
