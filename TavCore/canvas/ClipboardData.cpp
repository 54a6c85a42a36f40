/*
 * Wraps a finished metafile in a COM data object that answers for the one format matching its
 * kind. GetData lets QueryGetData decide first and then duplicates the held metafile, so the
 * original stays with the object until its destructor gives it up.
 */
#include "TavCore/canvas/ClipboardData.h"

#include "TavCore/canvas/CMetaCanvas.h"
#include "platform/com/ComObject.h"
#include "platform/com/DataSource.h"
#include "platform/com/dataobject.h"
#include "platform/com/memory.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/wmf.h"

namespace TavGraph {

namespace {

// The data object's answer for a format it does not give (DV_E_FORMATETC).
constexpr HRESULT kFormatMissing = static_cast<HRESULT>(0x80040064);

class CMetafileData final : public com::DataSource<> {
public:
    CMetafileData(int kind, void* handle) : kind_(kind), handle_(handle) {}
    ~CMetafileData() override { free_MetafileHandle(kind_, handle_); }

    HRESULT GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!format || !medium) return E_POINTER;
        *medium = STGMEDIUM{};
        if (QueryGetData(format) != S_OK) return kFormatMissing;
        if (kind_ == kEnhancedMetafile) {
            medium->tymed = TYMED_ENHMF;
            medium->hEnhMetaFile = CopyEnhMetaFileW(static_cast<HENHMETAFILE>(handle_), nullptr);
            return medium->hEnhMetaFile ? S_OK : E_OUTOFMEMORY;
        }
        const auto* held = static_cast<const METAFILEPICT*>(handle_);
        auto* picture = static_cast<METAFILEPICT*>(CoTaskMemAlloc(sizeof(METAFILEPICT)));
        if (!picture) return E_OUTOFMEMORY;
        *picture = *held;
        // The struct copy above still carries the object's own hMF; without this replacement the
        // receiver would free a metafile the object still holds.
        picture->hMF = CopyMetaFileW(held->hMF, nullptr);
        if (!picture->hMF) {
            // The medium is still zeroed here, so the caller has nothing to release.
            CoTaskMemFree(picture);
            return E_OUTOFMEMORY;
        }
        medium->tymed = TYMED_MFPICT;
        medium->hMetaFilePict = picture;
        return S_OK;
    }
    HRESULT QueryGetData(FORMATETC* format) override {
        if (!format) return E_POINTER;
        const CLIPFORMAT wanted = kind_ == kEnhancedMetafile ? CF_ENHMETAFILE : CF_METAFILEPICT;
        const DWORD tymed = kind_ == kEnhancedMetafile ? TYMED_ENHMF : TYMED_MFPICT;
        // tymed is a bit mask: a caller may accept several media, and one matching bit is enough.
        return format->cfFormat == wanted && (format->tymed & tymed) ? S_OK : kFormatMissing;
    }

private:
    int kind_;
    void* handle_;
};

}  // namespace

HRESULT new_MetafileData(int kind, void* handle, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!handle) return E_INVALIDARG;
    // From here the object owns the handle, and Detach passes its reference to the caller instead
    // of dropping it.
    auto data = com::make_object<CMetafileData>(kind, handle);
    *out = static_cast<IDataObject*>(data.Detach());
    return S_OK;
}

}  // namespace TavGraph
