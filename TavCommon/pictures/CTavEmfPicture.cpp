/*
 * Serves one enhanced metafile handle, together with a cached copy of its header, as an OLE
 * picture. A handle comes in through SetMetaFile, either directly or from Load, and goes out
 * through Delete, which the destructor also calls. The type, size and drawing methods read these
 * two fields, so an empty picture reports an uninitialized type and size 0, and refuses to render.
 * Palette, device context selection and saving are not implemented.
 */
#include "TavCommon/pictures/CTavEmfPicture.h"

#include "TavCommon/CommonLog.h"
#include "TavCommon/pictures/PictureGeometry.h"
#include "platform/gdi/gdiplus.h"
#include "platform/win/error.h"

namespace {

constexpr const char* kFile = "TavEmfPicture";

// Enumeration callback for Render: replays one record into the target, using the handle table that
// GDI keeps for the whole run so that later records find the objects created by earlier ones.
int play_Record(HDC hdc, HANDLETABLE* table, const ENHMETARECORD* record, int handles, LPARAM) {
    PlayEnhMetaFileRecord(hdc, table, record, static_cast<UINT>(handles));
    // A nonzero result continues the enumeration, so a record that fails to play does not stop the
    // ones after it.
    return 1;
}

}  // namespace

CTavEmfPicture::~CTavEmfPicture() {
    Delete();
}

HRESULT CTavEmfPicture::get_Handle(OLE_HANDLE* handle) {
    if (!handle) return E_POINTER;
    *handle = reinterpret_cast<OLE_HANDLE>(metafile_);
    return S_OK;
}

HRESULT CTavEmfPicture::get_hPal(OLE_HANDLE*) {
    return E_NOTIMPL;
}

HRESULT CTavEmfPicture::get_Type(SHORT* type) {
    if (!type) return E_POINTER;
    *type = metafile_ ? PICTYPE_ENHMETAFILE : PICTYPE_UNINITIALIZED;
    return S_OK;
}

// Comes from the cached header, which Delete zeroes; without a metafile the answer is 0 with S_OK.
HRESULT CTavEmfPicture::get_Width(OLE_XSIZE_HIMETRIC* width) {
    if (!width) return E_POINTER;
    *width = header_.rclBounds.right - header_.rclBounds.left;
    return S_OK;
}

HRESULT CTavEmfPicture::get_Height(OLE_YSIZE_HIMETRIC* height) {
    if (!height) return E_POINTER;
    *height = header_.rclBounds.bottom - header_.rclBounds.top;
    return S_OK;
}

HRESULT CTavEmfPicture::Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                               OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                               const RECT*) {
    if (!metafile_) return E_FAIL;
    LONG width = 0, height = 0;
    get_Width(&width);
    get_Height(&height);
    // The full picture size goes in with the source rectangle, because the enumeration below
    // always plays the whole metafile: a target is needed for the entire picture, not for a part
    // of it.
    const RECT target = get_RenderRect(width, height, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc);
    GpGraphics* graphics = nullptr;
    if (GdipCreateFromHDC(hdc, &graphics) == Ok)
        GdipSetInterpolationMode(graphics, InterpolationModeHighQualityBicubic);
    // GDI scales the records to the target rectangle. The outcome of the playback does not reach
    // the caller; S_OK follows either way.
    EnumEnhMetaFile(hdc, metafile_, play_Record, nullptr, &target);
    if (graphics) GdipDeleteGraphics(graphics);
    return S_OK;
}

HRESULT CTavEmfPicture::set_hPal(OLE_HANDLE) {
    return E_NOTIMPL;
}

HRESULT CTavEmfPicture::get_CurDC(HDC*) {
    return E_NOTIMPL;
}

HRESULT CTavEmfPicture::SelectPicture(HDC, HDC*, OLE_HANDLE*) {
    return E_NOTIMPL;
}

HRESULT CTavEmfPicture::get_KeepOriginalFormat(BOOL*) {
    return E_NOTIMPL;
}

HRESULT CTavEmfPicture::put_KeepOriginalFormat(BOOL) {
    return E_NOTIMPL;
}

HRESULT CTavEmfPicture::PictureChanged() {
    return E_NOTIMPL;
}

HRESULT CTavEmfPicture::SaveAsFile(IStream*, BOOL, LONG*) {
    return E_NOTIMPL;
}

HRESULT CTavEmfPicture::get_Attributes(DWORD* attributes) {
    if (!attributes) return E_POINTER;
    *attributes = PICTURE_SCALABLE | PICTURE_TRANSPARENT;
    return S_OK;
}

HRESULT CTavEmfPicture::GetClassID(CLSID* clsid) {
    if (!clsid) return E_POINTER;
    *clsid = CLSID_TavEmfPicture;
    return S_OK;
}

// S_FALSE is the IPersistFile answer for "no changes since the last save".
HRESULT CTavEmfPicture::IsDirty() {
    return S_FALSE;
}

HRESULT CTavEmfPicture::Load(LPCOLESTR fileName, DWORD) {
    HENHMETAFILE metafile = fileName ? GetEnhMetaFileW(fileName) : nullptr;
    if (!metafile) {
        // Read straight after the failed call, before logging or another API call can replace the
        // thread's last error.
        const HRESULT error = win::last_ErrorResult();
        common::log_Failure(kFile, error);
        // A file too large to load is no missing file; callers must not look for it elsewhere.
        return error == HRESULT_FROM_WIN32(ERROR_FILE_TOO_LARGE) ? error : STG_E_FILENOTFOUND;
    }
    // The handle was opened here, so the picture becomes its owner and deletes it later.
    return SetMetaFile(metafile, true) ? S_OK : E_FAIL;
}

HRESULT CTavEmfPicture::Save(LPCOLESTR, BOOL) {
    return E_NOTIMPL;
}

HRESULT CTavEmfPicture::SaveCompleted(LPCOLESTR) {
    return E_NOTIMPL;
}

HRESULT CTavEmfPicture::GetCurFile(LPOLESTR*) {
    return E_NOTIMPL;
}

// Ownership passes at the call, even when it fails: an owned handle whose header cannot be read is
// deleted here, and the caller must not use or delete it after that.
bool CTavEmfPicture::SetMetaFile(HENHMETAFILE metafile, bool owned) {
    // Must come before the fields are overwritten, as Delete decides by the old handle and the old
    // owned flag.
    Delete();
    metafile_ = metafile;
    owned_ = owned;
    if (!metafile) {
        const auto& logger = common::get_Logger();
        if (logger && logger->isErrorEnabled()) logger->error("Metafile handle is NULL");
        return false;
    }
    if (!GetEnhMetaFileHeader(metafile, sizeof header_, &header_)) {
        common::log_Failure(kFile, win::last_ErrorResult());
        // Brings handle and header back to the empty state together, so that no method sees a
        // handle without its header.
        Delete();
        return false;
    }
    return true;
}

void CTavEmfPicture::Delete() {
    if (!metafile_) return;
    // A borrowed handle is merely forgotten. If deleting an owned one fails, that is logged and
    // the picture still becomes empty.
    if (owned_ && !DeleteEnhMetaFile(metafile_)) common::log_Failed(kFile);
    metafile_ = nullptr;
    header_ = ENHMETAHEADER{};
}
