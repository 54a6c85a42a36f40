/*
 * Reads icon files as COleImagePicture objects and writes any object that offers IPicture by
 * letting it save itself to a file stream.
 */
#include "Pixelon/formats/olepictures/IconFilter.h"

#include <new>

#include "Pixelon/base/PixelonGuard.h"
#include "Pixelon/formats/olepictures/COleImagePicture.h"
#include "platform/win/file.h"
#include "streams/streams.h"

namespace pixelon {

CIconFilter::CIconFilter() : CImageFilterBase(u"Icon Format", {u"ico"}, ImageFormatIcon) {}

HRESULT CIconFilter::load_File(IUnknown** out, const char16_t* path) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!path) return E_INVALIDARG;
    return pixelon::guard_Logged([&] {
        // A file that fails to load still yields an object and S_OK, so validity has to be asked
        // of the picture. The extra reference taken below is the caller's, as the local one ends
        // with this scope.
        auto picture = com::make_object<COleImagePicture>(path);
        *out = picture->get_Unknown();
        (*out)->AddRef();
        return S_OK;
    });
}

HRESULT CIconFilter::save_File(const char16_t* path, IUnknown* image) {
    if (!path || !image) return E_INVALIDARG;
    ComPtr<IPicture> picture;
    // Asked before the file is opened, so an unsuitable object does not touch the target path.
    if (FAILED(image->QueryInterface(IID_IPicture, reinterpret_cast<void**>(picture.GetAddressOf()))))
        return E_NOINTERFACE;
    ComPtr<IStream> file;
    const HRESULT hr = CreateStreamOnFileW(file.GetAddressOf(), path, GENERIC_WRITE);
    if (FAILED(hr)) return hr;
    return picture->SaveAsFile(file.Get(), FALSE, nullptr);
}

}  // namespace pixelon
