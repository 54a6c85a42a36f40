/*
 * Keeps one enhanced metafile handle, which the picture owns and deletes. Whatever the
 * constructors accept goes through take, which replaces the handle, its bounds and the derived
 * data together; Windows metafiles are first converted by enhanced_Of. Drawing plays the handle
 * into a rectangle and saving copies it to a file. A source that cannot be used leaves the handle
 * null, which is_Valid reports.
 */
#include "Pixelon/formats/metafiles/CMetafilePicture.h"

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "Pixelon/base/GeneralRef.h"
#include "Pixelon/formats/metafiles/MetafileBytes.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/wmf.h"

namespace pixelon {

HENHMETAFILE enhanced_Of(HMETAFILE metafile, const METAFILEPICT* picture) {
    // Called without a buffer, GetMetaFileBitsEx gives the size needed; 0 covers a null metafile
    // and one that cannot be read.
    const UINT size = metafile ? GetMetaFileBitsEx(metafile, 0, nullptr) : 0;
    if (!size) return nullptr;
    std::vector<BYTE> bits(size);
    if (GetMetaFileBitsEx(metafile, size, bits.data()) != size) return nullptr;
    // The new metafile is built from copied bits, so it does not depend on the old handle, which
    // the caller may then delete.
    return SetWinMetaFileBits(size, bits.data(), nullptr, picture);
}

bool CMetafilePicture::can_Take(HENHMETAFILE metafile) {
    ENHMETAHEADER header{};
    // Older metafiles have a shorter header; the bounds lie in its first part.
    return metafile && GetEnhMetaFileHeader(metafile, HEADER_BYTES, &header) >= ENHMETAHEADER_MIN_SIZE;
}

CMetafilePicture::CMetafilePicture(const char16_t* name, HGDIOBJ metafile) : CImagePicture(name) {
    // The handle's type is not known from its declaration, so GDI is asked. A handle of another
    // kind is neither taken nor deleted and stays with the caller.
    switch (metafile ? GetObjectType(metafile) : 0) {
        case OBJ_ENHMETAFILE:
            take(reinterpret_cast<HENHMETAFILE>(metafile));
            break;
        case OBJ_METAFILE:
            take_WinMetafile(metafile);
            break;
        default:
            break;
    }
}

CMetafilePicture::CMetafilePicture(const char16_t* name, HENHMETAFILE metafile) : CImagePicture(name) {
    take(metafile);
}

CMetafilePicture::CMetafilePicture(const char16_t* path) : CImagePicture(path) {
    read_File(path);
}

CMetafilePicture::~CMetafilePicture() {
    if (metafile_) DeleteEnhMetaFile(metafile_);
}

void CMetafilePicture::take(HENHMETAFILE metafile) {
    // The old handle is deleted before the new one is looked at, so the handle already held must
    // not be passed in.
    if (metafile_) DeleteEnhMetaFile(std::exchange(metafile_, nullptr));
    bounds_ = {};
    clear_Derived();
    if (!metafile) return;
    if (!can_Take(metafile)) {
        DeleteEnhMetaFile(metafile);
        return;
    }
    ENHMETAHEADER header{};
    GetEnhMetaFileHeader(metafile, HEADER_BYTES, &header);
    metafile_ = metafile;
    bounds_ = header.rclBounds;
}

void CMetafilePicture::take_WinMetafile(HGDIOBJ metafile) {
    HMETAFILE wmf = reinterpret_cast<HMETAFILE>(metafile);
    // The conversion comes before the deletion because it reads the old handle's records. If it
    // fails, take gets null and empties the picture, and the Windows metafile is deleted all the
    // same.
    take(enhanced_Of(wmf, nullptr));
    DeleteMetaFile(wmf);
}

void CMetafilePicture::read_File(const char16_t* path) {
    if (!path) return;
    // Read once, within the file ceiling, then tried as each kind of metafile.
    const std::vector<BYTE> bytes = read_Bytes(path);
    if (bytes.empty()) return;
    const UINT size = UINT(std::min<size_t>(bytes.size(), UINT_MAX));
    // The first kind that GDI accepts decides. The placeable form comes last, as its header has to
    // be cut off before GDI can read the records.
    if (HENHMETAFILE emf = SetEnhMetaFileBits(size, bytes.data())) return take(emf);
    if (HMETAFILE wmf = SetMetaFileBitsEx(size, bytes.data()))
        return take_WinMetafile(reinterpret_cast<HGDIOBJ>(wmf));
    // This also ensures at least 22 bytes, so the subtraction below cannot wrap: a file of 1022
    // bytes leaves 1000 for the records.
    if (!has_PlaceableHeader(bytes)) return;
    const BYTE* records = bytes.data() + PLACEABLE_HEADER_SIZE;
    if (HMETAFILE wmf = SetMetaFileBitsEx(size - UINT(PLACEABLE_HEADER_SIZE), records))
        take_WinMetafile(reinterpret_cast<HGDIOBJ>(wmf));
}

HRESULT CMetafilePicture::get_Size(int* width, int* height) {
    // Bounds from 10 to 110 give a width of 100. An empty picture succeeds with 0 by 0, since its
    // bounds are zero.
    if (!width || !height) return E_INVALIDARG;
    *width = bounds_.right - bounds_.left;
    *height = bounds_.bottom - bounds_.top;
    return S_OK;
}

HRESULT CMetafilePicture::load_File(const char16_t*) {
    return E_NOTIMPL;
}

HRESULT CMetafilePicture::save_File(const char16_t* path) {
    if (!path || !metafile_) return E_INVALIDARG;
    // The call writes the file and returns a handle to the copy. Deleting that handle frees it but
    // leaves the file on disk.
    HENHMETAFILE copy = CopyEnhMetaFileW(metafile_, path);
    if (!copy) return E_FAIL;
    DeleteEnhMetaFile(copy);
    set_Name(path);
    return S_OK;
}

HRESULT CMetafilePicture::draw(HDC dc, const RECT* bounds) {
    if (!is_Valid() || !bounds) return E_FAIL;
    return PlayEnhMetaFile(dc, metafile_, bounds) ? S_OK : E_FAIL;
}

// Playback already stretches the metafile to the rectangle, so scaled drawing needs no route of
// its own.
HRESULT CMetafilePicture::draw_Scaled(HDC dc, const RECT* bounds) {
    return draw(dc, bounds);
}

// The handle stays the picture's own, so the caller must not delete it; it is null while the
// picture is empty.
HRESULT CMetafilePicture::get_Handle(OLE_HANDLE* handle) {
    if (!handle) return E_POINTER;
    *handle = reinterpret_cast<OLE_HANDLE>(metafile_);
    return S_OK;
}

HRESULT CMetafilePicture::get_Type(SHORT* type) {
    if (!type) return E_POINTER;
    *type = PICTYPE_ENHMETAFILE;
    return S_OK;
}

HRESULT CMetafilePicture::get_Attributes(DWORD* attributes) {
    if (!attributes) return E_POINTER;
    *attributes = PICTURE_SCALABLE | PICTURE_TRANSPARENT;
    return S_OK;
}

bool CMetafilePicture::is_Valid() {
    return metafile_ != nullptr;
}

HRESULT CMetafilePicture::save_As() {
    GeneralRef general;
    if (!general) return E_FAIL;
    const char16_t* chosen =
        general->get_FileName(false, u"Enhanced Metafile (*.emf)|*.emf||", nullptr, nullptr);
    // Without a chosen name nothing is written and the picture keeps its name.
    if (!chosen || !*chosen) return E_FAIL;
    const std::u16string path = chosen;
    return save_File(path.c_str());
}

}  // namespace pixelon
