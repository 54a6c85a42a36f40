// Walks the addresses of a person.
#pragma once

#include "model/ModelCollections.h"

struct IAddress;

struct IEnumAddresses : ModelEnumerator<IAddress, IEnumAddresses> {
    TAV_INTERFACE(IEnumAddresses, IUnknown, "B89C71BD-F47F-4583-96CE-D3F3AD04C61E")
};

inline constexpr const IID& IID_IEnumAddresses = IEnumAddresses::tav_iid;
