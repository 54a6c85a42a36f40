// Lists of chart boxes: a typed list of IGraphObject with its enumerator, and the list object of the
// chart's get_Objects and get_ObjectsOf with its three views.
#pragma once

#include "platform/com/unknown.h"

struct IGraphObject;
struct IObjectCollection;

struct IEnumGraphObjects : IUnknown {
    TAV_INTERFACE(IEnumGraphObjects, IUnknown, "8716F0F9-F54D-4027-88AF-6059880381E4")
    virtual HRESULT Next(ULONG count, IGraphObject** items, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumGraphObjects** out) = 0;
};

// Items counted from 1.
struct IGraphObjectList : IUnknown {
    TAV_INTERFACE(IGraphObjectList, IUnknown, "EFE10DC5-E54B-4B88-967B-A9D88CE59E84")
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT get_Item(LONG index, IGraphObject** item) = 0;
    virtual HRESULT get_Enum(IEnumGraphObjects** out) = 0;
};

// The list object's primary face: a new typed list over its boxes.
struct IGraphObjectSet : IUnknown {
    TAV_INTERFACE(IGraphObjectSet, IUnknown, "F39F04F0-8BA7-461F-BECC-5EC66E011BEA")
    virtual HRESULT get_GraphObjects(IUnknown* owner, IGraphObjectList** out) = 0;
};

// A new generic list over the boxes, items as they are stored.
struct IObjectListSource : IUnknown {
    TAV_INTERFACE(IObjectListSource, IUnknown, "A5874CB3-3050-4966-B027-B55262FAFCA9")
    virtual HRESULT get_ObjectList(IUnknown* owner, IObjectCollection** out) = 0;
};

// The boxes by index from 0.
struct IIndexedObjects : IObjectListSource {
    TAV_INTERFACE(IIndexedObjects, IObjectListSource, "694C4660-7237-4BCA-A70A-41804BBD46E7")
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT get_Item(LONG index, IUnknown** item) = 0;
};

inline constexpr const IID& IID_IEnumGraphObjects = IEnumGraphObjects::tav_iid;
inline constexpr const IID& IID_IGraphObjectList = IGraphObjectList::tav_iid;
