/*
 * Makes the picture objects through one template, so that construction failures look the same to
 * callers. Loading from a file is the exception: it tries the platform's loader first and falls
 * back to an empty metafile picture from CreatePicture, loaded through IPersistFile, and it passes
 * on the HRESULT of the step that failed.
 */
#include "TavCommon/pictures/PictureFactories.h"

#include <utility>

#include "TavCommon/CommonLog.h"
#include "TavCommon/pictures/CTavEmfPicture.h"
#include "TavCommon/pictures/CTavFastPicture.h"
#include "TavCommon/pictures/CTavGdiPlusImagePicture.h"
#include "TavCommon/pictures/CTavGdiPlusPicture.h"
#include "TavCommon/pictures/CTavNUpPicture.h"
#include "TavCommon/pictures/CTavStackedPictures.h"
#include "TavCommon/pictures/CTavThumbnail.h"
#include "platform/gdi/olepicture.h"
#include "platform/invariant.h"
#include "platform/win/error.h"

namespace {

// A new object of T handed out as its face I with one reference; every failure is E_INVALIDARG.
template <class T, class I, class... Args>
HRESULT make_Picture(I** out, Args&&... args) {
    return com::create_object<T, com::FailureAs<E_INVALIDARG>>(out, std::forward<Args>(args)...);
}

}  // namespace

HRESULT CreateFastPicture(IResettablePicture** out, IResettablePicture* next) {
    return make_Picture<CTavFastPicture>(out, next);
}

HRESULT CreateNUpPicture(INUpPicture** out, IResettablePicture* next) {
    return make_Picture<CTavNUpPicture>(out, next);
}

HRESULT CreateStackedPictures(IStackedPictures** out) {
    return make_Picture<CTavStackedPictures>(out);
}

HRESULT CreateThumbnail(IResettablePicture** out, IResettablePicture* next) {
    return make_Picture<CTavThumbnail>(out, next);
}

HRESULT CreateEmfPicture(IPicture** out, HENHMETAFILE metafile, BOOL owned) {
    const HRESULT hr = make_Picture<CTavEmfPicture>(out);
    // The handle is set after construction, so its outcome does not change hr. The down-cast holds
    // because the line above made exactly this class.
    if (SUCCEEDED(hr)) tav::down_cast<CTavEmfPicture*>(*out)->SetMetaFile(metafile, owned != FALSE);
    return hr;
}

HRESULT CreatePicture(IPicture** out) {
    return make_Picture<CTavEmfPicture>(out);
}

HRESULT CreateGdiPlusPicture(IResettablePicture** out, IResettablePicture* next) {
    return make_Picture<CTavGdiPlusPicture>(out, next);
}

HRESULT CreateGdiPlusPictureFromImage(IPicture** out, CGpImage* image, BOOL owned) {
    return make_Picture<CTavGdiPlusImagePicture>(out, image, owned != FALSE);
}

HRESULT CreatePictureFromFile(IPicture** out, LPCOLESTR path) {
    // Tested here because *out is cleared before anything else is called.
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    HRESULT hr = OleLoadPicturePath(path, nullptr, 0, 0, IID_IPicture, reinterpret_cast<void**>(out));
    if (SUCCEEDED(hr)) return hr;
    // A file above the whole-file limit is refused by every reader; it is not read a second time.
    if (hr == HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE)) return common::log_Failure("PictureFactories", hr);
    // The fallback is built in a local pointer: *out is written only after a successful load, and
    // a picture that failed to load is released on return.
    ComPtr<IPicture> picture;
    if (FAILED(hr = CreatePicture(&picture))) return hr;
    ComPtr<IPersistFile> file;
    // Load runs only when the file interface was obtained; either failure ends in the check below.
    if (SUCCEEDED(hr = picture.As(&file))) hr = file->Load(path, 0x80000000u);
    if (FAILED(hr)) return common::log_Failure("PictureFactories", hr);
    *out = picture.Detach();
    return S_OK;
}
