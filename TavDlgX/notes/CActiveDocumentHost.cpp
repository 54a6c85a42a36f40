#include "TavDlgX/notes/CActiveDocumentHost.h"

#include <wx/utils.h>
#include <wx/window.h>

#include "platform/com/guid.h"
#include "platform/gdi/olepackage.h"

namespace {

// The interface of an object that can be activated in place in a container's window.
const IID kInPlaceObject = com::make_guid("00000113-0000-0000-C000-000000000046");

}  // namespace

HRESULT CActiveDocumentHost::open(const char16_t* file, REFCLSID classId, wxWindow* parent, const RECT& rect,
                                  bool activate) {
    wxBusyCursor wait;
    close();
    if (!file) return E_INVALIDARG;
    ComPtr<IUnknown> document;
    HRESULT hr = OleCreateFromFile(classId, file, com::iid_of<IUnknown>, OLERENDER_DRAW,
                                   reinterpret_cast<void**>(document.GetAddressOf()));
    if (FAILED(hr)) return hr;
    if (activate) {
        ComPtr<IUnknown> inPlace;
        hr = document->QueryInterface(kInPlaceObject, reinterpret_cast<void**>(inPlace.GetAddressOf()));
        // No object of this platform activates in place, so no frame is ever made for one.
        if (FAILED(hr)) return hr;
    }
    (void)parent;
    (void)rect;
    document_ = std::move(document);
    return S_OK;
}

void CActiveDocumentHost::close() {
    if (frame_) frame_->Destroy();
    frame_ = nullptr;
    document_ = nullptr;
}
