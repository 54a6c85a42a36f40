// The second chart as the chart window shows it: the chart layer with the relationship-path layer drawn
// over it, one picture whose IPropertyNotifySink listeners hear every change of either layer. While its
// events are frozen (IOleControl) the changes wait, and one DISPID_PICTURE follows when they thaw.
#pragma once

#include "TavCommon/connections/CInConnections.h"
#include "TavCommon/connections/COutConnections.h"
#include "TavCommon/connections/CPropertyNotifyAdaptor.h"
#include "TavCommon/pictures/CTavLeafPicture.h"
#include "platform/com/ComExtension.h"
#include "platform/com/olecontrol.h"

namespace TavGraph {

class CGraphTree2;

class CGraphLayersPicture final : public com::ComExtension<CTavLeafPicture, IOleControl> {
public:
    // Builds both layers and their stack; a failed step is thrown as its HRESULT and nothing stays advised.
    explicit CGraphLayersPicture(CGraphTree2& chart);
    ~CGraphLayersPicture() override;

    // A new layered picture with one reference; null and the failed step's code when it cannot be built.
    static HRESULT create(CGraphTree2& chart, IPicture** out);

    // IOleControl: only FreezeEvents does anything.
    HRESULT GetControlInfo(CONTROLINFO*) override { return E_NOTIMPL; }
    HRESULT OnMnemonic(MSG*) override { return E_NOTIMPL; }
    HRESULT OnAmbientPropertyChange(LONG) override { return E_NOTIMPL; }
    HRESULT FreezeEvents(BOOL freeze) override;

    // Tells the listeners the picture changed.
    HRESULT PictureChanged() override;

    // The two layers, without a reference: the chart first, the path over it.
    IResettablePicture* chart_Layer() const { return chartLayer_.Get(); }
    IResettablePicture* path_Layer() const { return pathLayer_.Get(); }

protected:
    IUnknown* get_Inner() const override { return in_.GetUnknown(); }

private:
    class CLayerSink final : public CPropertyNotifyAdaptor {
    public:
        explicit CLayerSink(CGraphLayersPicture& owner) : owner_(owner) {}
        HRESULT OnChanged(DISPID dispid) override;

    private:
        CGraphLayersPicture& owner_;
    };

    // Fires to the listeners, or keeps the change pending while frozen.
    void announce(DISPID dispid);

    CInConnections in_;
    COutConnections out_;
    ComPtr<IResettablePicture> chartLayer_;
    ComPtr<IResettablePicture> pathLayer_;
    bool pending_ = false;
    bool frozen_ = false;
    CLayerSink chartSink_{*this};
    CLayerSink pathSink_{*this};
};

}  // namespace TavGraph
