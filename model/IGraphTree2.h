// The second family-tree chart: a graph of persons and families of a chart type, laid out by the layout
// library, drawn as a metafile, with a selection of up to two objects and the path between them.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IGraphConfig;
struct IPerson;

struct IGraphTree2 : IUnknown {
    TAV_INTERFACE(IGraphTree2, IUnknown, "5F32353F-7D46-4D5E-AD0B-BC9565FEDB34")
    // start: a person (types 0 to 5) or a person set (type 6).
    virtual HRESULT create_Tree(IUnknown* start, int type) = 0;
    // The whole chart with its path layer as a metafile: format 3 a Windows metafile picture, any other an
    // enhanced metafile; a null handle for an empty chart.
    virtual HRESULT get_Handle(HANDLE* out, int format) = 0;
    virtual HRESULT get_Config(IGraphConfig** out) = 0;
    virtual HRESULT get_Picture(IUnknown** out) = 0;
    virtual HRESULT get_Size(LONG* width, LONG* height) = 0;
    virtual HRESULT get_Reader(IUnknown** out, LONG width, LONG height) = 0;
    // The person of the chart's graph with the identifier; null and E_FAIL for none.
    virtual HRESULT find_Person(LONG id, IPerson** out) = 0;
};

inline constexpr const IID& IID_IGraphTree2 = IGraphTree2::tav_iid;
