// The addresses of a person as one object: each record of its slots wrapped as an address object on request.
#pragma once

#include "TavCore/model/IAddressSet.h"
#include "TavCore/model/IConfigurable.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"

class CAddressSlots;
class CPerson;

class CAddressSet : public com::ComObject<IAddressSet, IStringable, IConfigurable> {
public:
    CAddressSet(CAddressSlots* slots, CPerson* owner);

    // IAddressSet
    HRESULT get_Address(LONG kind, IAddress** out) override;
    HRESULT get_Enumerator(IUnknown** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Properties(IObjectSequence** out) override;
    HRESULT get_Icon(IDisplayImage** out) override;
    HRESULT get_IconId(LONG_PTR* id) override;

    // IStringable
    HRESULT get_String(const char16_t** text) override;

private:
    // the person's; not owned
    CAddressSlots* slots_;
    CPerson* owner_;
};
