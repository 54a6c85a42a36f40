// The three addresses of a person, one per kind: 0 private, 1 business, 2 other.
#pragma once

#include "platform/com/unknown.h"

struct IAddress;
struct IDisplayImage;
struct IObjectSequence;

struct IAddressSet : IUnknown {
    TAV_INTERFACE(IAddressSet, IUnknown, "35EB7779-F3DA-46DE-A32C-F939C06C409F")
    // E_FAIL when there is no address of the kind.
    virtual HRESULT get_Address(LONG kind, IAddress** out) = 0;
    // The addresses that are present.
    virtual HRESULT get_Enumerator(IUnknown** out) = 0;
    virtual HRESULT get_Caption(const char16_t** kind, const char16_t** text) = 0;
    virtual HRESULT query_Object(REFIID iid, void** out) = 0;
    virtual HRESULT get_Properties(IObjectSequence** out) = 0;
    virtual HRESULT get_Icon(IDisplayImage** out) = 0;
    virtual HRESULT get_IconId(LONG_PTR* id) = 0;
};

inline constexpr const IID& IID_IAddressSet = IAddressSet::tav_iid;

// The same interface under the names other callers use.
using IPersonAddresses = IAddressSet;
inline constexpr const IID& IID_IPersonAddresses = IAddressSet::tav_iid;
using IAddressOwner = IAddressSet;
inline constexpr const IID& IID_IAddressOwner = IAddressSet::tav_iid;
