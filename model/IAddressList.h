// The three addresses of a person.
#pragma once

#include "model/ModelCollections.h"

// Gives the address list its own interface id; the list operations come from ModelList,
// instantiated for IAddress and IEnumAddresses.
struct IAddress;
struct IEnumAddresses;

struct IAddressList : ModelList<IAddress, IEnumAddresses> {
    TAV_INTERFACE(IAddressList, IUnknown, "6E956DE4-523B-4908-9E70-26E6EAE09F11")
};

inline constexpr const IID& IID_IAddressList = IAddressList::tav_iid;
