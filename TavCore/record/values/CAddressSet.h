// The addresses of a person as one object: each record of its slots wrapped as an address object on
// request. It keeps the owner, which keeps the slots, alive.
#pragma once

#include "TavCore/foundation/info/InfoRowSink.h"
#include "TavCore/foundation/tearoffs/TearOffFaces.h"
#include "model/IAddressSet.h"
#include "model/IConfigurable.h"
#include "platform/com/ComObject.h"
#include "streams/stringable.h"

class CAddressSlots;
struct IAddressList;

class CAddressSet : public com::ComObject<IAddressSet, IStringable, IConfigurable, IInfoRowSource>,
                    public InfoTableFace,
                    public IconTableFace,
                    public CopyTableFace {
public:
    CAddressSet(CAddressSlots* slots, IUnknown* owner);

    // IAddressSet
    HRESULT get_Address(LONG kind, IAddress** out) override;
    HRESULT get_Enumerator(IUnknown** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Properties(IObjectSequence** out) override;
    HRESULT get_Icon(IDisplayImage** out) override;
    HRESULT get_IconId(LONG_PTR* id) override;

    // IStringable: the non-empty address texts joined by ", ".
    HRESULT get_String(const char16_t** text) override;

    // IConfigurable: nothing to load or save, no dialog.
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND parent, IUnknown* object, LONG_PTR context) override;

    // The tear-offs' tables.
    HRESULT get_Properties(void** out) override;
    // Each present address's information.
    HRESULT describe_Properties(CInfoRowSink& rows) override;
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;
    // Each kind's address into the target set's; a kind the target lacks is made there.
    HRESULT copy_To(IUnknown* target) override;

protected:
    // IObjectInfo, IIconSource and ICopyTo are new tear-offs.
    HRESULT query_TearOff(REFIID iid, void** out) override;
    void* query_Face(REFIID iid) override;

private:
    // The present addresses, kinds 0 to 2.
    HRESULT present_Addresses(IAddressList** out);

    CAddressSlots* slots_;
    ComPtr<IUnknown> owner_;
};

HRESULT create_AddressSet(CAddressSlots* slots, IUnknown* owner, IAddressSet** out);
