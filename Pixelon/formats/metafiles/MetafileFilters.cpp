/*
 * Loads metafiles as CMetafilePicture objects and saves objects as enhanced or Windows metafiles.
 * Saving first tries the object's IPicture handle, whose records can be copied or converted
 * directly. When that gives nothing usable, the object is drawn through IDisplayImage into a
 * metafile context opened on the target path, and record_Drawing closes that context. The handle
 * helpers return 0 or an error rather than stopping the save, which is what lets it move on to
 * drawing.
 */
#include "Pixelon/formats/metafiles/MetafileFilters.h"

#include <new>
#include <optional>
#include <vector>

#include "Pixelon/filters/temp/TempFileWriter.h"
#include "Pixelon/formats/metafiles/CMetafilePicture.h"
#include "Pixelon/formats/metafiles/MetafileBytes.h"
#include "Pixelon/pixels/IImage.h"
#include "platform/com/picture.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/wmf.h"

namespace pixelon {

namespace {

constexpr GUID EMF_FORMAT = com::make_guid("B96B3CAC-0728-11D3-9D7B-0000F81EF32E");

// Null when the object does not offer the face; otherwise the returned pointer holds its own
// reference.
template <class Face>
ComPtr<Face> query(IUnknown* object) {
    ComPtr<Face> face;
    if (FAILED(object->QueryInterface(com::iid_of<Face>, reinterpret_cast<void**>(face.GetAddressOf()))))
        return nullptr;
    return face;
}

// The picture's handle when it is of the given picture type.
OLE_HANDLE handle_Of(IPicture* picture, SHORT type) {
    SHORT actual = PICTYPE_NONE;
    OLE_HANDLE handle = 0;
    // The type is compared before the handle is fetched, because callers cast the bare number to a
    // handle of that kind. 0 stands for a failed call, another type or an empty picture.
    if (FAILED(picture->get_Type(&actual)) || actual != type || FAILED(picture->get_Handle(&handle)))
        return 0;
    return handle;
}

// Records one drawing of the object at its size into a metafile context that `close` ends.
template <class Close>
HRESULT record_Drawing(IUnknown* image, HDC dc, Close close) {
    ComPtr<IDisplayImage> display = query<IDisplayImage>(image);
    if (!display) {
        // The caller has already opened the context, so it must be closed on this way out too, or
        // it would stay open.
        if (dc) close(dc);
        return E_NOINTERFACE;
    }
    if (!dc) return E_FAIL;
    int width = 0, height = 0;
    HRESULT hr = display->get_Size(&width, &height);
    if (SUCCEEDED(hr)) {
        const RECT bounds{0, 0, width, height};
        hr = display->draw(dc, &bounds);
    }
    // close runs even when the drawing failed. Its own failure outweighs hr, since there is then
    // no finished metafile.
    return close(dc) ? hr : E_FAIL;
}

// Writes the bits with the placeable header in front when asked; E_FAIL when the file cannot be written.
HRESULT write_WinMetafile(const char16_t* path, const std::vector<BYTE>& bits,
                          std::optional<PlaceableHeader> header) {
    return write_Bytes(path, header ? &*header : nullptr, bits) ? S_OK : E_FAIL;
}

HRESULT write_FromEnhanced(const char16_t* path, HENHMETAFILE emf, bool placeable) {
    if (!path || GetObjectType(reinterpret_cast<HGDIOBJ>(emf)) != OBJ_ENHMETAFILE) return E_INVALIDARG;
    ENHMETAHEADER header{};
    if (GetEnhMetaFileHeader(emf, HEADER_BYTES, &header) < ENHMETAHEADER_MIN_SIZE) return E_INVALIDARG;
    HDC screen = GetDC(nullptr);
    // The first call gives the size and the second the bits. Both must use the same mapping mode
    // and reference context for the sizes to agree, so the screen is released only after the
    // second.
    const UINT size = GetWinMetaFileBits(emf, 0, nullptr, MM_ANISOTROPIC, screen);
    std::vector<BYTE> bits(size);
    const bool fetched = size && GetWinMetaFileBits(emf, size, bits.data(), MM_ANISOTROPIC, screen) == size;
    ReleaseDC(nullptr, screen);
    if (!fetched) return E_FAIL;
    std::optional<PlaceableHeader> placeableHeader;
    // The header's size comes from the bounds rectangle: left 10 and right 210 give a width of
    // 200.
    if (placeable)
        placeableHeader = make_PlaceableHeader(header.rclBounds.right - header.rclBounds.left,
                                               header.rclBounds.bottom - header.rclBounds.top);
    return write_WinMetafile(path, bits, placeableHeader);
}

HRESULT write_FromWindows(const char16_t* path, HMETAFILE wmf, int width, int height, bool placeable) {
    // A Windows metafile's records do not state a picture size for the header, so the caller
    // supplies it. A zero side is refused even when no placeable header is wanted.
    if (!path || width == 0 || height == 0 || GetObjectType(reinterpret_cast<HGDIOBJ>(wmf)) != OBJ_METAFILE)
        return E_INVALIDARG;
    const UINT size = GetMetaFileBitsEx(wmf, 0, nullptr);
    std::vector<BYTE> bits(size);
    if (!size || GetMetaFileBitsEx(wmf, size, bits.data()) != size) return E_FAIL;
    std::optional<PlaceableHeader> header;
    if (placeable) header = make_PlaceableHeader(width, height);
    return write_WinMetafile(path, bits, header);
}

}  // namespace

CEmfFilter::CEmfFilter() : CEmfFilter(u"emf wmf", u"Enhanced Windows Metafile") {}

CEmfFilter::CEmfFilter(const char16_t* extensionText, const char16_t* name)
    : CImageFormatFilter(extensionText, name, &EMF_FORMAT) {}

HRESULT CEmfFilter::load_File(IUnknown** out, const char16_t* path) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // The constructor reads the file. One that is no metafile still gives S_OK, with an empty
    // picture.
    auto* picture = new (std::nothrow) CMetafilePicture(path);
    if (!picture) return E_INVALIDARG;
    *out = static_cast<IImage*>(picture);
    picture->AddRef();
    return S_OK;
}

HRESULT CEmfFilter::save_File(const char16_t* path, IUnknown* image) {
    if (!path || !image) return E_INVALIDARG;
    if (ComPtr<IPicture> picture = query<IPicture>(image)) {
        auto emf = reinterpret_cast<HENHMETAFILE>(handle_Of(picture.Get(), PICTYPE_ENHMETAFILE));
        // An enhanced metafile is copied with its records intact; a picture without one goes on to
        // be drawn below.
        if (emf && GetObjectType(reinterpret_cast<HGDIOBJ>(emf)) == OBJ_ENHMETAFILE) {
            HENHMETAFILE copy = CopyEnhMetaFileW(emf, path);
            if (!copy) return E_FAIL;
            DeleteEnhMetaFile(copy);
            return S_OK;
        }
    }
    HDC screen = GetDC(nullptr);
    // Opening the context already creates the file, so this is done only for an object that can
    // draw. For others record_Drawing gets a null context and answers E_NOINTERFACE.
    HDC dc = query<IDisplayImage>(image) ? CreateEnhMetaFileW(screen, path, nullptr, nullptr) : nullptr;
    ReleaseDC(nullptr, screen);
    return record_Drawing(image, dc, [](HDC recording) {
        // Closing completes the file; deleting the handle afterwards frees it and leaves the file
        // in place.
        HENHMETAFILE done = CloseEnhMetaFile(recording);
        return done && DeleteEnhMetaFile(done);
    });
}

HRESULT CEmfFilter::create_Writer(void** out) {
    return com::create_object<CTempFileWriter, com::FailureAs<E_INVALIDARG>>(
        reinterpret_cast<IImageWriter**>(out), static_cast<IExportFilter*>(this), true);
}

CWmfFilter::CWmfFilter(bool placeable) : CEmfFilter(u"wmf", u"Windows Metafile"), placeable_(placeable) {}

HRESULT CWmfFilter::save_File(const char16_t* path, IUnknown* image) {
    if (!path || !image) return E_INVALIDARG;
    if (ComPtr<IPicture> picture = query<IPicture>(image)) {
        // Starts as a failure, so a picture with neither kind of metafile handle falls through to
        // drawing.
        HRESULT hr = E_FAIL;
        if (OLE_HANDLE emf = handle_Of(picture.Get(), PICTYPE_ENHMETAFILE)) {
            hr = write_FromEnhanced(path, reinterpret_cast<HENHMETAFILE>(emf), placeable_);
        } else if (ComPtr<IImage> face = query<IImage>(image)) {
            // If get_Size fails and leaves the zeros, write_FromWindows refuses them and the save
            // falls back to drawing.
            int width = 0, height = 0;
            face->get_Size(&width, &height);
            if (OLE_HANDLE wmf = handle_Of(picture.Get(), PICTYPE_METAFILE))
                hr = write_FromWindows(path, reinterpret_cast<HMETAFILE>(wmf), width, height, placeable_);
        }
        // A failure up to here is not final: the object is next drawn into a new Windows metafile
        // at the same path.
        if (SUCCEEDED(hr)) return hr;
    }
    HDC dc = query<IDisplayImage>(image) ? CreateMetaFileW(path) : nullptr;
    return record_Drawing(image, dc, [](HDC recording) {
        HMETAFILE done = CloseMetaFile(recording);
        return done && DeleteMetaFile(done);
    });
}

// The wmf choice builds its filter with placeable set, so metafiles saved from a picture's handle
// get the placeable header.
HRESULT create_EmfFilter(bool wmf, IImageFilter** out) {
    if (wmf) return com::create_object<CWmfFilter, com::FailureAs<E_INVALIDARG>>(out, true);
    return com::create_object<CEmfFilter, com::FailureAs<E_INVALIDARG>>(out);
}

}  // namespace pixelon
