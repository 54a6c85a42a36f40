#include "TavCore/people/orders/CSortOrder.h"

#include <utility>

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

template <class T>
int compare(const T& a, const T& b) {
    return a < b ? -1 : b < a ? 1 : 0;
}

// The tie-breaks of keys 1 to 3: the packed birth date, then the id.
int compare_BirthThenId(const core::CPerson& a, const core::CPerson& b) {
    if (int order = compare(a.details().birth.date().packed(), b.details().birth.date().packed()))
        return order;
    return compare(a.id(), b.id());
}

// A sort asks for every comparison.
core::CFamily* sorted_Family(IFamily* face) {
    static thread_local core::KnownCast<core::CFamily> as_Family;
    return as_Family(face);
}

}  // namespace

int order_PersonsBy(LONG key, const core::CPerson& a, const core::CPerson& b) {
    switch (key) {
        case 0:
            return compare(a.id(), b.id());
        case 1:
            return compare_BirthThenId(a, b);
        case 2:
            if (int order =
                    text::compare_NoCase(a.details().name.get_GivenName(), b.details().name.get_GivenName()))
                return order;
            return compare_BirthThenId(a, b);
        default:
            if (int order = compare_Surnames(a.details().name.get_Surname(), b.details().name.get_Surname()))
                return order;
            return compare_BirthThenId(a, b);
    }
}

HRESULT order_FamiliesBy(LONG key, core::CFamily& a, core::CFamily& b, LONG* result) {
    // Key 0 orders by the partners' ids, the others by marriage, then the eldest children.
    *result = key == 0 ? core::compare_FamiliesByPartners(&a, &b) : core::compare_Families(&a, &b);
    return S_OK;
}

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
    if (!Ascending) std::swap(a, b);
    const core::CPerson* first = core::CPerson::from_Face(a);
    const core::CPerson* second = core::CPerson::from_Face(b);
    *result = first && second ? order_PersonsBy(Key, *first, *second) : 0;
    return S_OK;
}

template <LONG Key, bool Ascending>
HRESULT CSortOrder<Key, Ascending>::order_Families(IFamily* a, IFamily* b, LONG* result) {
    if (!result) return E_POINTER;
    *result = 0;
    if (!Ascending) std::swap(a, b);
    core::CFamily* first = sorted_Family(a);
    core::CFamily* second = sorted_Family(b);
    return first && second ? order_FamiliesBy(Key, *first, *second, result) : S_OK;
}

template <LONG Key, bool Ascending>
HRESULT CSortOrder<Key, Ascending>::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = describe_SortOrder(Key, Ascending);
    return *text ? S_OK : E_FAIL;
}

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
template <LONG Key>
HRESULT make_Order(BOOL ascending, ISortOrder** out) {
    return ascending ? com::create_object<CSortOrder<Key, true>, com::FailureAs<E_INVALIDARG>>(out)
                     : com::create_object<CSortOrder<Key, false>, com::FailureAs<E_INVALIDARG>>(out);
}
}  // namespace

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
