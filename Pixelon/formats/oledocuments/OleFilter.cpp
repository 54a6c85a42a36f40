/*
 * Makes the import filter that accepts any extension and turns a file into a COleDocumentPicture,
 * reporting failure when the file could not be embedded.
 */
#include "Pixelon/formats/oledocuments/OleFilter.h"

#include <new>

#include "Pixelon/base/PixelonGuard.h"
#include "Pixelon/base/PixelonLog.h"
#include "Pixelon/formats/CImageFormatFilter.h"
#include "Pixelon/formats/oledocuments/COleDocumentPicture.h"

namespace pixelon {

namespace {

// Embeds any file as an OLE object; everything but loading is the format filter's.
class COleFilter final : public CImageFormatFilter {
public:
    COleFilter() : CImageFormatFilter(u"*", u"Default OLE handler", &GUID_NULL) {}

    HRESULT load_File(IUnknown** out, const char16_t* path) override {
        if (!out) return E_INVALIDARG;
        *out = nullptr;
        return pixelon::guard_Logged([&] {
            // The constructor does the embedding but has no result to return, so the validity
            // check below is what reveals a failure. On success Detach passes the picture's one
            // reference to the caller; on failure the smart pointer releases it.
            ComPtr<COleDocumentPicture> picture = com::make_object<COleDocumentPicture>(path);
            const HRESULT hr = picture->check_Valid();
            if (FAILED(hr)) {
                log_Error("ImgOle", "Could not create the image \"" + narrow(path ? path : u""));
                return hr;
            }
            *out = static_cast<IImage*>(picture.Detach());
            return S_OK;
        });
    }
};

}  // namespace

HRESULT create_OleFilter(IImageFilter** out) {
    return com::create_object<COleFilter, com::FailureAs<E_INVALIDARG>>(out);
}

}  // namespace pixelon
