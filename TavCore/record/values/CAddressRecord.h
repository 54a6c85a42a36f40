// One postal and contact address of a person. City (feature kind 6) and country (kind 7) are shared
// features; the kind is 0 private, 1 business, 2 other.
#pragma once

#include <string>

#include "TavCore/record/values/FeatureUse.h"

struct IFeatureCatalog;

// The feature kinds of an address's shared city and country.
enum AddressFeatureKind : LONG { kCities = 6, kCountries = 7 };

class CAddressRecord {
public:
    explicit CAddressRecord(LONG kind);
    CAddressRecord(const CAddressRecord& other);
    CAddressRecord& operator=(const CAddressRecord& other);
    virtual ~CAddressRecord();
    virtual HRESULT set_City(const char16_t* text, IFeatureCatalog* catalog);
    virtual HRESULT set_Country(const char16_t* text, IFeatureCatalog* catalog);
    // City and country count as uses, or give their uses back (FeatureUse).
    void set_Counted(bool counted);
    const char16_t* get_Street() const;
    const char16_t* get_Zip() const;
    const char16_t* get_City() const;
    const char16_t* get_Country() const;
    const char16_t* get_Phone() const;
    const char16_t* get_Cell() const;
    const char16_t* get_Fax() const;
    const char16_t* get_Mail() const;
    const char16_t* get_HomePage() const;
    LONG get_Kind() const;
    HRESULT get_CityFeature(IFeature** out) const;
    HRESULT get_CountryFeature(IFeature** out) const;
    // The translated name of the kind.
    const char16_t* get_KindName() const;
    void put_Street(const char16_t* text);
    void put_Zip(const char16_t* text);
    void put_Phone(const char16_t* text);
    void put_Cell(const char16_t* text);
    void put_Fax(const char16_t* text);
    void put_Mail(const char16_t* text);
    void put_HomePage(const char16_t* text);
    bool is_Empty() const;
    // Whether a field that the address's description lists holds a text.
    bool has_Text() const;
    // Every text and the same city and country features; the kind is not compared.
    bool equals(const CAddressRecord& other) const;

private:
    std::u16string street_;
    std::u16string zip_;
    FeatureUse city_;
    FeatureUse country_;
    std::u16string phone_;
    std::u16string cell_;
    std::u16string fax_;
    std::u16string mail_;
    std::u16string homePage_;
    LONG kind_;
};
