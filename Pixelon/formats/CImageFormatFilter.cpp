/*
 * Moves pictures between files and the picture model by way of CRgbImg. Loading reads the file
 * into a new CRgbImg and wraps it in a CBitmapPicture. Saving asks the picture for its rows first;
 * if it cannot give them, it is drawn through IDisplayImage into a GDI bitmap and the copied
 * pixels are saved instead, so both ways end in write_Rows. The default row reader and writer are
 * temporary-file objects that receive this filter as their import or export side.
 */
#include "Pixelon/formats/CImageFormatFilter.h"

#include <algorithm>
#include <vector>

#include "Pixelon/filters/temp/TempFileReader.h"
#include "Pixelon/filters/temp/TempFileWriter.h"
#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/pictures/CBitmapPicture.h"
#include "Pixelon/pixels/IImage.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/gdi.h"
#include "streams/streams.h"

namespace pixelon {

namespace {

// The tokens of a blank-separated text, in order; runs of blanks give no empty tokens.
std::vector<std::u16string> split_Blanks(const char16_t* text) {
    std::vector<std::u16string> tokens;
    if (!text) return tokens;
    std::u16string_view rest(text);
    while (!rest.empty()) {
        const std::size_t start = rest.find_first_not_of(u' ');
        // Only blanks are left, as after a trailing blank; remove_prefix must not be given npos.
        if (start == std::u16string_view::npos) break;
        rest.remove_prefix(start);
        // The last token has no blank after it, so find gives npos and min cuts that to the
        // remaining length. For "jpg jpeg" the first end is 3; for the remaining "jpeg" it is 4.
        const std::size_t end = std::min(rest.find(u' '), rest.size());
        tokens.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    return tokens;
}

// Saves top-down 32-bit rows in the format of the path's extension, without copying them.
HRESULT write_Rows(const char16_t* path, Rows rows, int width, int height) {
    if (!rows || width < 1 || height < 1) return E_INVALIDARG;
    CRgbImg image;
    // The image works on the caller's rows, so they must stay valid until write_File returns.
    if (!image.attach_Rows(rows, width, height)) return E_INVALIDARG;
    return image.write_File(path) ? S_OK : E_FAIL;
}

// Draws a display image on white at the given size and saves the pixels as top-down RGBA rows.
HRESULT write_Drawing(const char16_t* path, IDisplayImage* display, int width, int height) {
    if (width < 1 || height < 1) return E_INVALIDARG;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HRESULT hr = E_FAIL;
    if (bitmap && dc && bits) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        const RECT bounds{0, 0, width, height};
        // Whatever the display object leaves unpainted stays white.
        FillRect(dc, &bounds, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        display->draw(dc, &bounds);
        // GDI may batch its drawing; the flush makes sure it has reached the bitmap memory before
        // the loop reads it directly.
        GdiFlush();
        // A bitmap still selected into a device context cannot be deleted, so the old one goes
        // back first.
        SelectObject(dc, old);
        RowsHolder rows(new_Rows32(width, height));
        if (rows) {
            const BYTE* source = static_cast<const BYTE*>(bits);
            for (int y = 0; y < height; ++y) {
                BYTE* row = rows.get()[y];
                for (int x = 0; x < width; ++x, source += 4) {
                    // The bitmap stores blue, green, red, while the rows want red, green, blue:
                    // bytes 10, 20, 30 become 30, 20, 10. Rows of 32-bit pixels have no padding,
                    // so source simply runs on from row to row.
                    row[4 * x] = source[2];
                    row[4 * x + 1] = source[1];
                    row[4 * x + 2] = source[0];
                    row[4 * x + 3] = source[3];
                }
            }
            hr = write_Rows(path, rows.get(), width, height);
        }
    }
    // Either handle may be missing after a failure, so each is tested on its own.
    if (dc) DeleteDC(dc);
    if (bitmap) DeleteObject(bitmap);
    return hr;
}

}  // namespace

CImageFormatFilter::CImageFormatFilter(const char16_t* extensionText, const char16_t* name,
                                       const GUID* classId)
    : CImageFilterBase(name ? name : u"", split_Blanks(extensionText), classId ? *classId : GUID{}) {
    const std::vector<std::u16string> tokens = split_Blanks(extensionText);
    // The default is taken from the token list because the set loses the given order: "jpg jpeg"
    // has the default "jpg", though "jpeg" sorts first. Without tokens it stays empty.
    if (!tokens.empty()) defaultExtension_ = tokens.front();
    extensions_.insert(tokens.begin(), tokens.end());
}

HRESULT CImageFormatFilter::get_Extensions(IStringList** out) {
    if (!out) return E_INVALIDARG;
    return streams::create_TextList(out, std::vector<std::u16string>(extensions_.begin(), extensions_.end()));
}

// The caller gets a pointer into this filter's own string: it must not free it, nor use it after
// the filter is gone.
HRESULT CImageFormatFilter::get_Extension(const char16_t** out) {
    if (!out) return E_INVALIDARG;
    *out = defaultExtension_.c_str();
    return S_OK;
}

HRESULT CImageFormatFilter::load_File(IUnknown** out, const char16_t* path) {
    if (!out || !path) return E_INVALIDARG;
    *out = nullptr;
    CRgbImg* bitmap = NewRgbImg();
    if (!bitmap) return STG_E_FILENOTFOUND;
    if (!bitmap->read_File(path)) {
        // No picture holds the bitmap yet, so it has to be destroyed here.
        bitmap->destroy();
        return STG_E_FILENOTFOUND;
    }
    // Detach gives up the reference without releasing it, so the caller must release the picture.
    ComPtr<CBitmapPicture> picture = com::make_object<CBitmapPicture>(path, bitmap);
    *out = static_cast<IImage*>(picture.Detach());
    return S_OK;
}

HRESULT CImageFormatFilter::save_File(const char16_t* path, IUnknown* image) {
    if (!path || !image) return E_INVALIDARG;
    ComPtr<IImage> face;
    HRESULT hr = image->QueryInterface(IID_IImage, reinterpret_cast<void**>(face.GetAddressOf()));
    if (FAILED(hr)) return hr;
    int width = 0, height = 0;
    hr = face->get_Size(&width, &height);
    if (FAILED(hr)) return hr;
    void* rows = nullptr;
    hr = face->get_Bits(&rows);
    if (SUCCEEDED(hr)) return write_Rows(path, static_cast<Rows>(rows), width, height);
    ComPtr<IDisplayImage> display;
    // An object that cannot be drawn either reports the error of get_Bits, not that of this query.
    if (FAILED(image->QueryInterface(IID_IDisplayImage, reinterpret_cast<void**>(display.GetAddressOf()))))
        return hr;
    return write_Drawing(path, display.Get(), width, height);
}

HRESULT CImageFormatFilter::create_Reader(IImageReader** out) {
    return com::create_object<CTempFileReader, com::FailureAs<E_INVALIDARG>>(
        out, static_cast<IImportFilter*>(this));
}

HRESULT CImageFormatFilter::create_Writer(void** out) {
    return com::create_object<CTempFileWriter, com::FailureAs<E_INVALIDARG>>(
        reinterpret_cast<IImageWriter**>(out), static_cast<IExportFilter*>(this));
}

}  // namespace pixelon
