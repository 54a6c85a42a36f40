#include "Pixelon/formats/video/VideoFilter.h"

#include <new>

#include "Pixelon/base/PixelonGuard.h"
#include "Pixelon/formats/CImageFormatFilter.h"
#include "Pixelon/formats/video/CVideoFramePicture.h"

namespace pixelon {

namespace {

constexpr GUID kVideoFilterClass = com::make_guid("C41DCBA8-20BD-432A-9154-5A11377949EC");

// Imports a video file as the picture of its first frame; everything else is the format filter's.
class CVideoFilter final : public CImageFormatFilter {
public:
    CVideoFilter() : CImageFormatFilter(u"mpg mp3 avi mpeg divx wmv", u"Video Stream", &kVideoFilterClass) {}

    // The grab's failure is returned as it is and the out pointer is left alone.
    HRESULT load_File(IUnknown** out, const char16_t* path) override {
        if (!out) return E_INVALIDARG;
        return pixelon::guard_Logged([&] {
            ComPtr<CVideoFramePicture> picture = com::make_object<CVideoFramePicture>(path);
            const HRESULT hr = picture->grab_Result();
            if (FAILED(hr)) return hr;
            *out = static_cast<IImage*>(picture.Detach());
            return S_OK;
        });
    }
};

}  // namespace

HRESULT create_VideoFilter(IImageFilter** out) {
    return com::create_object<CVideoFilter, com::FailureAs<E_INVALIDARG>>(out);
}

}  // namespace pixelon
