// A chart of a family tree as the services that render it see it: its size, its nodes and its picture.
#pragma once

#include "platform/com/unknown.h"
#include "platform/gdi/gdi_types.h"

struct IEnumObjects;
struct IPerson;

// One box of a chart: what it shows (a person, say) and where it lies in chart units.
struct IGraphNode : IUnknown {
    TAV_INTERFACE(IGraphNode, IUnknown, "13523999-074D-4609-B7F7-E9FD5BA834C4")
    virtual HRESULT get_Object(REFIID iid, void** out) = 0;
    virtual HRESULT get_Rect(RECT* rect) = 0;
};

struct IGraphTree : IUnknown {
    TAV_INTERFACE(IGraphTree, IUnknown, "86DC10ED-3D63-4630-97DC-B1AB5D354EC4")
    // The chart's size in chart units.
    virtual HRESULT get_Size(LONG* width, LONG* height) = 0;
    // Builds and lays out the chart of the person in the chart kind; E_FAIL when it cannot be built.
    virtual HRESULT build_Chart(IPerson* root, LONG kind) = 0;
    // The nodes (IGraphNode) in the chart's order.
    virtual HRESULT get_Nodes(IEnumObjects** out) = 0;
    // The chart rendered at width × height pixels, as an object that answers IImage.
    virtual HRESULT get_Picture(IUnknown** out, LONG width, LONG height) = 0;
};

inline constexpr const IID& IID_IGraphNode = IGraphNode::tav_iid;
inline constexpr const IID& IID_IGraphTree = IGraphTree::tav_iid;
