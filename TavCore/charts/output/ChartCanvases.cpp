#include "TavCore/charts/output/ChartCanvases.h"

#include <new>

#include "TavCore/charts/output/CTile.h"
#include "TavCore/ghostscript/CPsStreamCanvas.h"
#include "TavCore/postscript/CPsDocCanvas.h"
#include "platform/com/IProgressSrc.h"
#include "platform/invariant.h"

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
    CTile* tile = tav::down_cast<CTile*>(face.Get());
    CPageSettings* settings = &tile->printer();
    // The chart's tree shows the surfaces' progress; the tile object holds it as long as the surface.
    com::ComPtr<IUnknown> tree;
    com::ComPtr<IProgressSrc> source;
    if (SUCCEEDED(tile->get_Tree(&tree)) && tree) tree->QueryInterface(IID_PPV_ARGS(&source));
    IProgressSrc* progress = source.Get();
    switch (type) {
        case kPsDocument:
            return hand_Out<CPsDocCanvas>(out, tile, path, settings, progress);
        case kPsPdf:
            return hand_Out<CPdfCanvas>(out, tile, path, settings, progress);
        default:
            return hand_Out<CPsStreamCanvas>(out, tile, settings, progress, static_cast<HDC>(nullptr));
    }
}

}  // namespace TavGraph
