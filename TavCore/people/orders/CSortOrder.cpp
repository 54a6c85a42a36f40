/*
 * Orders persons and families by a key and direction that are fixed when the class template is
 * instantiated. person_SortKey reduces a person to the values its key needs and order_SortKeys
 * compares two such records; order_Persons and sort_Persons both build on this pair, so they rank
 * this library's persons alike. Descending order is the ascending comparison with its arguments
 * exchanged. new_SortOrder maps the run-time key and direction to one of the instantiations.
 */
#include "TavCore/people/orders/CSortOrder.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/objects/KnownCast.h"
#include "TavCore/record/values/CName.h"
#include "TavCore/tree/families/FamilyWalks.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "general/IGeneral.h"
#include "model/IFamily.h"
#include "model/IPerson.h"
#include "platform/text/text.h"

namespace {

constexpr UINT kTextOrderKind = 4109;
constexpr UINT kTextAscending = 4110;
constexpr UINT kTextDescending = 4111;
constexpr UINT kTextOrder = 4394;
// The texts of keys 0 to 3: number, date, given name, surname.
constexpr UINT kKeyTexts[] = {4140, 4163, 4123, 4125};

// Yields -1, 0 or 1 using operator< alone. Subtracting instead would wrap for the unsigned packed
// dates: compare(3, 7) is -1, while 3 - 7 as a DWORD is a huge positive number.
template <class T>
int compare(const T& a, const T& b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

// The tie-breaks of keys 1 to 3: the packed birth date, then the id.
int compare_BirthThenId(const PersonSortKey& a, const PersonSortKey& b) {
    if (int order = compare(a.birth, b.birth)) return order;
    return compare(a.id, b.id);
}

// A sort asks for every comparison.
core::CFamily* sorted_Family(IFamily* face) {
    // The cast object persists between calls, one per thread, so threads sorting at the same time
    // share no state through it.
    static thread_local core::KnownCast<core::CFamily> as_Family;
    return as_Family(face);
}

}  // namespace

PersonSortKey person_SortKey(LONG key, const core::CPerson& person) {
    PersonSortKey sortKey{person.id()};
    // The id alone decides key 0, so birth and name keep their defaults and the person's details
    // are not read.
    if (key == 0) return sortKey;
    sortKey.birth = person.details().birth.date().packed();
    // Only the pointer is kept, so a sort key must not outlive the person's name text.
    if (key == 2) sortKey.name = person.details().name.get_GivenName();
    if (key >= 3) sortKey.name = person.details().name.get_Surname();
    return sortKey;
}

int order_SortKeys(LONG key, const PersonSortKey& a, const PersonSortKey& b) {
    switch (key) {
        case 0:
            return compare(a.id, b.id);
        case 1:
            return compare_BirthThenId(a, b);
        case 2:
            // Names that compare equal without regard to case, such as "Anna" and "ANNA", fall
            // through to birth date and then id.
            if (int order = text::compare_NoCase(a.name, b.name)) return order;
            return compare_BirthThenId(a, b);
        default:
            if (int order = compare_Surnames(a.name, b.name)) return order;
            return compare_BirthThenId(a, b);
    }
}

int order_PersonsBy(LONG key, const core::CPerson& a, const core::CPerson& b) {
    return order_SortKeys(key, person_SortKey(key, a), person_SortKey(key, b));
}

HRESULT order_FamiliesBy(LONG key, core::CFamily& a, core::CFamily& b, LONG* result) {
    // Key 0 orders by the partners' ids, the others by marriage, then the eldest children.
    *result = key == 0 ? core::compare_FamiliesByPartners(&a, &b) : core::compare_Families(&a, &b);
    return S_OK;
}

// The key indexes kKeyTexts unchecked and must be 0 to 3. Key 0 descending gives "Sortiert nach:
// Nummer,absteigend" with the German texts.
const char16_t* describe_SortOrder(LONG key, bool ascending) {
    return core::general().format_String(u"%s: %s,%s", core::load_String(kTextOrder),
                                         core::load_String(kKeyTexts[key]),
                                         core::load_String(ascending ? kTextAscending : kTextDescending));
}

template <LONG Key, bool Ascending>
HRESULT CSortOrder<Key, Ascending>::get_Key(LONG* key) {
    if (!key) return E_POINTER;
    *key = Key;
    return S_OK;
}

template <LONG Key, bool Ascending>
HRESULT CSortOrder<Key, Ascending>::order_Persons(IPerson* a, IPerson* b, LONG* result) {
    if (!result) return E_POINTER;
    // Swaps the local pointers only. For ids 3 and 7 in descending order the call becomes
    // compare(7, 3), which is 1, so 3 sorts after 7.
    if (!Ascending) std::swap(a, b);
    // If either person does not resolve to a CPerson, the pair counts as equal and the call still
    // succeeds.
    const core::CPerson* first = core::CPerson::from_Face(a);
    const core::CPerson* second = core::CPerson::from_Face(b);
    *result = first && second ? order_PersonsBy(Key, *first, *second) : 0;
    return S_OK;
}

// Writes a permutation and leaves the persons array untouched: order[i] receives the input index
// of the person that belongs at position i. Ids 7, 3, 5 under key 0 give 1, 2, 0 ascending and 0,
// 2, 1 descending.
template <LONG Key, bool Ascending>
HRESULT CSortOrder<Key, Ascending>::sort_Persons(LONG count, IPerson* const* persons, LONG* order) {
    if (count < 0) return E_INVALIDARG;
    // An empty list may come with null arrays.
    if (count > 0 && (!persons || !order)) return E_POINTER;
    // Keys are read once per person here, so comparisons during the sort never go back to the
    // person objects.
    struct Entry {
        PersonSortKey key;
        LONG index;
    };
    std::vector<Entry> ours;
    std::vector<LONG> others;
    ours.reserve(std::size_t(count));
    for (LONG index = 0; index < count; ++index) {
        if (const core::CPerson* person = core::CPerson::from_Face(persons[index]))
            ours.push_back({person_SortKey(Key, *person), index});
        else
            others.push_back(index);
    }
    // Must be a strict "less" in both directions, as the standard sort requires. Exchanging the
    // arguments, rather than reversing the sorted result, keeps entries with equal keys in input
    // order when descending too.
    const auto before = [](const Entry& a, const Entry& b) {
        return Ascending ? order_SortKeys(Key, a.key, b.key) < 0 : order_SortKeys(Key, b.key, a.key) < 0;
    };
    // Lists mostly come in the order of the numbers already: one pass tells so.
    if (!std::is_sorted(ours.begin(), ours.end(), before)) std::stable_sort(ours.begin(), ours.end(), before);
    for (const Entry& entry : ours)
        *order++ = entry.index;
    // Persons without a CPerson go last in their input order, whatever the direction. The two
    // loops together write exactly count indices.
    for (LONG index : others)
        *order++ = index;
    return S_OK;
}

template <LONG Key, bool Ascending>
HRESULT CSortOrder<Key, Ascending>::order_Families(IFamily* a, IFamily* b, LONG* result) {
    if (!result) return E_POINTER;
    *result = 0;
    if (!Ascending) std::swap(a, b);
    core::CFamily* first = sorted_Family(a);
    core::CFamily* second = sorted_Family(b);
    // The result was preset to 0, so families that do not resolve to a CFamily compare as equal.
    return first && second ? order_FamiliesBy(Key, *first, *second, result) : S_OK;
}

template <LONG Key, bool Ascending>
HRESULT CSortOrder<Key, Ascending>::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = describe_SortOrder(Key, Ascending);
    return *text ? S_OK : E_FAIL;
}

// Either output may be null. The kind is filled first, so it is set even if building the text then
// fails.
template <LONG Key, bool Ascending>
HRESULT CSortOrder<Key, Ascending>::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = core::load_String(kTextOrderKind);
    if (text) return get_String(text);
    return S_OK;
}

template <LONG Key, bool Ascending>
HRESULT CSortOrder<Key, Ascending>::get_Properties(IUnknown** collection) {
    if (collection) *collection = nullptr;
    return E_FAIL;
}

namespace {
// Turns the run-time direction into a template argument; both branches are instantiated for each
// key.
template <LONG Key>
HRESULT make_Order(BOOL ascending, ISortOrder** out) {
    return ascending ? com::create_object<CSortOrder<Key, true>, com::FailureAs<E_INVALIDARG>>(out)
                     : com::create_object<CSortOrder<Key, false>, com::FailureAs<E_INVALIDARG>>(out);
}
}  // namespace

// The output is cleared before the key is examined, so an unknown key returns E_INVALIDARG with a
// null pointer. The fixed cases also keep the key within the bounds of kKeyTexts.
HRESULT new_SortOrder(LONG key, BOOL ascending, ISortOrder** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    switch (key) {
        case 0:
            return make_Order<0>(ascending, out);
        case 1:
            return make_Order<1>(ascending, out);
        case 2:
            return make_Order<2>(ascending, out);
        case 3:
            return make_Order<3>(ascending, out);
        default:
            return E_INVALIDARG;
    }
}
