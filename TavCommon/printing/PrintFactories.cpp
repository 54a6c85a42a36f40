/*
 * Builds the printing objects behind exported functions, so callers hold only interfaces and do
 * not need the concrete classes. Each function names the class to make and a failure policy for
 * com::create_object, which receives the out pointer and the constructor arguments.
 */
#include "TavCommon/printing/PrintFactories.h"

#include "TavCommon/printing/CTavPrintTiles.h"
#include "TavCommon/printing/CTavPrinter.h"
#include "TavCommon/printing/CTavTiledPicture.h"
#include "TavCommon/printing/CTavTiledPrintable.h"

namespace {

// Every failure is E_INVALIDARG, but for the tiled print, which hands on what its constructor throws.
using InvalidArgument = com::FailureAs<E_INVALIDARG>;
using ConstructionFailure = com::ReportFailure<E_INVALIDARG, E_INVALIDARG>;

}  // namespace

HRESULT CreatePrinter(IPrintDevice** out) {
    return com::create_object<CTavPrinter, InvalidArgument>(out);
}

HRESULT CreateTiledPicture(ITiledPicture** out, IResettablePicture* content) {
    return com::create_object<CTavTiledPicture, InvalidArgument>(out, content);
}

// Uses the other policy because this constructor's own error code has to reach the caller.
HRESULT CreateTiledPrint(IPictureTransform** out, ITiledPicture* tiles) {
    return com::create_object<CTavPrintTiles, ConstructionFailure>(out, tiles);
}

HRESULT CreateTiledPrintable(IPrint** out, ITiledPicture* tiles) {
    return com::create_object<CTavTiledPrintable, InvalidArgument>(out, tiles);
}
