/*
 * Answers the libraries' service requests and messages through the frame registered in frame_, but
 * makes language objects itself, so those can be had without a frame.
 */
#include "Quivet/services/CServiceObject.h"

#include "appcontext/CFunctionLoader.h"
#include "platform/com/ComPtr.h"

namespace quivet {

namespace {

// The language library's factory, bound once.
HRESULT create_Language(IBabel** out) {
    static core::CFunctionLoader loader(u"TavBabel.dll", "CreateBabel");
    auto create = loader.get<CreateBabelProc>();
    if (!create) return E_FAIL;
    return create(out);
}

}  // namespace

HRESULT CServiceObject::get_Service(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IID_IBabel) {
        ComPtr<IBabel> language;
        HRESULT hr = createLanguage_ ? createLanguage_(&language) : create_Language(&language);
        if (FAILED(hr)) return hr;
        // A factory may report success and still leave the pointer null; the QueryInterface call
        // below needs an object.
        if (!language) return E_FAIL;
        // The caller gets a reference of its own; the ComPtr drops the factory's on return.
        return language->QueryInterface(iid, out);
    }
    if (!frame_) return E_FAIL;
    return frame_->query_Inner(iid, out);
}

HRESULT CServiceObject::OnMessage(LONG kind, const char16_t* text, LONG_PTR first, LONG_PTR second) {
    if (!frame_) return S_OK;
    return frame_->announce_Message(kind, text, first, second);
}

CServiceObject& get_Services() {
    static CServiceObject services;
    return services;
}

}  // namespace quivet
