/*
 * Holds the data of one address: seven plain texts, plus a city and a country kept as references
 * to features. Plain setters copy the text into the record's own strings and cannot report
 * failure, while set_City and set_Country go through store_Feature with a catalog and return its
 * result. The text getters hand out pointers and no copies, so a pointer should not be kept across
 * a change of its field. The kind is given at construction and no setter changes it, but
 * assignment takes over the other record's kind.
 */
#include "TavCore/record/values/CAddressRecord.h"

#include <array>

#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/values/CTextValue.h"
#include "TavCore/record/values/FeatureText.h"
#include "model/IFeature.h"
#include "platform/resources/resources.h"

namespace {

// Text number of the name of kind 0; kinds 1 and 2 follow it directly, so kind 2 is named by text
// 4298.
constexpr UINT kFirstKindName = 4296;

// Null is stored as an empty text, because a string must not be assigned from a null pointer.
void put(std::u16string& field, const char16_t* text) {
    field = text ? text : u"";
}

}  // namespace

CAddressRecord::CAddressRecord(LONG kind) : kind_(kind) {}

CAddressRecord::CAddressRecord(const CAddressRecord& other) = default;
CAddressRecord& CAddressRecord::operator=(const CAddressRecord& other) = default;
CAddressRecord::~CAddressRecord() = default;

HRESULT CAddressRecord::set_City(const char16_t* text, IFeatureCatalog* catalog) {
    return store_Feature(city_, catalog, kCities, text);
}

HRESULT CAddressRecord::set_Country(const char16_t* text, IFeatureCatalog* catalog) {
    return store_Feature(country_, catalog, kCountries, text);
}

void CAddressRecord::set_Counted(bool counted) {
    city_.set_Counted(counted);
    country_.set_Counted(counted);
}

const char16_t* CAddressRecord::get_Street() const {
    return street_.c_str();
}
const char16_t* CAddressRecord::get_Zip() const {
    return zip_.c_str();
}
const char16_t* CAddressRecord::get_City() const {
    return text_Of(city_.Get());
}
const char16_t* CAddressRecord::get_Country() const {
    return text_Of(country_.Get());
}
const char16_t* CAddressRecord::get_Phone() const {
    return phone_.c_str();
}
const char16_t* CAddressRecord::get_Cell() const {
    return cell_.c_str();
}
const char16_t* CAddressRecord::get_Fax() const {
    return fax_.c_str();
}
const char16_t* CAddressRecord::get_Mail() const {
    return mail_.c_str();
}
const char16_t* CAddressRecord::get_HomePage() const {
    return homePage_.c_str();
}
LONG CAddressRecord::get_Kind() const {
    return kind_;
}

HRESULT CAddressRecord::get_CityFeature(IFeature** out) const {
    return city_.CopyTo(out);
}

HRESULT CAddressRecord::get_CountryFeature(IFeature** out) const {
    return country_.CopyTo(out);
}

const char16_t* CAddressRecord::get_KindName() const {
    // The three names are loaded on the first call and kept from then on, so later calls give the
    // same pointers for every record.
    static const std::array<const char16_t*, 3> names = {core::load_String(kFirstKindName),
                                                         core::load_String(kFirstKindName + 1),
                                                         core::load_String(kFirstKindName + 2)};
    // A kind outside 0 to 2 takes the name of kind 0 instead of reading past the array: kind 5
    // gives names[0].
    return kind_ >= 0 && kind_ < 3 ? names[kind_] : names[0];
}

void CAddressRecord::put_Street(const char16_t* text) {
    put(street_, text);
}
void CAddressRecord::put_Zip(const char16_t* text) {
    put(zip_, text);
}
void CAddressRecord::put_Phone(const char16_t* text) {
    put(phone_, text);
}
void CAddressRecord::put_Cell(const char16_t* text) {
    put(cell_, text);
}
void CAddressRecord::put_Fax(const char16_t* text) {
    put(fax_, text);
}
void CAddressRecord::put_Mail(const char16_t* text) {
    put(mail_, text);
}
void CAddressRecord::put_HomePage(const char16_t* text) {
    put(homePage_, text);
}

// The features are asked whether they are filled, whereas has_Text looks at the text they show, so
// the two methods are not defined as opposites.
bool CAddressRecord::is_Empty() const {
    for (const auto* text : {&street_, &zip_, &phone_, &cell_, &fax_, &mail_, &homePage_})
        if (!text->empty()) return false;
    return city_->is_Filled() == 0 && country_->is_Filled() == 0;
}

bool CAddressRecord::has_Text() const {
    for (const char16_t* text : {get_Street(), get_Zip(), get_City(), get_Country(), get_Phone(), get_Cell(),
                                 get_Fax(), get_Mail(), get_HomePage()})
        if (text && *text) return true;
    return false;
}

// City and country are compared as objects and not by their text: two features that both read
// "Bonn" still make the records unequal.
bool CAddressRecord::equals(const CAddressRecord& other) const {
    return street_ == other.street_ && zip_ == other.zip_ && phone_ == other.phone_ && cell_ == other.cell_ &&
           fax_ == other.fax_ && mail_ == other.mail_ && homePage_ == other.homePage_ &&
           city_.Get() == other.city_.Get() && country_.Get() == other.country_.Get();
}
