/*
 * Wraps one address record as a COM object whose getters hand out the record's own texts and whose
 * setters write straight into it, so several wrappers of one record see each other's changes. City
 * and country need a feature catalog, which is looked up from the owner on each call and can be
 * null. The record's fields also feed the labelled property rows, the one-line text and the copy
 * into another address. The list builder at the end wraps a whole set of slots and makes the
 * records it lacks.
 */
#include "TavCore/record/values/CAddressValue.h"

#include <string>
#include <vector>

#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/info/CInfoItem.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/tearoffs/TableTearOffs.h"
#include "TavCore/record/values/CAddressRecord.h"
#include "TavCore/record/values/CAddressSlots.h"
#include "general/IGeneral.h"
#include "model/IAddressList.h"
#include "model/IEnumAddresses.h"
#include "model/IFamilyTree.h"
#include "model/IFeature.h"
#include "model/IFeatureCatalog.h"
#include "model/IFeatureList.h"
#include "model/IObjectSequence.h"
#include "platform/resources/resources.h"
#include "platform/win/module.h"

namespace {

// Text numbers of the field labels, resolved through load_String in describe_Properties. They do
// not form one run, so each has its own value.
enum Label : UINT {
    kStreet = 4133,
    kCity = 4134,
    kPostCode = 4135,
    kPhone = 4136,
    kMobile = 4137,
    kFax = 4138,
    kEmail = 4139,
    kCountry = 4383,
    kHomePage = 4518,
};

// The pointer is passed on without a copy; it belongs to the record or its feature and not to the
// caller.
HRESULT hand_Out(const char16_t** out, const char16_t* text) {
    if (!out) return E_POINTER;
    *out = text;
    return S_OK;
}

// The record's feature and, when asked, the catalog's list of its kind.
HRESULT hand_Feature(HRESULT feature, IFeatureList** list, IFeatureCatalog* catalog, LONG kind) {
    // A failed feature decides the result before the list is looked at. If a list is wanted but
    // there is no catalog, the list is null and the result E_FAIL.
    if (FAILED(feature) || !list) return feature;
    *list = nullptr;
    return catalog ? catalog->get_List(kind, list) : E_FAIL;
}

}  // namespace

ComPtr<IFeatureCatalog> catalog_Of(IUnknown* owner) {
    ComPtr<IFeatureCatalog> catalog;
    // The owner's own catalog is preferred. A null owner also leaves here, with a null catalog.
    if (!owner || SUCCEEDED(owner->QueryInterface(IID_PPV_ARGS(&catalog)))) return catalog;
    // Otherwise the way leads over the owner's parent link to the root tree, which is asked for
    // the catalog. If a step fails the result stays null, so callers have to expect that.
    ComPtr<IParentLink> link;
    ComPtr<IFamilyTree> tree;
    if (SUCCEEDED(owner->QueryInterface(IID_PPV_ARGS(&link))) && SUCCEEDED(link->get_Root(&tree)) && tree)
        tree->QueryInterface(IID_PPV_ARGS(&catalog));
    return catalog;
}

// The record is not owned: it has to stay in its slots for as long as this object is used. Keeping
// the owner alive does not stop CAddressSlots::prune from deleting an empty record that is not
// current.
CAddressValue::CAddressValue(CAddressRecord* record, IUnknown* owner) : record_(record), owner_(owner) {}

HRESULT CAddressValue::query_TearOff(REFIID iid, void** out) {
    return com::tear_Off<CInfoTearOff<CAddressValue>, CIconTearOff<CAddressValue>,
                         CCopyTearOff<CAddressValue>>(this, iid, out);
}

ComPtr<IFeatureCatalog> CAddressValue::catalog() const {
    return catalog_Of(owner_.Get());
}

// The answer is in the result code: S_OK means empty and E_FAIL means that something is filled in,
// so E_FAIL is no error here.
HRESULT CAddressValue::is_Empty() {
    return record_->is_Empty() ? S_OK : E_FAIL;
}

HRESULT CAddressValue::get_Kind(LONG* kind) {
    if (!kind) return E_POINTER;
    *kind = record_->get_Kind();
    return S_OK;
}

HRESULT CAddressValue::get_KindName(const char16_t** name) {
    return hand_Out(name, record_->get_KindName());
}
HRESULT CAddressValue::get_Street(const char16_t** text) {
    return hand_Out(text, record_->get_Street());
}
HRESULT CAddressValue::get_PostCode(const char16_t** text) {
    return hand_Out(text, record_->get_Zip());
}
HRESULT CAddressValue::get_CityText(const char16_t** text) {
    return hand_Out(text, record_->get_City());
}
HRESULT CAddressValue::get_CountryText(const char16_t** text) {
    return hand_Out(text, record_->get_Country());
}
HRESULT CAddressValue::get_Phone(const char16_t** text) {
    return hand_Out(text, record_->get_Phone());
}
HRESULT CAddressValue::get_Mobile(const char16_t** text) {
    return hand_Out(text, record_->get_Cell());
}
HRESULT CAddressValue::get_Fax(const char16_t** text) {
    return hand_Out(text, record_->get_Fax());
}
HRESULT CAddressValue::get_Email(const char16_t** text) {
    return hand_Out(text, record_->get_Mail());
}
HRESULT CAddressValue::get_HomePage(const char16_t** text) {
    return hand_Out(text, record_->get_HomePage());
}

HRESULT CAddressValue::get_City(IFeature** value, IFeatureList** list) {
    // Feature and list can be asked for separately; with a null value the feature step counts as
    // done and only the list is fetched.
    const HRESULT hr = value ? record_->get_CityFeature(value) : S_OK;
    return hand_Feature(hr, list, catalog().Get(), kCities);
}

HRESULT CAddressValue::get_Country(IFeature** value, IFeatureList** list) {
    const HRESULT hr = value ? record_->get_CountryFeature(value) : S_OK;
    return hand_Feature(hr, list, catalog().Get(), kCountries);
}

HRESULT CAddressValue::put_Street(const char16_t* text) {
    record_->put_Street(text);
    return S_OK;
}
HRESULT CAddressValue::put_City(const char16_t* text) {
    // Unlike the plain texts, which always report S_OK, this returns the result of storing the
    // feature, as put_Country does.
    return record_->set_City(text, catalog().Get());
}
HRESULT CAddressValue::put_PostCode(const char16_t* text) {
    record_->put_Zip(text);
    return S_OK;
}
HRESULT CAddressValue::put_Country(const char16_t* text) {
    return record_->set_Country(text, catalog().Get());
}
HRESULT CAddressValue::put_Phone(const char16_t* text) {
    record_->put_Phone(text);
    return S_OK;
}
HRESULT CAddressValue::put_Mobile(const char16_t* text) {
    record_->put_Cell(text);
    return S_OK;
}
HRESULT CAddressValue::put_Fax(const char16_t* text) {
    record_->put_Fax(text);
    return S_OK;
}
HRESULT CAddressValue::put_Email(const char16_t* text) {
    record_->put_Mail(text);
    return S_OK;
}
HRESULT CAddressValue::put_HomePage(const char16_t* text) {
    record_->put_HomePage(text);
    return S_OK;
}

HRESULT CAddressValue::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = record_->get_KindName();
    // The kind's name serves as the first part of the caption and the address line as the second;
    // either may be left out by passing null.
    return text ? get_String(text) : S_OK;
}

HRESULT CAddressValue::query_Object(REFIID iid, void** object) {
    return QueryInterface(iid, object);
}

HRESULT CAddressValue::get_Properties(void** properties) {
    return make_InfoCollection(IID_IObjectSequence, *this, properties);
}

HRESULT CAddressValue::describe_Properties(CInfoRowSink& rows) {
    // The order of this table is the order of the rows. Empty fields are handed to add_InfoItem as
    // well; nothing is filtered here.
    const std::pair<UINT, const char16_t*> fields[] = {
        {kStreet, record_->get_Street()},     {kPostCode, record_->get_Zip()},
        {kCity, record_->get_City()},         {kCountry, record_->get_Country()},
        {kPhone, record_->get_Phone()},       {kMobile, record_->get_Cell()},
        {kFax, record_->get_Fax()},           {kEmail, record_->get_Mail()},
        {kHomePage, record_->get_HomePage()},
    };
    for (const auto& [label, text] : fields)
        add_InfoItem(rows, core::load_String(label), text);
    return S_OK;
}

// LoadIconW gives a shared icon, so the caller must not destroy it.
HRESULT CAddressValue::get_Icon(HICON* icon) {
    if (!icon) return E_POINTER;
    *icon = LoadIconW(win::this_Module(), MAKEINTRESOURCEW(kAddressIcon));
    return *icon ? S_OK : E_FAIL;
}

HRESULT CAddressValue::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    *id = kAddressIcon;
    return S_OK;
}

HRESULT CAddressValue::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    std::u16string line;
    // Each part brings the separator that follows it, so an empty part drops out together with its
    // separator. Without a street, postal code "10115", city "Berlin" and country "DE" give "10115
    // Berlin,DE". The finished line is an argument of "%s", which keeps percent signs in it from
    // being read as a format.
    auto add = [&line](std::u16string_view part, std::u16string_view after) {
        if (!part.empty()) line.append(part).append(after);
    };
    add(record_->get_Street(), u", ");
    add(record_->get_Zip(), u" ");
    add(record_->get_City(), u",");
    add(record_->get_Country(), u"");
    *text = core::general().format_String(u"%s", line.c_str());
    return S_OK;
}

HRESULT CAddressValue::copy_To(IUnknown* target) {
    ComPtr<IAddress> address;
    // A target without IAddress is reported as E_INVALIDARG, the same as a null target.
    if (!target || FAILED(target->QueryInterface(IID_PPV_ARGS(&address)))) return E_INVALIDARG;
    using Getter = HRESULT (IAddress::*)(const char16_t**);
    using Setter = HRESULT (IAddress::*)(const char16_t*);
    // Both sides are reached through IAddress, so the target may be another implementation. City
    // and country travel as text and not as features, which lets a target of this class store them
    // through its own owner's catalog.
    const std::pair<Getter, Setter> fields[] = {
        {&IAddress::get_Street, &IAddress::put_Street},
        {&IAddress::get_PostCode, &IAddress::put_PostCode},
        {&IAddress::get_CityText, &IAddress::put_City},
        {&IAddress::get_CountryText, &IAddress::put_Country},
        {&IAddress::get_Phone, &IAddress::put_Phone},
        {&IAddress::get_Mobile, &IAddress::put_Mobile},
        {&IAddress::get_Fax, &IAddress::put_Fax},
        {&IAddress::get_Email, &IAddress::put_Email},
        {&IAddress::get_HomePage, &IAddress::put_HomePage},
    };
    for (const auto& [get, put] : fields) {
        const char16_t* text = nullptr;
        // Empty texts are written too, so the target's old values are replaced and not merged. A
        // field that cannot be read leaves the target's value alone, and a setter's failure does
        // not stop the remaining fields.
        if (SUCCEEDED((this->*get)(&text))) (address.Get()->*put)(text);
    }
    return S_OK;
}

HRESULT create_AddressValue(CAddressRecord* record, IUnknown* owner, IAddress** out) {
    return com::create_object<CAddressValue, com::FailureAs<E_INVALIDARG>>(out, record, owner);
}

// Unlike CAddressSet, which lists only the records that exist, this can change the slots while
// building the list.
HRESULT get_AddressList(CAddressSlots* addresses, IUnknown* owner, IAddressList** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!addresses) return E_INVALIDARG;
    std::vector<ComPtr<IUnknown>> items;
    for (LONG kind = 0; kind < 3; ++kind) {
        ComPtr<IAddress> address;
        // select makes a missing record and moves the current one. Starting with only kind 0, it
        // fills the two free slots with kinds 1 and 2, the list gets three entries and kind 2 ends
        // up current. A kind that finds no free slot is left out.
        if (addresses->select(kind) && SUCCEEDED(create_AddressValue(addresses->current(), owner, &address)))
            items.emplace_back(address);
    }
    auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
    return core::make_Collection(out, holder.Get(), core::HeldItems<IAddress>{holder.Get()});
}
