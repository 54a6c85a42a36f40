/*
 * Prints a tiled picture as one document with a page per tile. Print makes a printer context from
 * the target device, opens the document and lets walk_Tiles hand the tiles to PrintTile, which
 * draws each between StartPage and EndPage. A failed tile does not stop the ones after it.
 */
#include "TavCommon/printing/CTavTiledPrintable.h"

#include <memory>
#include <optional>
#include <type_traits>

#include "TavCommon/CommonLog.h"
#include "TavCommon/printing/CTavTileList.h"
#include "TavCommon/printing/TargetDevice.h"
#include "platform/gdi/print.h"
#include "platform/win/error.h"

namespace {

// "<context> <message> <text of the last error>" at error level.
void log_SystemFailure(const char* message, int line) {
    // To be called right after the failed call, before another one replaces the last error read
    // here.
    const auto& logger = common::get_Logger();
    if (logger && logger->isErrorEnabled())
        logger->error(CLogContext("CTavTiledPrintable::Print", "TavTiledPrintable", line).get_Text() + " " +
                      message + " " + CLogLastError().get_Text());
}

struct CDeleteDC {
    void operator()(HDC hdc) const { DeleteDC(hdc); }
};

}  // namespace

CTavTiledPrintable::CTavTiledPrintable(ITiledPicture* tiles) : tiles_(tiles) {
    if (!tiles) throw E_INVALIDARG;
    // A picture without IStringable leaves title_ null; get_String then fails and Print gives the
    // document no title.
    tiles->QueryInterface(IID_PPV_ARGS(&title_));
}

CTavTiledPrintable::~CTavTiledPrintable() = default;

HRESULT CTavTiledPrintable::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    if (!title_) return E_NOINTERFACE;
    return title_->get_String(text);
}

HRESULT CTavTiledPrintable::SetInitialPageNum(LONG) {
    return S_OK;
}

HRESULT CTavTiledPrintable::GetPageInfo(LONG*, LONG*) {
    return S_OK;
}

HRESULT CTavTiledPrintable::Print(DWORD flags, DVTARGETDEVICE** targetDevice, PAGESET** pageSet, STGMEDIUM*,
                                  IContinueCallback*, LONG, LONG* pagesPrinted, LONG*) {
    if (!pagesPrinted || !targetDevice || !pageSet) return E_POINTER;
    if (!*targetDevice) return E_INVALIDARG;
    *pagesPrinted = 0;

    DeviceNames names;
    std::optional<DeviceMode> mode;
    HDC created = nullptr;
    // With an unreadable target device no system call need have failed, so the last error is set
    // by hand to give the log a reason.
    if (read_TargetDevice(**targetDevice, names, mode))
        created = CreateDCW(names.driver.c_str(), names.device.c_str(), names.port.c_str(),
                            mode ? &*mode : nullptr);
    else
        SetLastError(ERROR_INVALID_PARAMETER);
    if (!created) {
        log_SystemFailure("Unable to create a printer DC.", __LINE__);
        return E_UNEXPECTED;
    }
    std::unique_ptr<std::remove_pointer_t<HDC>, CDeleteDC> hdc(created);

    const char16_t* title = nullptr;
    if (FAILED(get_String(&title))) title = nullptr;
    const DOCINFOW info{sizeof(DOCINFOW), title, flags & PRINTFLAG_PRINTTOFILE ? names.port.c_str() : nullptr,
                        nullptr, 0};
    if (StartDocW(hdc.get(), &info) < 0) {
        log_SystemFailure("Unable to start printing.", __LINE__);
        return E_UNEXPECTED;
    }
    // Every tile is tried; the first failure is what the caller hears of.
    HRESULT result = S_OK;
    const HRESULT walked = walk_Tiles(tiles_.Get(), [&](IPictureTransform* tile) {
        const HRESULT hr = PrintTile(hdc.get(), tile);
        if (FAILED(hr) && SUCCEEDED(result)) result = hr;
    });
    if (FAILED(walked) && SUCCEEDED(result)) result = walked;
    // The document is open by now and is ended even after failed tiles; a failure here replaces
    // theirs.
    if (EndDoc(hdc.get()) < 0) {
        log_SystemFailure("Unable to end printing.", __LINE__);
        result = E_UNEXPECTED;
    }
    return result;
}

HRESULT CTavTiledPrintable::PrintTile(HDC hdc, IPictureTransform* tile) {
    if (StartPage(hdc) < 0) return win::last_ErrorResult();
    ComPtr<IResettablePicture> picture;
    HRESULT hr = tile->get_Picture(&picture);
    PagePlacement placement{};
    if (SUCCEEDED(hr)) hr = tile->get_Placement(&placement);
    if (SUCCEEDED(hr)) {
        // The tile's whole paper, upright, over the physical page, whose corner lies the printable offset
        // before the device origin.
        const int offX = GetDeviceCaps(hdc, PHYSICALOFFSETX), offY = GetDeviceCaps(hdc, PHYSICALOFFSETY);
        const int physW = GetDeviceCaps(hdc, PHYSICALWIDTH), physH = GetDeviceCaps(hdc, PHYSICALHEIGHT);
        // With a physical width of 4960 and an offset of 100, the paper runs from -100 to 4860 in
        // device coordinates.
        const RECT bounds{-offX, -offY, physW - offX, physH - offY};
        const LONG W = placement.totalWidth, H = placement.totalHeight;
        // Picture y runs upwards: the source starts at its top, H, and goes down by H.
        hr = picture->Render(hdc, -offX, -offY, physW, physH, 0, H, W, -H, &bounds);
    }
    if (FAILED(hr)) common::log_Failure("TavTiledPrintable", hr);
    // Every path after a started page comes here, so a tile that failed still takes up a page; its
    // own failure is kept over that of EndPage.
    if (EndPage(hdc) < 0 && SUCCEEDED(hr)) hr = win::last_ErrorResult();
    return hr;
}
