// One postal address of a person (kind 0 home, 1 business, 2 other). Texts handed out point into the record.
#pragma once

#include "platform/com/unknown.h"
#include "platform/gdi/icon.h"
#include "platform/win/types.h"

// Gives COM callers one address record to read, edit and display. Getters fill out parameters and
// setters take new texts, while the HRESULT reports the outcome. City and country can be read as
// an IFeature or as text, but are written only as text.
struct IFeature;
struct IFeatureList;

struct IAddress : IUnknown {
    // The order of the virtual methods fixes their vtable slots, so inserting or moving one breaks
    // callers that are not rebuilt with it.
    TAV_INTERFACE(IAddress, IUnknown, "ADBC3272-CD12-4244-919F-67188FF2477D")
    virtual HRESULT is_Empty() = 0;
    virtual HRESULT get_Kind(LONG* kind) = 0;
    virtual HRESULT get_KindName(const char16_t** name) = 0;
    // The pointer leads into the record, so copy the text if it is needed after a change to the
    // address or its release.
    virtual HRESULT get_Street(const char16_t** text) = 0;
    virtual HRESULT get_PostCode(const char16_t** text) = 0;
    // The pooled city and, when asked, the owner's list of places; either out may be null.
    virtual HRESULT get_City(IFeature** value, IFeatureList** list) = 0;
    virtual HRESULT get_CityText(const char16_t** text) = 0;
    virtual HRESULT get_Country(IFeature** value, IFeatureList** list) = 0;
    virtual HRESULT get_CountryText(const char16_t** text) = 0;
    virtual HRESULT get_Phone(const char16_t** text) = 0;
    virtual HRESULT get_Mobile(const char16_t** text) = 0;
    virtual HRESULT get_Fax(const char16_t** text) = 0;
    virtual HRESULT get_Email(const char16_t** text) = 0;
    virtual HRESULT get_HomePage(const char16_t** text) = 0;
    // The setters are nodiscard, unlike the getters, so the compiler warns when a caller drops the
    // result of a write.
    [[nodiscard]] virtual HRESULT put_Street(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT put_City(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT put_PostCode(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT put_Country(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT put_Phone(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT put_Mobile(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT put_Fax(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT put_Email(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT put_HomePage(const char16_t* text) = 0;
    virtual HRESULT get_Caption(const char16_t** kind, const char16_t** text) = 0;
    // The out pointer is untyped; pass the address of a pointer to the interface that iid names.
    virtual HRESULT query_Object(REFIID iid, void** object) = 0;
    virtual HRESULT get_Properties(void** properties) = 0;
    virtual HRESULT get_Icon(HICON* icon) = 0;
    virtual HRESULT get_IconId(LONG* id) = 0;
};

inline constexpr const IID& IID_IAddress = IAddress::tav_iid;
