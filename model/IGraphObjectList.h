// Lists of chart boxes: a typed list of IGraphObject with its enumerator, and the primary face of the list
// object of the chart's get_Objects and get_ObjectsOf (which also answers ICollectionSource and
// IObjectSnapshot).
#pragma once

#include "platform/com/unknown.h"

struct IGraphObject;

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

inline constexpr const IID& IID_IEnumGraphObjects = IEnumGraphObjects::tav_iid;
inline constexpr const IID& IID_IGraphObjectList = IGraphObjectList::tav_iid;
