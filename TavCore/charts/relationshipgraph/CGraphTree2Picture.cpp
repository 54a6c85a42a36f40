/*
 * Keeps each layer of the chart as a picture made from an enhanced metafile and renews it when the
 * chart changes. The base class does the rendering and listens to the chart; the derived classes
 * choose the drawing flags and, through reacts_To, the changes that call for a new rendering. Each
 * change is then passed on to the layer's own listeners.
 */
#include "TavCore/charts/relationshipgraph/CGraphTree2Picture.h"

#include "TavCommon/pictures/PictureFactories.h"
#include "TavCommon/pictures/PictureNotify.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/charts/relationshipgraph/CGraphTree2.h"
#include "platform/com/guard.h"
#include "platform/gdi/gdi.h"

namespace TavGraph {

namespace {

// make_Handle must return an enhanced metafile, since render_Now treats the handle as an
// HENHMETAFILE.
constexpr int kEnhancedFormat = 14;

}  // namespace

CGraphTree2PictureBase::CGraphTree2PictureBase(IResettablePicture* next, int drawFlags, CGraphTree2& chart)
    : CTavPictureAdaptor(next), flags_(drawFlags), chart_(chart), holder_(static_cast<IGraphTree2*>(&chart)) {
    CLogMethod method(graphics_Logger(), "CGraphTree2PictureBase::CGraphTree2PictureBase", __FILE__,
                      __LINE__);
    in_.Create(get_Unknown());
    // A failed connection is only logged: the layer is still drawn once but does not follow the
    // chart. A failed rendering below, in contrast, is thrown out of the constructor.
    if (!out_.Advise(holder_.Get(), static_cast<IPropertyNotifySink*>(&sink_), IID_IPropertyNotifySink))
        log_Error("cannot connect to the picture");
    // Called directly and not through render, because reacts_To of the derived class cannot be
    // reached while the base is being constructed.
    render_Now();
}

CGraphTree2PictureBase::~CGraphTree2PictureBase() {
    CLogMethod method(graphics_Logger(), "CGraphTree2PictureBase::~CGraphTree2PictureBase", __FILE__,
                      __LINE__);
    // The chart must forget the member sink before it goes.
    com::guard([&] {
        out_.Clear();
        return S_OK;
    });
}

void CGraphTree2PictureBase::render_Now() {
    HANDLE handle = nullptr;
    HRESULT hr = chart_.make_Handle(&handle, kEnhancedFormat, flags_);
    if (FAILED(hr)) throw hr;
    // An empty chart gives success with a null handle; the layer then keeps the picture it had.
    if (!handle) {
        log_Error("The handle is NULL.");
        return;
    }
    ComPtr<IPicture> picture;
    hr = CreateEmfPicture(&picture, static_cast<HENHMETAFILE>(handle), TRUE);
    if (FAILED(hr)) {
        // Once created, the picture has taken over the metafile; only when that fails must it be
        // deleted here.
        DeleteEnhMetaFile(static_cast<HENHMETAFILE>(handle));
        throw hr;
    }
    hr = reset_Picture(picture.Get());
    if (FAILED(hr)) throw hr;
    ++renderings_;
}

void CGraphTree2PictureBase::render(DISPID dispid) {
    if (reacts_To(dispid)) render_Now();
}

// Unlike the chart sink, this tells the listeners only after a successful rendering and returns
// the failure to the caller.
HRESULT CGraphTree2PictureBase::PictureChanged() {
    CLogMethod method(graphics_Logger(), "CGraphTree2PictureBase::PictureChanged", __FILE__, __LINE__);
    const HRESULT hr = com::guard([&] {
        render(DISPID_PICTURE);
        notify_Changed(in_, DISPID_PICTURE);
        return S_OK;
    });
    return FAILED(hr) ? method.log_Failure(hr) : hr;
}

HRESULT CGraphTree2PictureBase::CChartSink::OnChanged(DISPID dispid) {
    // A layer that cannot render keeps its picture; its listeners still hear of the change.
    const HRESULT hr = com::guard([&] {
        owner_.render(dispid);
        return S_OK;
    });
    if (FAILED(hr))
        CLogMethod(graphics_Logger(), "CGraphTree2PictureBase::OnChanged", __FILE__, __LINE__)
            .log_Failure(hr);
    // Passed on even when reacts_To declined: the chart layer does not redraw for a selection
    // change, but its listeners hear of it.
    notify_Changed(owner_.in_, dispid);
    return S_OK;
}

CGraphTree2Picture::CGraphTree2Picture(IResettablePicture* next, CGraphTree2& chart)
    : CGraphTree2PictureBase(next, kDrawChart, chart) {
    CLogMethod method(graphics_Logger(), "CGraphTree2Picture::CGraphTree2Picture", __FILE__, __LINE__);
}

CGraphTree2Picture::~CGraphTree2Picture() {
    CLogMethod method(graphics_Logger(), "CGraphTree2Picture::~CGraphTree2Picture", __FILE__, __LINE__);
}

bool CGraphTree2Picture::reacts_To(DISPID dispid) const {
    return dispid == DISPID_PICTURE;
}

CGraphTree2PathPicture::CGraphTree2PathPicture(IResettablePicture* next, CGraphTree2& chart)
    : CGraphTree2PictureBase(next, kDrawPath, chart) {}

// The path depends on both the layout and the selected pair, so either change makes it out of
// date.
bool CGraphTree2PathPicture::reacts_To(DISPID dispid) const {
    return dispid == DISPID_PICTURE || dispid == kDispidSelected;
}

}  // namespace TavGraph
