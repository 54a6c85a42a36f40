// An order of persons and families by one key (0 id, 1 birth date, 2 given name, 3 surname), ascending or
// descending: eight classes, one per key and direction.
#pragma once

#include "TavCore/model/IObjectInfo.h"
#include "TavCore/model/ISortOrder.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"

template <LONG Key, bool Ascending>
class CSortOrder : public com::ComObject<ISortOrder, IStringable, IObjectInfo> {
public:
    CSortOrder();
    ~CSortOrder() override;

    // ISortOrder
    HRESULT get_Key(LONG* key) override;
    HRESULT order_Families(IFamily* a, IFamily* b, LONG* result) override;
    HRESULT order_Persons(IPerson* a, IPerson* b, LONG* result) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;
};

HRESULT new_SortOrder(LONG key, BOOL ascending, ISortOrder** out);
