/*
 * Wraps one installed import filter as a format filter that yields metafile pictures. load_File
 * has the entry render the file into a picture record against the screen context, then gives the
 * record's metafile to a new CMetafilePicture, which takes it over. Entry, registry and owner are
 * plain pointers that this class does not own; the owner is referenced only between on_Shared and
 * on_Unshared.
 */
#include "Pixelon/formats/graphicsimport/GraphicsImportFilter.h"

#include <string>

#include "Pixelon/base/PixelonLog.h"
#include "Pixelon/formats/metafiles/CMetafilePicture.h"
#include "platform/gdi/gdi.h"

namespace pixelon {

namespace {

constexpr GUID GRAPHICS_IMPORT_FILTER_CLASS = com::make_guid("DE24900A-0701-4AE8-A831-B618FB7CE0EC");

// The entry's extensions, blank-separated, in their case-insensitive order.
std::u16string extension_Text(const COutsideFilter* entry) {
    std::u16string text;
    if (!entry) return text;
    // The blank goes only between extensions, so bmp and wmf give "bmp wmf".
    for (const std::u16string& extension : entry->get_Extensions())
        text += (text.empty() ? u"" : u" ") + extension;
    return text;
}

// The screen context the installed filter renders against.
class ScreenContext {
public:
    ScreenContext() : dc_(GetDC(nullptr)) {}
    ~ScreenContext() {
        if (dc_) ReleaseDC(nullptr, dc_);
    }
    ScreenContext(const ScreenContext&) = delete;
    ScreenContext& operator=(const ScreenContext&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

}  // namespace

// A null entry is allowed and gives empty texts for name and extensions; load_File then answers
// E_POINTER.
CGraphicsImportFilter::CGraphicsImportFilter(COutsideFilter* entry, COutsideFilterRegistry* registry,
                                             IUnknown* owner)
    : SharedHold(extension_Text(entry).c_str(), entry ? entry->get_Name().c_str() : u"",
                 &GRAPHICS_IMPORT_FILTER_CLASS),
      entry_(entry),
      registry_(registry),
      owner_(owner) {}

// The owner's list holds this filter, so a reference back for the filter's whole life would form a
// cycle that keeps both alive. It is taken only while someone else holds the filter too.
void CGraphicsImportFilter::on_Shared() {
    if (owner_) owner_->AddRef();
}

void CGraphicsImportFilter::on_Unshared() {
    if (owner_) owner_->Release();
}

HRESULT CGraphicsImportFilter::load_File(IUnknown** out, const char16_t* path) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!entry_) return E_POINTER;
    PictureRecordPtr record = new_PictureRecord();
    if (!record) return E_POINTER;
    ScreenContext screen;
    // A null path skips the import and ends in the same logged failure as a refused file.
    if (path && entry_->import(path, record.get(), screen.get(), nullptr)) {
        // The Detach below passes the reference held here on to the caller.
        ComPtr<CMetafilePicture> picture = com::make_object<CMetafilePicture>(path, record->metafile);
        // The picture has converted and deleted the Windows metafile.
        record->metafile = nullptr;
        *out = static_cast<IImage*>(picture.Detach());
        return S_OK;
    }
    log_Error("ImgAldus", "Rendering of " + narrow(path ? path : u"") + " failed.");
    return E_FAIL;
}

HRESULT CGraphicsImportFilter::save_File(const char16_t*, IUnknown*) {
    return E_NOTIMPL;
}

HRESULT create_GraphicsImportFilter(COutsideFilter& entry, IImageFilter** out, IUnknown* owner,
                                    COutsideFilterRegistry* registry) {
    return com::create_object<CGraphicsImportFilter, com::FailureAs<E_INVALIDARG>>(out, &entry, registry,
                                                                                   owner);
}

}  // namespace pixelon
