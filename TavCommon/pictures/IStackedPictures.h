// Pictures drawn on top of one another in one frame, and the list through which they are walked.
#pragma once

#include "platform/com/picture.h"

struct IEnumPictures : IUnknown {
    TAV_INTERFACE(IEnumPictures, IUnknown, "75E089AF-D736-45B2-A519-4412C2315205")
    virtual HRESULT Next(ULONG count, IPicture** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumPictures** out) = 0;
};

// A list of pictures with the shape of the system's object lists; items count from 1.
struct IPictureList : IUnknown {
    TAV_INTERFACE(IPictureList, IUnknown, "B1AB2FE7-934C-4FFB-8207-8F88C91DB644")
    virtual HRESULT get_Count(int* count) = 0;
    // E_FAIL outside 1 to the count.
    virtual HRESULT get_Item(int index, IPicture** item) = 0;
    virtual HRESULT get_Enum(IEnumPictures** out) = 0;
};

// The stack as a picture (its size is the largest of its pictures'), and its list.
struct IStackedPictures : IPicture {
    TAV_INTERFACE(IStackedPictures, IPicture, "66F73ECE-1860-4B8C-BC30-081D7834FFE8")
    // Appends a picture (E_INVALIDARG when it is no picture); it is drawn after those before it.
    virtual HRESULT add_Picture(IUnknown* picture) = 0;
    // Removes every entry of that picture.
    virtual HRESULT remove_Picture(IUnknown* picture) = 0;
    virtual HRESULT get_Pictures(IPictureList** list) = 0;
};

inline constexpr const IID& IID_IEnumPictures = IEnumPictures::tav_iid;
inline constexpr const IID& IID_IPictureList = IPictureList::tav_iid;
inline constexpr const IID& IID_IStackedPictures = IStackedPictures::tav_iid;
