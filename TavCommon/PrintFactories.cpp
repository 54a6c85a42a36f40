#include "TavCommon/PrintFactories.h"

#include <new>
#include <utility>

#include "TavCommon/CTavPrintTiles.h"
#include "TavCommon/CTavPrinter.h"
#include "TavCommon/CTavTiledPicture.h"
#include "TavCommon/CTavTiledPrintable.h"

namespace {

// A new object of T handed out as its face I with one reference; a construction failure other than a
// missing argument is returned when `passFailure`.
template <class T, class I, class... Args>
HRESULT make_Object(I** out, bool passFailure, Args&&... args) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    try {
        auto object = com::make_object<T>(std::forward<Args>(args)...);
        *out = static_cast<I*>(object.Detach());
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_INVALIDARG;
    } catch (HRESULT hr) {
        return passFailure ? hr : E_INVALIDARG;
    }
}

}  // namespace

HRESULT CreatePrinter(IPrintDevice** out) {
    return make_Object<CTavPrinter>(out, false);
}

HRESULT CreateTiledPicture(ITiledPicture** out, IResettablePicture* content) {
    return make_Object<CTavTiledPicture>(out, false, content);
}

HRESULT CreateTiledPrint(IPictureTransform** out, ITiledPicture* tiles) {
    return make_Object<CTavPrintTiles>(out, true, tiles);
}

HRESULT CreateTiledPrintable(IPrint** out, ITiledPicture* tiles) {
    return make_Object<CTavTiledPrintable>(out, false, tiles);
}
