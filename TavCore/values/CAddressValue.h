// The object face of one address record of a person; it works on the record in place and keeps the owner
// alive.
#pragma once

#include "TavCore/model/IAddress.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CAddressRecord;
class CAddressSlots;
struct IAddressList;

class CAddressValue : public IAddress, public IStringable {
public:
    virtual ~CAddressValue();

    LONG refs_ = 0;
    CAddressRecord* record_ = nullptr;
    com::ComPtr<IUnknown> owner_;
};

HRESULT create_AddressValue(CAddressRecord* record, IUnknown* owner, IAddress** out);
// The owner's addresses of kinds 0, 1 and 2, in that order.
HRESULT get_AddressList(CAddressSlots* addresses, IUnknown* owner, IAddressList** out);
