/*
 * Wraps one IPicture as a picture object. The picture comes from an existing object or from
 * load_OlePicture, which tells icon files from others by their content. Sizing and drawing
 * translate between pixels and the picture's 0.01 mm units, while the IPicture methods pass
 * straight through forward. Saving to a given path is left to the held picture, but the
 * interactive save picks its method by picture type.
 */
#include "Pixelon/formats/olepictures/COleImagePicture.h"

#include <vector>

#include "Pixelon/base/GeneralRef.h"
#include "Pixelon/codecs/CFile.h"
#include "Pixelon/codecs/FromFilename.h"
#include "Pixelon/formats/olepictures/IconFile.h"
#include "Pixelon/formats/olepictures/OleIconPicture.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/olepicture.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "streams/streams.h"

namespace pixelon {

namespace {

// An inch is 25.4 mm, or 2540 units of 0.01 mm.
constexpr LONG kHimetricPerInch = 2540;

// The file dialog's filter for a picture type; null for a type not listed.
const char16_t* save_Filter(SHORT type) {
    switch (type) {
        case PICTYPE_BITMAP:
            return GetWriteFilter();
        case PICTYPE_METAFILE:
            return u"Windows Metafile (*.wmf)|*.wmf||";
        case PICTYPE_ICON:
            return u"Icon file (*.ico)|*.ico||";
        case PICTYPE_ENHMETAFILE:
            return u"Enhanced Metafile (*.emf)|*.emf||";
        default:
            return nullptr;
    }
}

}  // namespace

HRESULT load_OlePicture(const char16_t* path, IPicture** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!path || !*path) return E_INVALIDARG;
    std::vector<BYTE> bytes;
    // Read within the file ceiling first, so no loader below takes a file larger than that whole.
    if (!read_WholeFile(path, bytes)) return win::last_ErrorResult();
    // The bytes decide, not the extension, so an icon under another name still takes this branch.
    // The buffer is moved away and must not be used afterwards.
    if (is_IconFile(bytes.data(), bytes.size())) return create_IconPicture(std::move(bytes), out);
    // OLE opens the path itself here; the bytes read above served only the size limit and the icon
    // test.
    return OleLoadPicturePath(path, nullptr, 0, 0, IID_IPicture, reinterpret_cast<void**>(out));
}

COleImagePicture::COleImagePicture(IUnknown* object) : CImagePicture(nullptr) {
    // A failed query leaves picture_ null, the state the other methods test for.
    if (object) object->QueryInterface(IID_IPicture, reinterpret_cast<void**>(picture_.GetAddressOf()));
}

COleImagePicture::COleImagePicture(const char16_t* path) : CImagePicture(path) {
    // The result is dropped on purpose of the signature: a constructor cannot return it, so
    // callers learn of a failure through is_Valid.
    load_OlePicture(path, picture_.GetAddressOf());
}

HRESULT COleImagePicture::get_Size(int* width, int* height) {
    if (!width || !height) return E_POINTER;
    *width = *height = 0;
    OLE_XSIZE_HIMETRIC w = 0;
    OLE_YSIZE_HIMETRIC h = 0;
    // A missing picture or a failed query still answers S_OK, with the zeros written above.
    if (!picture_ || FAILED(picture_->get_Width(&w)) || FAILED(picture_->get_Height(&h))) return S_OK;
    // The screen's resolution turns 0.01 mm into pixels, separately for each axis: 635 units at 96
    // dpi give 635 * 96 / 2540 = 24 pixels.
    HDC screen = GetDC(nullptr);
    *width = MulDiv(w, GetDeviceCaps(screen, LOGPIXELSX), kHimetricPerInch);
    *height = MulDiv(h, GetDeviceCaps(screen, LOGPIXELSY), kHimetricPerInch);
    ReleaseDC(nullptr, screen);
    return S_OK;
}

HRESULT COleImagePicture::load_File(const char16_t* path) {
    picture_.Reset();
    clear_Derived();
    // The name changes before the load is tried, so after E_FAIL the picture is empty but carries
    // the new path.
    set_Name(path);
    return SUCCEEDED(load_OlePicture(path, picture_.GetAddressOf())) ? S_OK : E_FAIL;
}

HRESULT COleImagePicture::save_File(const char16_t* path) {
    if (!path) return E_INVALIDARG;
    if (!picture_) return E_POINTER;
    ComPtr<IStream> file;
    const HRESULT hr = CreateStreamOnFileW(file.GetAddressOf(), path, GENERIC_WRITE);
    if (FAILED(hr)) return hr;
    return picture_->SaveAsFile(file.Get(), FALSE, nullptr);
}

bool COleImagePicture::is_Valid() {
    return picture_ != nullptr;
}

// The type chooses both the dialog's filter and the way of saving. A cancelled dialog answers
// E_FAIL, and types without a branch below keep E_NOTIMPL.
HRESULT COleImagePicture::save_As() {
    SHORT type = PICTYPE_UNINITIALIZED;
    if (!picture_ || FAILED(picture_->get_Type(&type))) return E_FAIL;
    GeneralRef general;
    if (!general) return E_FAIL;
    const char16_t* chosen = general->get_FileName(false, save_Filter(type), nullptr, nullptr);
    if (!chosen || !*chosen) return E_FAIL;
    // Copied so that the path no longer depends on the general library's buffer.
    const std::u16string path = chosen;
    HRESULT hr = E_NOTIMPL;
    if (type == PICTYPE_BITMAP) {
        // The qualified call skips this class's override, which would have the OLE picture save
        // itself, and uses the base class's saving instead.
        hr = CImagePicture::save_File(path.c_str());
    } else if (type == PICTYPE_ENHMETAFILE) {
        OLE_HANDLE handle = 0;
        // The handle still belongs to the held picture, so it is copied from but not deleted.
        picture_->get_Handle(&handle);
        if (!handle) return E_INVALIDARG;
        HENHMETAFILE copy = CopyEnhMetaFileW(reinterpret_cast<HENHMETAFILE>(handle), path.c_str());
        if (!copy) return E_FAIL;
        // This only frees the handle to the copy; the file written on disk remains.
        DeleteEnhMetaFile(copy);
        hr = S_OK;
    }
    // The picture takes the new name only once the file has been written.
    if (SUCCEEDED(hr)) set_Name(path.c_str());
    return hr;
}

HRESULT COleImagePicture::draw(HDC dc, const RECT* bounds) {
    if (!dc || !bounds || !picture_) return E_FAIL;
    OLE_XSIZE_HIMETRIC w = 0;
    OLE_YSIZE_HIMETRIC h = 0;
    if (FAILED(picture_->get_Width(&w)) || FAILED(picture_->get_Height(&h))) return E_FAIL;
    // OLE pictures measure y upwards, so the source starts at h and has height -h. For h = 2540 it
    // runs from 2540 at the top down to 0; a positive height from 0 would draw the picture upside
    // down.
    const HRESULT hr = picture_->Render(dc, bounds->left, bounds->top, bounds->right - bounds->left,
                                        bounds->bottom - bounds->top, 0, h, w, -h, nullptr);
    return SUCCEEDED(hr) ? S_OK : E_FAIL;
}

// Here and in the methods below, the held picture's result is returned unchanged. Without a
// picture the answer is E_FAIL and the output arguments are left untouched.
HRESULT COleImagePicture::get_Handle(OLE_HANDLE* handle) {
    return forward([&](IPicture* p) { return p->get_Handle(handle); });
}
HRESULT COleImagePicture::get_hPal(OLE_HANDLE* palette) {
    return forward([&](IPicture* p) { return p->get_hPal(palette); });
}
HRESULT COleImagePicture::get_Type(SHORT* type) {
    return forward([&](IPicture* p) { return p->get_Type(type); });
}
// In 0.01 mm units, as IPicture defines it, whereas get_Size answers pixels.
HRESULT COleImagePicture::get_Width(OLE_XSIZE_HIMETRIC* width) {
    return forward([&](IPicture* p) { return p->get_Width(width); });
}
HRESULT COleImagePicture::get_Height(OLE_YSIZE_HIMETRIC* height) {
    return forward([&](IPicture* p) { return p->get_Height(height); });
}
// The source rectangle goes through as given, so a caller has to supply the upward y axis that
// draw sets up itself.
HRESULT COleImagePicture::Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                                 OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                                 const RECT* bounds) {
    return forward(
        [&](IPicture* p) { return p->Render(hdc, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, bounds); });
}
HRESULT COleImagePicture::set_hPal(OLE_HANDLE palette) {
    return forward([&](IPicture* p) { return p->set_hPal(palette); });
}
HRESULT COleImagePicture::get_CurDC(HDC* hdc) {
    return forward([&](IPicture* p) { return p->get_CurDC(hdc); });
}
HRESULT COleImagePicture::SelectPicture(HDC hdcIn, HDC* hdcOut, OLE_HANDLE* bitmapOut) {
    return forward([&](IPicture* p) { return p->SelectPicture(hdcIn, hdcOut, bitmapOut); });
}
HRESULT COleImagePicture::get_KeepOriginalFormat(BOOL* keep) {
    return forward([&](IPicture* p) { return p->get_KeepOriginalFormat(keep); });
}
HRESULT COleImagePicture::put_KeepOriginalFormat(BOOL keep) {
    return forward([&](IPicture* p) { return p->put_KeepOriginalFormat(keep); });
}
HRESULT COleImagePicture::PictureChanged() {
    return forward([&](IPicture* p) { return p->PictureChanged(); });
}
HRESULT COleImagePicture::SaveAsFile(IStream* stream, BOOL saveMemCopy, LONG* size) {
    return forward([&](IPicture* p) { return p->SaveAsFile(stream, saveMemCopy, size); });
}
HRESULT COleImagePicture::get_Attributes(DWORD* attributes) {
    return forward([&](IPicture* p) { return p->get_Attributes(attributes); });
}

}  // namespace pixelon
