// What a chart hands to the layout library and gets back: the graph as flat node and edge records, the
// settings it is laid out with, and the result with a place per node, a route per edge and the bounds. All
// coordinates are chart units (500 to the inch), x to the right, y downwards; a place is a box's top-left.
#pragma once

#include <cstdint>

#include "model/ICanvas.h"
#include "platform/com/unknown.h"

// A node of the chart and the size of its box.
struct CNodeRecord {
    void* node;
    int32_t width;
    int32_t height;
};

struct CEdgeRecord {
    void* from;
    void* to;
};

// Where the node of a record of the graph source is drawn.
struct CPositionRecord {
    const CNodeRecord* node;
    int32_t x;
    int32_t y;
};

struct CRoutePoint {
    int32_t x;
    int32_t y;
};

// The polyline of an edge of the graph source.
struct CRouteRecord {
    const CEdgeRecord* edge;
    int32_t count;
    const CRoutePoint* points;
};

// The graph as the layouter reads it; the arrays stay owned by the source.
struct IGraphSource : IUnknown {
    TAV_INTERFACE(IGraphSource, IUnknown, "D64E79FB-8D84-43FF-A9C3-7EA2A4EDC6EA")
    virtual HRESULT get_Nodes(ULONG* count, const CNodeRecord** nodes) = 0;
    virtual HRESULT get_Edges(ULONG* count, const CEdgeRecord** edges) = 0;
};

struct ILayoutSettings : IUnknown {
    TAV_INTERFACE(ILayoutSettings, IUnknown, "3EF83309-5681-4054-BEE0-DC6F06108F49")
    virtual HRESULT get_LayoutMode(LONG* mode) = 0;
    // The least distances between boxes side by side and between ranks.
    virtual HRESULT get_NodeDistance(LONG* x, LONG* y) = 0;
    virtual HRESULT get_LayoutValue(LONG* value) = 0;
};

struct INodeList;
struct IEdgeList;
struct IPositionList;
struct IRouteList;

// Records point into the result's own arrays and live as long as the result (LayoutLists.h has the lists).
struct ILayoutResult : IUnknown {
    TAV_INTERFACE(ILayoutResult, IUnknown, "A6C0E1B4-3F2D-4E8A-9B71-5D4C3E2F1A09")
    virtual HRESULT get_Nodes(ULONG* count, const CPositionRecord** records) = 0;
    // The places of the nodes in the order given, leaving out nodes the layout does not have.
    virtual HRESULT get_NodesOf(IPositionList** out, INodeList* nodes) = 0;
    virtual HRESULT get_Edges(ULONG* count, const CRouteRecord** records) = 0;
    // The routes of the (from, to) pairs in the order given, each matched in either direction; pairs
    // without a route are left out.
    virtual HRESULT get_EdgesOf(IRouteList** out, IEdgeList* edges) = 0;
    virtual HRESULT get_Bounds(CanvasRect* bounds) = 0;
};

struct ILayouter : IUnknown {
    TAV_INTERFACE(ILayouter, IUnknown, "CEB24B88-94B8-4B87-AC9B-FD0B8C87A391")
    virtual HRESULT Layout(ILayoutResult** out, IGraphSource* graph, ILayoutSettings* settings) = 0;
};

inline constexpr const IID& IID_IGraphSource = IGraphSource::tav_iid;
inline constexpr const IID& IID_ILayouter = ILayouter::tav_iid;
inline constexpr const IID& IID_ILayoutSettings = ILayoutSettings::tav_iid;
