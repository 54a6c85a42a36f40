/*
 * Builds a complete picture object on the three things a subclass supplies: size, drawing and
 * validity. When pixels are first asked for, get_Bits draws the picture on a memory surface, reads
 * it back, turns it into top-down RGBA and keeps the result; get_Rows, get_Data and save_File use
 * the same rows. get_Path asks save_As for a file when the picture has no name, and the caption,
 * string and icon id come from that path. A subclass that relies on the kept pixels and drops its
 * content has to call clear_Derived, or the old ones stay in use.
 */
#include "Pixelon/pictures/CImagePicture.h"

#include <utility>

#include "Pixelon/base/GeneralRef.h"
#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/readers/WholeImageWriters.h"
#include "platform/gdi/gdi.h"
#include "platform/text/digest.h"

namespace pixelon {

namespace {

// Bottom-up BGRA rows into top-down RGBA, in place: rows are exchanged pairwise from the middle outwards
// and every pixel has its first and third bytes swapped on the way.
void to_TopDown(Rows rows, int width, int height) {
    auto convert = [width](BYTE* row) {
        for (int x = 0; x < width; ++x)
            std::swap(row[4 * x], row[4 * x + 2]);
    };
    // With 5 rows, row 1 trades with row 3 and then row 0 with row 4; row 2 stays in place and
    // needs only its bytes swapped, which the last line does.
    for (int i = height / 2 - 1; i >= 0; --i) {
        BYTE* top = rows[i];
        BYTE* bottom = rows[height - 1 - i];
        for (int x = 0; x < 4 * width; ++x)
            std::swap(top[x], bottom[x]);
        convert(top);
        convert(bottom);
    }
    if (height % 2) convert(rows[height / 2]);
}

// The screen-compatible memory surface the picture is drawn on to read its pixels.
class RenderSurface {
public:
    RenderSurface(int width, int height) {
        HDC screen = GetDC(nullptr);
        // The bitmap is made for the screen DC, as a fresh memory DC holds a monochrome bitmap and
        // would give a monochrome surface.
        bitmap_ = CreateCompatibleBitmap(screen, width, height);
        dc_ = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        if (dc_ && bitmap_) old_ = SelectObject(dc_, bitmap_);
    }
    ~RenderSurface() {
        // The DC goes first, because a bitmap still selected into a DC cannot be deleted.
        end_Drawing();
        if (bitmap_) DeleteObject(bitmap_);
    }
    RenderSurface(const RenderSurface&) = delete;
    RenderSurface& operator=(const RenderSurface&) = delete;

    bool is_Ready() const { return dc_ && bitmap_ && old_; }
    HDC dc() const { return dc_; }
    // The bitmap's pixels as bottom-up 32-bit BGRA rows into one block.
    bool read_Rows(Rows rows, int width, int height) const {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A positive height asks GDI for bottom-up rows, which to_TopDown then turns.
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        HDC screen = GetDC(nullptr);
        // All lines go in one run from rows[0], so the row memory has to be contiguous; 32-bit
        // rows need no padding, being multiples of four bytes.
        const int lines = GetDIBits(screen, bitmap_, 0, UINT(height), rows[0], &info, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        return lines == height;
    }
    // Deselects the bitmap and deletes the memory DC, so the bitmap can be read.
    void end_Drawing() {
        if (!dc_) return;
        if (old_) SelectObject(dc_, old_);
        DeleteDC(dc_);
        dc_ = nullptr;
    }

private:
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// A bitmap that stands in a DC while the picture's own bitmap is taken out of it; shared and never freed.
HBITMAP placeholder_Bitmap() {
    static const HBITMAP placeholder = CreateBitmap(1, 1, 1, 1, nullptr);
    return placeholder;
}

}  // namespace

CImagePicture::CImagePicture(const char16_t* path) : name_(path ? path : u"") {}

CImagePicture::~CImagePicture() = default;

void CImagePicture::set_Name(const char16_t* path) {
    name_ = com::Bstr(path ? path : u"");
}

void CImagePicture::clear_Derived() {
    cache_.reset();
    currentDc_ = nullptr;
    saveAsTried_ = false;
}

// IImage

HRESULT CImagePicture::get_Bits(void** rows) {
    if (!rows) return E_INVALIDARG;
    *rows = nullptr;
    // The rows stay the picture's property; callers get the same table until clear_Derived frees
    // it.
    if (cache_) {
        *rows = cache_.get();
        return S_OK;
    }
    if (!is_Valid()) return S_OK;
    int width = 0, height = 0;
    if (FAILED(get_Size(&width, &height)) || width <= 0 || height <= 0) return S_OK;

    RenderSurface surface(width, height);
    if (!surface.is_Ready()) return S_OK;
    // Whatever draw leaves unpainted reads as white rather than as leftover memory.
    PatBlt(surface.dc(), 0, 0, width, height, WHITENESS);
    const RECT all{0, 0, width, height};
    draw(surface.dc(), &all);
    // Has to come before read_Rows, as GetDIBits needs the bitmap to be out of the DC.
    surface.end_Drawing();

    RowsHolder pixels(new_Rows32(width, height));
    if (!pixels) return E_OUTOFMEMORY;
    // The cache is filled only after a complete read, so a failed attempt is repeated on the next
    // call.
    if (!surface.read_Rows(pixels.get(), width, height)) return S_OK;
    to_TopDown(pixels.get(), width, height);
    cache_.reset(pixels.release());
    *rows = cache_.get();
    return S_OK;
}

HRESULT CImagePicture::load_File(const char16_t*) {
    return E_NOTIMPL;
}

HRESULT CImagePicture::save_File(const char16_t* path) {
    if (!path) return E_INVALIDARG;
    void* rows = nullptr;
    int width = 0, height = 0;
    // get_Bits reports S_OK with null rows when nothing shows, hence the separate test of the
    // pointer.
    if (FAILED(get_Rows(&rows, false)) || !rows || FAILED(get_Size(&width, &height))) return E_FAIL;
    CRgbImg image;
    if (!image.attach_Rows(static_cast<Rows>(rows), width, height)) return E_FAIL;
    return image.write_File(path) ? S_OK : E_FAIL;
}

// IDisplayImage

HRESULT CImagePicture::is_Empty() {
    // S_OK means that the picture has a path and the file there exists; E_FAIL covers a missing
    // path, a missing file and an unavailable GeneralRef. get_Path may run save_As on the way.
    BSTR path = nullptr;
    if (FAILED(get_Path(&path)) || !path || !*path) return E_FAIL;
    GeneralRef general;
    return general && general->file_Exists(path) ? S_OK : E_FAIL;
}

HRESULT CImagePicture::get_Path(BSTR* path) {
    if (!path) return E_INVALIDARG;
    // A failed save_As is remembered, so repeated path requests do not run it again until
    // clear_Derived resets the flag.
    if (name_.empty() && !saveAsTried_) saveAsTried_ = FAILED(save_As());
    *path = name_.Get();
    return S_OK;
}

HRESULT CImagePicture::get_FileName(BSTR* name) {
    return get_Path(name);
}

HRESULT CImagePicture::get_Rows(void** rows) {
    return get_Bits(rows);
}

HRESULT CImagePicture::get_Dimensions(int* width, int* height) {
    return get_Size(width, height);
}

HRESULT CImagePicture::get_Data(void** rows) {
    return get_Rows(rows);
}

HRESULT CImagePicture::draw_Scaled(HDC dc, const RECT* bounds) {
    return draw(dc, bounds);
}

HRESULT CImagePicture::release_Image() {
    return S_OK;
}

// IStringable

HRESULT CImagePicture::get_String(const char16_t** text) {
    if (!text) return E_INVALIDARG;
    // Past the null check, the caller receives a string even when get_Path fails; the failure
    // shows only in the result.
    BSTR path = nullptr;
    HRESULT hr = get_Path(&path);
    *text = path ? path : u"";
    return hr;
}

// IPicture

HRESULT CImagePicture::get_Handle(OLE_HANDLE* handle) {
    if (!handle) return E_POINTER;
    *handle = 0;
    return S_OK;
}

HRESULT CImagePicture::get_hPal(OLE_HANDLE* palette) {
    if (!palette) return E_POINTER;
    *palette = 0;
    return S_OK;
}

HRESULT CImagePicture::get_Type(SHORT* type) {
    if (!type) return E_POINTER;
    *type = PICTYPE_BITMAP;
    return S_OK;
}

HRESULT CImagePicture::get_Width(OLE_XSIZE_HIMETRIC* width) {
    if (!width) return E_POINTER;
    int w = 0, h = 0;
    HRESULT hr = get_Size(&w, &h);
    *width = w;
    return hr;
}

HRESULT CImagePicture::get_Height(OLE_YSIZE_HIMETRIC* height) {
    if (!height) return E_POINTER;
    int w = 0, h = 0;
    HRESULT hr = get_Size(&w, &h);
    *height = h;
    return hr;
}

HRESULT CImagePicture::Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC, OLE_YPOS_HIMETRIC,
                              OLE_XSIZE_HIMETRIC, OLE_YSIZE_HIMETRIC, const RECT*) {
    // Origin and extent become edges: x 10 with cx 30 gives right 40. The source rectangle is
    // ignored, so no part of the picture can be picked out.
    const RECT target{x, y, x + cx, y + cy};
    return draw(hdc, &target);
}

HRESULT CImagePicture::set_hPal(OLE_HANDLE) {
    return S_OK;
}

HRESULT CImagePicture::get_CurDC(HDC* hdc) {
    if (!hdc) return E_POINTER;
    *hdc = currentDc_;
    return S_OK;
}

HRESULT CImagePicture::SelectPicture(HDC hdcIn, HDC* hdcOut, OLE_HANDLE* bitmapOut) {
    SHORT type = PICTYPE_NONE;
    if (FAILED(get_Type(&type)) || type != PICTYPE_BITMAP) return S_OK;
    OLE_HANDLE handle = 0;
    get_Handle(&handle);
    // The base handle is 0, so nothing is exchanged here and the call only records the DC; the
    // swap serves subclasses that return a real bitmap.
    auto* bitmap = reinterpret_cast<HGDIOBJ>(handle);
    if (bitmap) {
        // GDI lets a bitmap sit in one DC at a time, so it has to leave the old DC before entering
        // the new one.
        if (currentDc_) SelectObject(currentDc_, placeholder_Bitmap());
        if (hdcIn) SelectObject(hdcIn, bitmap);
    }
    if (hdcOut) *hdcOut = currentDc_;
    if (bitmapOut) *bitmapOut = handle;
    currentDc_ = hdcIn;
    return S_OK;
}

HRESULT CImagePicture::get_KeepOriginalFormat(BOOL* keep) {
    if (!keep) return E_POINTER;
    *keep = TRUE;
    return S_OK;
}

HRESULT CImagePicture::put_KeepOriginalFormat(BOOL) {
    return S_OK;
}

HRESULT CImagePicture::PictureChanged() {
    return S_OK;
}

HRESULT CImagePicture::SaveAsFile(IStream* stream, BOOL, LONG* size) {
    if (size) *size = 0;
    if (!stream) return E_POINTER;
    ULONG written = 0;
    HRESULT hr = S_OK;
    // The picture passes itself as the source, and the format set by set_Format picks the encoder.
    if (format_ == ImageFormatJPEG)
        hr = write_JpegStream(stream, get_Unknown(), &written);
    else if (format_ == ImageFormatPNG)
        hr = write_PngStream(stream, get_Unknown(), &written);
    if (size) *size = LONG(written);
    return hr;
}

HRESULT CImagePicture::get_Attributes(DWORD* attributes) {
    if (!attributes) return E_POINTER;
    *attributes = PICTURE_SCALABLE;
    return S_OK;
}

// IPersistStream

HRESULT CImagePicture::GetClassID(CLSID* clsid) {
    // The format GUID serves as the class id, so it changes with set_Format.
    return get_Format(clsid);
}

HRESULT CImagePicture::IsDirty() {
    return E_FAIL;
}

HRESULT CImagePicture::Load(IStream*) {
    return E_FAIL;
}

HRESULT CImagePicture::Save(IStream* stream, BOOL) {
    return SaveAsFile(stream, TRUE, nullptr);
}

HRESULT CImagePicture::GetSizeMax(ULARGE_INTEGER*) {
    return E_NOTIMPL;
}

// IImageBits

HRESULT CImagePicture::set_Rows(void*, int, int, DWORD) {
    return E_NOTIMPL;
}

HRESULT CImagePicture::create_Bits(int, int, DWORD) {
    return E_NOTIMPL;
}

HRESULT CImagePicture::get_Rows(void** rows, bool deviceOrder) {
    // The cache holds top-down rows only; device order takes a subclass with its own bitmap.
    if (deviceOrder) return E_NOTIMPL;
    return get_Bits(rows);
}

HRESULT CImagePicture::set_Format(const GUID* format) {
    if (!format) return E_INVALIDARG;
    format_ = *format;
    return S_OK;
}

HRESULT CImagePicture::get_Format(GUID* format) {
    if (!format) return E_INVALIDARG;
    *format = format_;
    return S_OK;
}

// IObjectInfo

HRESULT CImagePicture::query_Object(REFIID iid, void** out) {
    return QueryInterface(iid, out);
}

HRESULT CImagePicture::get_Caption(const char16_t** text, const char16_t**) {
    if (!text) return S_OK;
    return get_String(text);
}

HRESULT CImagePicture::get_Properties(IUnknown** collection) {
    if (collection) *collection = nullptr;
    return S_OK;
}

// IIconSource

// Icons here are icon handles, which a picture does not have; the picture is shown through IDisplayImage.
HRESULT CImagePicture::get_Icon(HICON* icon) {
    if (!icon) return E_POINTER;
    *icon = nullptr;
    return E_FAIL;
}

HRESULT CImagePicture::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    BSTR path = nullptr;
    get_Path(&path);
    const text::Digest128 digest = text::ripemd128_Utf16(path ? path : u"");
    // The first four digest bytes are read little-endian and the top bit is cleared to keep the id
    // non-negative: 01 02 03 84 becomes 0x84030201, then 0x04030201.
    const DWORD value =
        DWORD(digest[0]) | DWORD(digest[1]) << 8 | DWORD(digest[2]) << 16 | DWORD(digest[3]) << 24;
    *id = LONG(value & 0x7FFFFFFF);
    return S_OK;
}

// The base has no file to offer.
HRESULT CImagePicture::save_As() {
    return E_FAIL;
}

}  // namespace pixelon
