// Hit testing of a chart or a view: the object under a point, and the current object.
#pragma once

#include "model/ICanvas.h"
#include "platform/com/unknown.h"

struct IGraphHitTest : IUnknown {
    TAV_INTERFACE(IGraphHitTest, IUnknown, "19B072B7-0654-4383-9555-9688EB49FD57")
    // Flags: 1 exact hit, 4 select, 8 clear, 16 toggle. The view rectangle is the caller's view of the chart.
    virtual HRESULT hit_Test(POINT point, const CanvasRect* view, int flags, REFIID iid, void** out) = 0;
    virtual HRESULT get_Selected(REFIID iid, void** out) = 0;
};

inline constexpr const IID& IID_IGraphHitTest = IGraphHitTest::tav_iid;
