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
