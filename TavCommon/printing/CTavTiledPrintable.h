// A tiled picture as an OLE printable: Print makes a printer context from the target device it is given and
// prints every tile so that the tile's paper fills the printer's physical page.
#pragma once

#include "TavCommon/printing/ITiledPicture.h"
#include "platform/com/ComObject.h"
#include "platform/com/picture.h"
#include "platform/win/export.h"
#include "streams/stringable.h"

class TAV_EXPORT CTavTiledPrintable : public com::ComObject<IStringable, IPrint> {
public:
    // Over the tiled picture. Throws a failing HRESULT.
    explicit CTavTiledPrintable(ITiledPicture* tiles);
    ~CTavTiledPrintable() override;

    // IStringable: the sheet's title.
    HRESULT get_String(const char16_t** text) override;

    // Nothing is stored or told.
    HRESULT SetInitialPageNum(LONG firstPage) override;
    HRESULT GetPageInfo(LONG* firstPage, LONG* pages) override;
    // One document, a page for every tile; with PRINTFLAG_PRINTTOFILE the target's port names the file. The
    // page set, options, callback and page numbers are not used. E_UNEXPECTED when the printer context or the
    // document cannot be made or ended; else the failure of the first tile that could not be printed.
    HRESULT Print(DWORD flags, DVTARGETDEVICE** targetDevice, PAGESET** pageSet, STGMEDIUM* options,
                  IContinueCallback* callback, LONG firstPage, LONG* pagesPrinted, LONG* lastPage) override;

private:
    HRESULT PrintTile(HDC hdc, IPictureTransform* tile);

    ComPtr<ITiledPicture> tiles_;
    ComPtr<IStringable> title_;
};
