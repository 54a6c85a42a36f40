// An order of persons and families by one key (0 id, 1 birth date, 2 given name, 3 surname), ascending or
// descending: eight classes, one per key and direction.
#pragma once

#include "model/IObjectInfo.h"
#include "model/ISortOrder.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"

namespace core {
class CFamily;
class CPerson;
}  // namespace core

// What a key compares of a person, read from it once.
struct PersonSortKey {
    LONG id = 0;
    DWORD birth = 0;
    // The given name (key 2) or the surname (key 3).
    const char16_t* name = nullptr;
};
PersonSortKey person_SortKey(LONG key, const core::CPerson& person);
// The ascending comparisons of a key: negative when a sorts first, 0 when equal.
int order_SortKeys(LONG key, const PersonSortKey& a, const PersonSortKey& b);
int order_PersonsBy(LONG key, const core::CPerson& a, const core::CPerson& b);
// E_NOTIMPL for a key whose family order is not there.
HRESULT order_FamiliesBy(LONG key, core::CFamily& a, core::CFamily& b, LONG* result);
// "<title>: <key>,<direction>" in the general library's text ring.
const char16_t* describe_SortOrder(LONG key, bool ascending);

template <LONG Key, bool Ascending>
class CSortOrder : public com::ComObject<ISortOrder2, IStringable, IObjectInfo> {
public:
    CSortOrder() = default;
    ~CSortOrder() override = default;

    // ISortOrder
    HRESULT get_Key(LONG* key) override;
    HRESULT order_Families(IFamily* a, IFamily* b, LONG* result) override;
    HRESULT order_Persons(IPerson* a, IPerson* b, LONG* result) override;
    // ISortOrder2
    HRESULT sort_Persons(LONG count, IPerson* const* persons, LONG* order) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override { return this->QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;
};

HRESULT new_SortOrder(LONG key, BOOL ascending, ISortOrder** out);
