// A read-only list of pictures.
#pragma once

#include "model/ModelCollections.h"

struct IDisplayImage;
struct IEnumDisplayImages;

struct IDisplayImageList : ModelList<IDisplayImage, IEnumDisplayImages> {
    TAV_INTERFACE(IDisplayImageList, IUnknown, "B445BE8B-9EFE-4D64-B914-B2F99407186E")
};

inline constexpr const IID& IID_IDisplayImageList = IDisplayImageList::tav_iid;

// The object model's name for the same list.
using IImageCollection = IDisplayImageList;
inline constexpr const IID& IID_IImageCollection = IDisplayImageList::tav_iid;
