// A box of the first chart as an object: its person or family, its rectangle and connection points, and
// whether its branch is shown.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IGraphObject : IUnknown {
    TAV_INTERFACE(IGraphObject, IUnknown, "426FE053-CF50-4582-9003-C25A39E68283")
    virtual HRESULT get_Tree(IUnknown** out) = 0;
    // IPerson of a person box, IFamily of a family box; other ids through the chart.
    virtual HRESULT get_Object(REFIID iid, void** out) = 0;
    // The layout rectangle as left, top, right, bottom.
    virtual HRESULT get_Rect(RECT* rect) = 0;
    // Where lines to the children start and where the line from the parent ends; turned in the fans.
    virtual HRESULT get_Anchors(POINT* parentSide, POINT* childSide) = 0;
    virtual HRESULT has_Children() = 0;
    virtual HRESULT get_Shown(bool* shown) = 0;
    // The chart is not laid out again here.
    [[nodiscard]] virtual HRESULT put_Shown(bool shown) = 0;
    virtual HRESULT get_BoxAnchors(POINT* parentSide, POINT* childSide) = 0;
    virtual HRESULT get_FanAnchors(POINT* parentSide, POINT* childSide) = 0;
};

inline constexpr const IID& IID_IGraphObject = IGraphObject::tav_iid;
