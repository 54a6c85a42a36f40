// The object face of one address record of a person: it reads and writes the record in place and keeps
// the owner, which keeps the record, alive. Cities and countries go through the owner's feature catalog.
#pragma once

#include "TavCore/foundation/info/InfoRowSink.h"
#include "TavCore/foundation/tearoffs/TearOffFaces.h"
#include "model/IAddress.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

// The icon of addresses and address sets.
inline constexpr LONG kAddressIcon = 111;

class CAddressRecord;
class CAddressSlots;
struct IAddressList;
struct IFeatureCatalog;

class CAddressValue : public com::ComObject<IAddress, IStringable, IInfoRowSource>,
                      public InfoTableFace,
                      public IconTableFace,
                      public CopyTableFace {
public:
    CAddressValue(CAddressRecord* record, IUnknown* owner);

    // IAddress
    HRESULT is_Empty() override;
    HRESULT get_Kind(LONG* kind) override;
    HRESULT get_KindName(const char16_t** name) override;
    HRESULT get_Street(const char16_t** text) override;
    HRESULT get_PostCode(const char16_t** text) override;
    HRESULT get_City(IFeature** value, IFeatureList** list) override;
    HRESULT get_CityText(const char16_t** text) override;
    HRESULT get_Country(IFeature** value, IFeatureList** list) override;
    HRESULT get_CountryText(const char16_t** text) override;
    HRESULT get_Phone(const char16_t** text) override;
    HRESULT get_Mobile(const char16_t** text) override;
    HRESULT get_Fax(const char16_t** text) override;
    HRESULT get_Email(const char16_t** text) override;
    HRESULT get_HomePage(const char16_t** text) override;
    HRESULT put_Street(const char16_t* text) override;
    HRESULT put_City(const char16_t* text) override;
    HRESULT put_PostCode(const char16_t* text) override;
    HRESULT put_Country(const char16_t* text) override;
    HRESULT put_Phone(const char16_t* text) override;
    HRESULT put_Mobile(const char16_t* text) override;
    HRESULT put_Fax(const char16_t* text) override;
    HRESULT put_Email(const char16_t* text) override;
    HRESULT put_HomePage(const char16_t* text) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT query_Object(REFIID iid, void** object) override;
    HRESULT get_Properties(void** properties) override;
    // Each field with its label.
    HRESULT describe_Properties(CInfoRowSink& rows) override;
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    // IStringable: street, postal code, city and country as an address line.
    HRESULT get_String(const char16_t** text) override;

    // Field by field into the target's IAddress; the kind stays.
    HRESULT copy_To(IUnknown* target) override;

protected:
    // IObjectInfo, IIconSource and ICopyTo are new tear-offs.
    HRESULT query_TearOff(REFIID iid, void** out) override;

private:
    // The owner's feature catalog (the tree's), or null.
    ComPtr<IFeatureCatalog> catalog() const;

    CAddressRecord* record_;
    ComPtr<IUnknown> owner_;
};

HRESULT create_AddressValue(CAddressRecord* record, IUnknown* owner, IAddress** out);
// The owner's addresses of kinds 0, 1 and 2, in that order; records missing for a kind are made.
HRESULT get_AddressList(CAddressSlots* addresses, IUnknown* owner, IAddressList** out);
// The feature catalog an owner uses: its own, or its tree's.
ComPtr<IFeatureCatalog> catalog_Of(IUnknown* owner);
