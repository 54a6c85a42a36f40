// An order of persons and families by one of four keys, ascending or descending.
#pragma once

#include "platform/com/unknown.h"

struct IFamily;
struct IPerson;

struct ISortOrder : IUnknown {
    TAV_INTERFACE(ISortOrder, IUnknown, "50ABE045-51B1-4D47-9C0D-DB3B0A33AB41")
    // 0 id, 1 birth date, 2 given name, 3 surname.
    virtual HRESULT get_Key(LONG* key) = 0;
    // Negative when a sorts first, 0 when equal.
    virtual HRESULT order_Families(IFamily* a, IFamily* b, LONG* result) = 0;
    virtual HRESULT order_Persons(IPerson* a, IPerson* b, LONG* result) = 0;

protected:
    // Deleting destructor: the object frees itself on its last Release.
    virtual ~ISortOrder() = default;

public:
};

inline constexpr const IID& IID_ISortOrder = ISortOrder::tav_iid;

// A sort order that sorts a whole list of persons in one call, reading each person once: a long list sorts
// far faster than by comparisons, each of which reads two persons again.
struct ISortOrder2 : ISortOrder {
    TAV_INTERFACE(ISortOrder2, ISortOrder, "DD11FE03-980A-4E4B-B7CD-0481B5511ED2")
    // The persons in the order order_Persons gives, equal ones in the order given: order[i] is the index of
    // the person that sorts i-th. Persons of another implementation go last, in the order given.
    virtual HRESULT sort_Persons(LONG count, IPerson* const* persons, LONG* order) = 0;
};

inline constexpr const IID& IID_ISortOrder2 = ISortOrder2::tav_iid;
