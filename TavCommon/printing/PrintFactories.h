// The exported factories of the printer, the tiled picture and the print jobs over its tiles. Each returns
// S_OK with one reference on the new object, or a null out pointer and E_INVALIDARG when the object cannot
// be made.
#pragma once

#include "TavCommon/printing/IPrintDevice.h"
#include "TavCommon/printing/ITiledPicture.h"
#include "platform/com/picture.h"
#include "platform/win/export.h"

extern "C" {

// A printer without a device yet; the first operation that needs one takes the default printer (the PDF
// file device when the system has none).
TAV_EXPORT HRESULT CreatePrinter(IPrintDevice** out);
// The content (an empty picture when null) laid out on a sheet of printer pages.
TAV_EXPORT HRESULT CreateTiledPicture(ITiledPicture** out, IResettablePicture* content);
// A picture whose Render prints every tile of the tiled picture on a page of its own. The failure of asking
// the tiled picture for its picture or layout is returned as it is.
TAV_EXPORT HRESULT CreateTiledPrint(IPictureTransform** out, ITiledPicture* tiles);
// The tiled picture as an OLE printable.
TAV_EXPORT HRESULT CreateTiledPrintable(IPrint** out, ITiledPicture* tiles);
}
