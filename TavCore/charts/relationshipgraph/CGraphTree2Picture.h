// The layers of the second chart's picture: each holds an enhanced metafile of one part of the chart's
// drawing (the chart itself, or the relationship path between the selection) and renders it anew when the
// chart announces a change that concerns it. Every change the chart announces is passed on to the layer's
// own IPropertyNotifySink listeners.
#pragma once

#include "TavCommon/connections/CInConnections.h"
#include "TavCommon/connections/COutConnections.h"
#include "TavCommon/connections/CPropertyNotifyAdaptor.h"
#include "TavCommon/pictures/CTavPictureAdaptor.h"
#include "model/IGraphTree2.h"
#include "platform/com/ComPtr.h"

namespace TavGraph {

class CGraphTree2;

class CGraphTree2PictureBase : public CTavPictureAdaptor {
public:
    // Listens to the chart (a chart it cannot listen to is logged, and the layer never updates) and renders
    // once; a failed rendering is thrown as its HRESULT.
    CGraphTree2PictureBase(IResettablePicture* next, int drawFlags, CGraphTree2& chart);
    ~CGraphTree2PictureBase() override;

    // Renders anew and tells the listeners.
    HRESULT PictureChanged() override;

    int draw_Flags() const { return flags_; }
    // How often the layer has made a new metafile.
    int renderings() const { return renderings_; }

protected:
    // Whether a change with the dispatch id makes this layer render anew.
    virtual bool reacts_To(DISPID dispid) const = 0;
    IUnknown* get_Inner() const override { return in_.GetUnknown(); }

private:
    class CChartSink final : public CPropertyNotifyAdaptor {
    public:
        explicit CChartSink(CGraphTree2PictureBase& owner) : owner_(owner) {}
        HRESULT OnChanged(DISPID dispid) override;

    private:
        CGraphTree2PictureBase& owner_;
    };

    void render(DISPID dispid);
    // The chart's metafile of the layer's flags as the held picture; an empty chart keeps the old one.
    void render_Now();

    int flags_;
    CGraphTree2& chart_;
    ComPtr<IGraphTree2> holder_;
    CInConnections in_;
    COutConnections out_;
    CChartSink sink_{*this};
    int renderings_ = 0;
};

// The chart itself: renders anew for a new picture of the chart.
class CGraphTree2Picture final : public CGraphTree2PictureBase {
public:
    CGraphTree2Picture(IResettablePicture* next, CGraphTree2& chart);
    ~CGraphTree2Picture() override;

protected:
    bool reacts_To(DISPID dispid) const override;
};

// The relationship path: renders anew for a new picture and a new selection.
class CGraphTree2PathPicture final : public CGraphTree2PictureBase {
public:
    CGraphTree2PathPicture(IResettablePicture* next, CGraphTree2& chart);

protected:
    bool reacts_To(DISPID dispid) const override;
};

}  // namespace TavGraph
