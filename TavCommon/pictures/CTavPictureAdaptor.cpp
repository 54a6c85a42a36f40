/*
 * Links a picture to the one below it, which is kept twice: as next_ for the chain operations and
 * as the held picture for plain drawing and size calls. New content travels down through next_,
 * while transforms are combined on the way back up.
 */
#include "TavCommon/pictures/CTavPictureAdaptor.h"

#include "TavCommon/CommonLog.h"

// The base version is called by name because this class's own reset_Picture would hand next_ to
// itself as content.
CTavPictureAdaptor::CTavPictureAdaptor(IResettablePicture* next) : next_(mask(next)) {
    // The next picture is also the held picture, so unchanged picture operations reach it.
    const HRESULT hr = CTavLeafPicture::reset_Picture(next_.Get());
    if (FAILED(hr)) throw hr;
}

CTavPictureAdaptor::~CTavPictureAdaptor() = default;

IResettablePicture* CTavPictureAdaptor::mask(IResettablePicture* next) {
    return next ? next : new CTavLeafPicture();
}

void CTavPictureAdaptor::ValidateTransform(XFORM*) {}

HRESULT CTavPictureAdaptor::reset_Picture(IPicture* content) {
    return next_->reset_Picture(content);
}

HRESULT CTavPictureAdaptor::get_SingleTransform(XFORM* transform) {
    return CTavLeafPicture::get_SingleTransform(transform);
}

HRESULT CTavPictureAdaptor::get_CompleteTransform(XFORM* transform) {
    if (!transform) return E_POINTER;
    XFORM own{}, below{};
    // A derived class's override is used here. An own scale of 0.5 with offset 800 over a scale of
    // 2 with offset 100 gives scale 1 and offset 0.5 * 100 + 800 = 850.
    HRESULT hr = get_SingleTransform(&own);
    if (FAILED(hr)) return common::log_Failure("TavPicture", hr);
    hr = next_->get_CompleteTransform(&below);
    if (FAILED(hr)) return common::log_Failure("TavPicture", hr);
    *transform = XFORM{
        own.eM11 * below.eM11,         0.0f, 0.0f, own.eM22 * below.eM22, own.eM11 * below.eDx + own.eDx,
        own.eM22 * below.eDy + own.eDy};
    return S_OK;
}

HRESULT CTavPictureAdaptor::QueryService(REFGUID service, REFIID iid, void** out) {
    if (SUCCEEDED(QueryInterface(iid, out))) return S_OK;
    ComPtr<IServiceProvider> provider;
    const HRESULT hr = next_->QueryInterface(IID_PPV_ARGS(&provider));
    if (FAILED(hr)) return common::log_Failure("TavPicture", hr);
    return provider->QueryService(service, iid, out);
}
