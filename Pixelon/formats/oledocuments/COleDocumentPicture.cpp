/*
 * Embeds a file through OLE at construction and answers size, drawing and metafile requests from
 * the record this leaves behind. For an office document the file is also converted to PDF, and
 * when that works the page takes over both the drawing and the size. The metafile is recorded
 * through the same draw call the screen uses, so both show the same content. Drawing and metafile
 * requests first pass the validity check; size, type and attributes are answered without it.
 */
#include "Pixelon/formats/oledocuments/COleDocumentPicture.h"

#include <string>

#include "Pixelon/base/GeneralRef.h"
#include "Pixelon/base/PixelonLog.h"
#include "Pixelon/codecs/documents/OfficeConversion.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"

namespace pixelon {

namespace {

constexpr char kSource[] = "ImgOle";

// The wait cursor for a scope, through the general library.
class WaitCursor {
public:
    WaitCursor() {
        if (general_) general_->begin_WaitCursor();
    }
    ~WaitCursor() {
        if (general_) general_->end_WaitCursor();
    }
    // A copy would end the wait cursor a second time.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    GeneralRef general_;
};

}  // namespace

COleDocumentPicture::COleDocumentPicture(const char16_t* path) : CImagePicture(path) {
    embed(path);
}

COleDocumentPicture::~COleDocumentPicture() {
    clear_Record();
}

void COleDocumentPicture::embed(const char16_t* path) {
    const WaitCursor wait;
    clear_Record();
    ComPtr<IOleObject> item;
    // CLSID_NULL leaves the choice of object class to OLE, which derives it from the file.
    // OLERENDER_DRAW asks for a cached presentation that OleDraw can show later.
    const HRESULT hr = OleCreateFromFile(CLSID_NULL, path, IID_IOleObject, OLERENDER_DRAW,
                                         reinterpret_cast<void**>(item.GetAddressOf()));
    if (FAILED(hr)) {
        log_Error(kSource,
                  "Could not load the file \"" + narrow(path ? path : u"") + "\" using the OleImage loader.");
        loaded_ = false;
        return;
    }
    // Kept before the extent is known, so after a failed GetExtent the item is set and only
    // loaded_ makes the picture invalid.
    record_.item = item;
    SIZEL extent{0, 0};
    if (FAILED(item->GetExtent(DVASPECT_CONTENT, &extent))) {
        clear_Derived();
        loaded_ = false;
        return;
    }
    record_.extent = himetric_ToScreen(extent);
    // Set before the conversion is tried: a file that is no office document, or one that fails to
    // convert, stays valid and draws through its OLE object.
    loaded_ = true;
    std::u16string pdf;
    if (!path || !is_OfficeDocument(path) || FAILED(convert_ToPdf(path, &pdf))) return;
    auto page = std::make_unique<CPdfPageHandler>();
    int width = 0, height = 0;
    // The page stays local until it has opened and given a usable height. An early return here
    // destroys it and leaves the object's own extent in place.
    if (FAILED(page->open(pdf.c_str())) || FAILED(page->get_Size(&width, &height)) || height <= 0) return;
    // An upright A4 page as high as the handler's page.
    record_.extent = {MulDiv(height, 210, 297), height};
    // Only the page's height counts for the extent: a height of 1188 gives 1188 * 210 / 297 = 840
    // for the width.
    page_ = std::move(page);
}

void COleDocumentPicture::clear_Record() {
    // The metafile is a raw GDI handle, so it must be deleted before the record is overwritten;
    // the item releases itself.
    if (record_.metafile) DeleteEnhMetaFile(record_.metafile);
    record_ = OleRecord{};
    page_.reset();
}

// Either pointer may be null. A picture whose embedding failed answers S_OK with 0 × 0.
HRESULT COleDocumentPicture::get_Size(int* width, int* height) {
    if (width) *width = int(record_.extent.cx);
    if (height) *height = int(record_.extent.cy);
    return S_OK;
}

HRESULT COleDocumentPicture::load_File(const char16_t*) {
    return E_NOTIMPL;
}

HRESULT COleDocumentPicture::save_File(const char16_t*) {
    return E_NOTIMPL;
}

HRESULT COleDocumentPicture::draw(HDC dc, const RECT* bounds) {
    const HRESULT valid = check_Valid();
    if (FAILED(valid)) return valid;
    if (!bounds) return E_FAIL;
    // A page that cannot be drawn now shows the file's icon.
    if (page_ && SUCCEEDED(page_->draw(dc, *bounds))) return S_OK;
    return SUCCEEDED(OleDraw(record_.item.Get(), DVASPECT_CONTENT, dc, bounds)) ? S_OK : E_FAIL;
}

// The frame is given in 0.01 mm, the unit the metafile reads it in.
HRESULT COleDocumentPicture::get_Handle(OLE_HANDLE* handle) {
    if (!handle) return E_POINTER;
    *handle = 0;
    const HRESULT valid = check_Valid();
    if (FAILED(valid)) return valid;
    HRESULT hr = S_OK;
    if (!record_.metafile) {
        // The extent is in pixels, so it is converted back: at 96 dpi, 96 pixels become a frame of
        // 2540 units.
        const SIZE himetric = screen_ToHimetric(record_.extent);
        const RECT frame{0, 0, himetric.cx, himetric.cy};
        HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
        if (!recorder) return E_FAIL;
        const RECT bounds{0, 0, record_.extent.cx, record_.extent.cy};
        // A failure is not returned at once, because the recording context has to be closed in
        // either case, and closing may still yield a metafile to delete.
        hr = draw(recorder, &bounds);
        HENHMETAFILE metafile = CloseEnhMetaFile(recorder);
        if (SUCCEEDED(hr) && metafile)
            record_.metafile = metafile;
        else if (metafile)
            DeleteEnhMetaFile(metafile);
        if (SUCCEEDED(hr) && !metafile) hr = E_FAIL;
    }
    *handle = reinterpret_cast<OLE_HANDLE>(record_.metafile);
    // The picture keeps ownership of the handle and deletes it with the record, so a caller must
    // not delete it or use it after the picture is gone.
    return hr;
}

HRESULT COleDocumentPicture::get_Type(SHORT* type) {
    if (!type) return E_POINTER;
    *type = PICTYPE_ENHMETAFILE;
    return S_OK;
}

HRESULT COleDocumentPicture::get_Attributes(DWORD* attributes) {
    if (!attributes) return E_POINTER;
    *attributes = PICTURE_SCALABLE | PICTURE_TRANSPARENT;
    return S_OK;
}

bool COleDocumentPicture::is_Valid() {
    return loaded_ && record_.item;
}

HRESULT COleDocumentPicture::check_Valid() {
    if (is_Valid()) return S_OK;
    log_Error(kSource, "The image is not valid.");
    return E_INVALIDARG;
}

}  // namespace pixelon
