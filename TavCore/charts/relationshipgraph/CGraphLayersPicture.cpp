/*
 * Stacks the chart layer and the path layer into one picture and passes their changes on as its
 * own. A change of either layer arrives at its member sink, which calls announce; PictureChanged
 * goes the same way. While frozen, announce only sets pending_, which FreezeEvents later turns
 * into a single event.
 */
#include "TavCore/charts/relationshipgraph/CGraphLayersPicture.h"

#include "TavCommon/pictures/PictureFactories.h"
#include "TavCommon/pictures/PictureNotify.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/charts/relationshipgraph/CGraphTree2Picture.h"
#include "platform/com/guard.h"

namespace TavGraph {

CGraphLayersPicture::CGraphLayersPicture(CGraphTree2& chart) {
    in_.Create(get_Unknown());
    chartLayer_ = com::make_object<CGraphTree2Picture>(nullptr, chart);
    pathLayer_ = com::make_object<CGraphTree2PathPicture>(nullptr, chart);
    ComPtr<IStackedPictures> stack;
    com::check(CreateStackedPictures(&stack));
    // Drawn in the order of adding: the path over the chart.
    com::check(stack->add_Picture(chartLayer_.Get()));
    com::check(stack->add_Picture(pathLayer_.Get()));
    com::check(reset_Picture(stack.Get()));
    // Both layers listen to the same chart and each passes the change on, so unfrozen listeners
    // hear one chart change twice, once through each sink.
    if (!out_.Advise(chartLayer_.Get(), static_cast<IPropertyNotifySink*>(&chartSink_),
                     IID_IPropertyNotifySink) ||
        !out_.Advise(pathLayer_.Get(), static_cast<IPropertyNotifySink*>(&pathSink_),
                     IID_IPropertyNotifySink))
        throw E_FAIL;
}

CGraphLayersPicture::~CGraphLayersPicture() {
    // The layers must forget the member sinks before they go.
    com::guard([&] {
        // Members are destroyed in reverse order of declaration, so without this the sinks would
        // go before out_.
        out_.Clear();
        return S_OK;
    });
}

HRESULT CGraphLayersPicture::create(CGraphTree2& chart, IPicture** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return com::guard([&] {
        ComPtr<CGraphLayersPicture> picture = com::make_object<CGraphLayersPicture>(chart);
        return picture->QueryInterface(IID_PPV_ARGS(out));
    });
}

HRESULT CGraphLayersPicture::FreezeEvents(BOOL freeze) {
    frozen_ = freeze != FALSE;
    // When the call freezes again, announce finds frozen_ set and just keeps pending_, so nothing
    // fires early.
    if (pending_) announce(DISPID_PICTURE);
    return S_OK;
}

HRESULT CGraphLayersPicture::PictureChanged() {
    CLogMethod method(graphics_Logger(), "CGraphLayersPicture::PictureChanged", __FILE__, __LINE__);
    const HRESULT hr = com::guard([&] {
        announce(DISPID_PICTURE);
        return S_OK;
    });
    return FAILED(hr) ? method.log_Failure(hr) : hr;
}

void CGraphLayersPicture::announce(DISPID dispid) {
    if (frozen_) {
        // A flag, not a queue: the identifiers of held changes are dropped, so a held selection
        // change arrives as DISPID_PICTURE.
        pending_ = true;
        return;
    }
    notify_Changed(in_, dispid);
    pending_ = false;
}

HRESULT CGraphLayersPicture::CLayerSink::OnChanged(DISPID dispid) {
    owner_.announce(dispid);
    return S_OK;
}

}  // namespace TavGraph
