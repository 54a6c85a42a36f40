/*
 * Builds a launcher around a picture object and runs an image viewer for it. The path_ string ties
 * the calls together: put_Text can preset it, Configure fills it if empty and replaces it after
 * the viewer closes, and get_String reads it back.
 */
#include "viewers/viewer/CViewerLauncher.h"

#include "model/IFileLink.h"
#include "model/ITreeClass.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/win/export.h"
#include "viewers/viewer/CImageViewer.h"

namespace viewers {

HRESULT CViewerLauncher::QueryInterface(REFIID iid, void** out) {
    if (out && iid == IID_IUnknown) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    return ComObject::QueryInterface(iid, out);
}

// The caller borrows a pointer into path_, which holds only until put_Text or Configure changes
// the string.
HRESULT CViewerLauncher::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = path_.c_str();
    return S_OK;
}

HRESULT CViewerLauncher::put_Text(const char16_t* text) {
    // Null clears the path, so the next Configure resolves it from the picture again.
    path_ = text ? text : u"";
    return S_OK;
}

bool CViewerLauncher::Configure(HWND owner, IUnknown* context, LONG_PTR) {
    if (path_.empty()) {
        const char16_t* base = nullptr;
        ComPtr<ITreeClass> tree;
        if (context && SUCCEEDED(context->QueryInterface(IID_PPV_ARGS(&tree))) && tree)
            tree->get_Folder(&base);
        ComPtr<IFileLink> link;
        const char16_t* full = nullptr;
        if (picture_ && SUCCEEDED(picture_->QueryInterface(IID_PPV_ARGS(&link))) && link &&
            SUCCEEDED(link->get_FullPath(base, &full)) && full)
            path_ = full;
    }
    ComPtr<IDisplayImage> image;
    if (!picture_ || FAILED(picture_->QueryInterface(IID_PPV_ARGS(&image))) || !image) return false;
    auto viewer = com::make_object<CImageViewer>();
    if (!viewer || !viewer->is_Started()) return false;
    // With no path from the link, fall back on the image's own file name.
    if (path_.empty()) {
        BSTR name = nullptr;
        if (SUCCEEDED(image->get_FileName(&name)) && name) path_ = name;
    }
    // An unreadable file leaves an empty viewer.
    viewer->open_Image(path_.c_str());
    // On false, path_ keeps what was resolved above, so a later Configure skips the lookup.
    if (!viewer->wait_Closed(owner)) return false;
    path_ = viewer->get_Path();
    return true;
}

}  // namespace viewers

extern "C" TAV_EXPORT HRESULT CreateViewerW(REFIID iid, void** out, IUnknown* picture) {
    if (!out || !picture) return E_INVALIDARG;
    *out = nullptr;
    auto launcher = com::make_object<viewers::CViewerLauncher>(picture);
    if (!launcher) return E_OUTOFMEMORY;
    // Asking for IID_IUnknown here fails with E_NOINTERFACE.
    return launcher->QueryInterface(iid, out);
}
