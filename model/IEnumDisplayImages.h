// Walks a list of pictures.
#pragma once

#include "model/ModelCollections.h"

struct IDisplayImage;

struct IEnumDisplayImages : ModelEnumerator<IDisplayImage, IEnumDisplayImages> {
    TAV_INTERFACE(IEnumDisplayImages, IUnknown, "1259159D-D9DB-4907-AEA9-FAA5242E674C")
};

inline constexpr const IID& IID_IEnumDisplayImages = IEnumDisplayImages::tav_iid;

// The object model's name for the same enumerator.
using IEnumImages = IEnumDisplayImages;
inline constexpr const IID& IID_IEnumImages = IEnumDisplayImages::tav_iid;
