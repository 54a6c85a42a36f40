// Lists that pass between a chart and a layout result: the nodes and edges a chart asks about, and the
// places and routes the result answers. Items are pointers; lists count from 1; each list has an enumerator.
#pragma once

#include "TavLayout/LayoutInterfaces.h"

// Chart nodes as the graph source names them.
struct INodeEnum : IUnknown {
    TAV_INTERFACE(INodeEnum, IUnknown, "8D0C3F6E-2B7A-4E55-9E1D-6A4B7C2E9F31")
    virtual HRESULT Next(ULONG count, void** nodes, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(INodeEnum** out) = 0;
};

struct INodeList : IUnknown {
    TAV_INTERFACE(INodeList, IUnknown, "5A2E9B14-7C3D-4F08-8B6A-1E9D4C7F2A53")
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT get_Item(LONG index, void** node) = 0;
    virtual HRESULT get_Enum(INodeEnum** out) = 0;
};

struct IEdgeEnum : IUnknown {
    TAV_INTERFACE(IEdgeEnum, IUnknown, "577712F1-C019-4570-A913-48F10DFF3771")
    virtual HRESULT Next(ULONG count, const CEdgeRecord** edges, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEdgeEnum** out) = 0;
};

struct IEdgeList : IUnknown {
    TAV_INTERFACE(IEdgeList, IUnknown, "E55ECEB9-6628-486C-9C01-2EF50462A27F")
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT get_Item(LONG index, const CEdgeRecord** edge) = 0;
    virtual HRESULT get_Enum(IEdgeEnum** out) = 0;
};

struct IPositionEnum : IUnknown {
    TAV_INTERFACE(IPositionEnum, IUnknown, "3BF5EBA9-D5EE-4FCD-820E-358536CCC314")
    virtual HRESULT Next(ULONG count, const CPositionRecord** records, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IPositionEnum** out) = 0;
};

// Places, pointing into the layout result's own position records.
struct IPositionList : IUnknown {
    TAV_INTERFACE(IPositionList, IUnknown, "3EAED52E-5E16-4B70-BDA5-8439EBC2C5EC")
    virtual HRESULT get_Count(LONG* count) = 0;
    // E_FAIL for an index below 1 or above the count.
    virtual HRESULT get_Item(LONG index, const CPositionRecord** record) = 0;
    virtual HRESULT get_Enum(IPositionEnum** out) = 0;
};

struct IRouteEnum : IUnknown {
    TAV_INTERFACE(IRouteEnum, IUnknown, "C47D21A9-6E0B-4B3F-A5D8-3F1E8B6C0D72")
    virtual HRESULT Next(ULONG count, const CRouteRecord** records, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IRouteEnum** out) = 0;
};

// Routes, pointing into the layout result's own route records.
struct IRouteList : IUnknown {
    TAV_INTERFACE(IRouteList, IUnknown, "2F96B0D4-8A1C-4D6E-B3F7-9C5A0E4D1B86")
    virtual HRESULT get_Count(LONG* count) = 0;
    virtual HRESULT get_Item(LONG index, const CRouteRecord** record) = 0;
    virtual HRESULT get_Enum(IRouteEnum** out) = 0;
};
