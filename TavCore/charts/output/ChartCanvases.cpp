#include "TavCore/charts/output/ChartCanvases.h"

#include <new>

#include "TavCore/charts/output/CTile.h"
#include "TavCore/ghostscript/CPsStreamCanvas.h"
#include "TavCore/postscript/CPsDocCanvas.h"

namespace TavGraph {

namespace {

struct TileHolder {
    com::ComPtr<CTile> tile;
};

// Keeps the tile object, whose printer settings the surface reads up to its end, longer than the surface.
template <class Surface>
class CTiledSurface final : private TileHolder, public Surface {
public:
    template <class... Args>
    explicit CTiledSurface(CTile* held, Args... args) : TileHolder{held}, Surface(args...) {}
};

template <class Surface, class... Args>
HRESULT hand_Out(ICanvas** out, CTile* tile, Args... args) {
    *out = new (std::nothrow) CTiledSurface<Surface>(tile, args...);
    if (!*out) return E_OUTOFMEMORY;
    (*out)->AddRef();
    return S_OK;
}

}  // namespace

HRESULT create_PsCanvas(LONG type, const char16_t* path, IUnknown* tileObject, ICanvas** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (type != kPsDocument && type != kPsPdf && type != kPsPrint) return E_FAIL;
    com::ComPtr<ITilePrint> face;
    if (!tileObject || FAILED(tileObject->QueryInterface(IID_PPV_ARGS(&face))) || !face) return E_INVALIDARG;
    // The chart's tile objects are the only ones there are.
    CTile* tile = static_cast<CTile*>(face.Get());
    CPageSettings* settings = &tile->printer();
    switch (type) {
        case kPsDocument:
            return hand_Out<CPsDocCanvas>(out, tile, path, settings, static_cast<IProgressSrc*>(nullptr));
        case kPsPdf:
            return hand_Out<CPdfCanvas>(out, tile, path, settings, static_cast<IProgressSrc*>(nullptr));
        default:
            return hand_Out<CPsStreamCanvas>(out, tile, settings, static_cast<IProgressSrc*>(nullptr),
                                             static_cast<HDC>(nullptr));
    }
}

}  // namespace TavGraph
