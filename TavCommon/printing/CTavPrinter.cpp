/*
 * Holds the print device as a pair of settings, names_ and mode_, which count as a printer only
 * together. Operations that need the device call ensure_Printer first, which fills a missing pair.
 * The name and the capabilities are derived from the pair by read_Capabilities, which must run
 * again whenever the pair changes. Settings from the dialog or a caller enter through
 * set_DevHandles, which tells the listeners only about a real difference.
 */
#include "TavCommon/printing/CTavPrinter.h"

#include "TavCommon/pictures/PictureNotify.h"
#include "TavCommon/printing/PrintSetup.h"
#include "TavCommon/printing/TargetDevice.h"
#include "platform/gdi/printers.h"
#include "platform/text/text.h"

namespace {

// Both missing, or both there and equal.
template <class T>
bool same_Settings(const std::unique_ptr<T>& a, const std::unique_ptr<T>& b) {
    return a && b ? *a == *b : !a && !b;
}

}  // namespace

CTavPrinter::CTavPrinter() {
    connections_.Create(get_Unknown());
}

CTavPrinter::~CTavPrinter() = default;

void CTavPrinter::ensure_Printer() {
    // When just one half is missing both are replaced, so that names and mode describe the same
    // device.
    if (has_Printer()) return;
    auto names = std::make_unique<DeviceNames>();
    auto mode = std::make_unique<DeviceMode>();
    const std::u16string queue = gdi::get_DefaultPrinter();
    // An empty queue name skips the settings query; no default printer and unreadable settings
    // both end at the file device.
    if (queue.empty() || !gdi::get_PrinterSettings(queue, *names, *mode))
        gdi::get_FileDeviceSettings(*names, *mode);
    names_ = std::move(names);
    mode_ = std::move(mode);
    read_Capabilities();
}

HDC CTavPrinter::make_DC() const {
    if (!has_Printer()) return nullptr;
    return CreateDCW(names_->driver.c_str(), names_->device.c_str(), names_->port.c_str(), mode_.get());
}

void CTavPrinter::read_Capabilities() {
    // Cleared first: if no device context can be made, the resolutions stay 0 and
    // get_PrintableArea fails instead of using the former device's values.
    caps_ = Capabilities{};
    if (HDC dc = make_DC()) {
        caps_.physicalWidth = GetDeviceCaps(dc, PHYSICALWIDTH);
        caps_.physicalHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
        caps_.physicalOffsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
        caps_.physicalOffsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
        // HORZRES is the printable width alone, so the offset is added to get the edge measured
        // from the paper's left: offset 100 and width 4760 give 4860.
        caps_.printableRight = caps_.physicalOffsetX + GetDeviceCaps(dc, HORZRES);
        caps_.printableBottom = caps_.physicalOffsetY + GetDeviceCaps(dc, VERTRES);
        caps_.logPixelsX = GetDeviceCaps(dc, LOGPIXELSX);
        caps_.logPixelsY = GetDeviceCaps(dc, LOGPIXELSY);
        DeleteDC(dc);
    }
    if (names_) name_ = names_->device + u" on " + names_->port;
}

HRESULT CTavPrinter::get_Name(const char16_t** name) {
    if (!name) return E_POINTER;
    // Must come before the pointer is taken, as it may assign name_. The caller borrows that
    // buffer, which holds only until read_Capabilities assigns the name again.
    ensure_Printer();
    *name = name_.c_str();
    return S_OK;
}

HRESULT CTavPrinter::show_PrintDialog(HWND owner) {
    ensure_Printer();
    if (has_Printer()) {
        // The dialog fills separate objects, so the current settings stay untouched unless it is
        // confirmed.
        auto names = std::make_unique<DeviceNames>();
        auto mode = std::make_unique<DeviceMode>();
        if (ask_PrintSetup(owner, *names_, *mode_, *names, *mode))
            set_DevHandles(std::move(names), std::move(mode));
    }
    // The result tells only whether a printer is set; a cancelled dialog gives S_OK too.
    return has_Printer() ? S_OK : E_FAIL;
}

HRESULT CTavPrinter::get_PrintableArea(PrintableArea* area) {
    if (!area) return E_POINTER;
    ensure_Printer();
    *area = PrintableArea{};
    // Without a device there are no resolutions to convert by.
    if (!has_Printer() || caps_.logPixelsX <= 0 || caps_.logPixelsY <= 0) return E_FAIL;
    // Converts device pixels to hundredths of a millimetre, 2540 to the inch: 4960 pixels at 600
    // per inch give 20997.
    auto across = [&](int v) { return MulDiv(v, 2540, caps_.logPixelsX); };
    auto down = [&](int v) { return MulDiv(v, 2540, caps_.logPixelsY); };
    *area = PrintableArea{across(caps_.physicalWidth),
                          down(caps_.physicalHeight),
                          across(caps_.physicalOffsetX),
                          down(caps_.physicalOffsetY),
                          across(caps_.printableRight - caps_.physicalOffsetX),
                          down(caps_.printableBottom - caps_.physicalOffsetY)};
    return S_OK;
}

HRESULT CTavPrinter::create_DC(HDC* hdc) {
    if (!hdc) return E_POINTER;
    ensure_Printer();
    *hdc = make_DC();
    return *hdc ? S_OK : E_FAIL;
}

HRESULT CTavPrinter::delete_DC(HDC hdc) {
    if (!hdc) return E_FAIL;
    return DeleteDC(hdc) ? S_OK : E_FAIL;
}

HRESULT CTavPrinter::get_DevHandles(const DeviceNames** names, const DeviceMode** mode) {
    // The pointers are borrowed and end when that setting is replaced. No default printer is
    // fetched here, so they may be null.
    if (names) *names = names_.get();
    if (mode) *mode = mode_.get();
    return S_OK;
}

HRESULT CTavPrinter::set_DevHandles(DevNamesHandle names, DevModeHandle mode) {
    bool changed = false;
    // Each half is replaced only if it differs, so an equal one keeps its object and the pointers
    // lent from it.
    if (!same_Settings(mode, mode_)) {
        mode_ = std::move(mode);
        changed = true;
    }
    if (!same_Settings(names, names_)) {
        names_ = std::move(names);
        changed = true;
    }
    if (!changed) return S_OK;
    // Comes before the notification, so that a listener asking for the name or the area gets those
    // of the new device.
    read_Capabilities();
    notify_Changed(connections_, DISPID_REFRESH);
    return S_OK;
}

HRESULT CTavPrinter::print_Printable(DWORD flags, IPrint* printable, IContinueCallback* callback) {
    if (!printable) return E_POINTER;
    ensure_Printer();
    if (!has_Printer()) return E_FAIL;
    TargetDevicePtr device = make_TargetDevice(*names_, *mode_);
    if (!device) return E_OUTOFMEMORY;
    // The smart pointer lets go before Print, which receives the address and may free or replace
    // the description; keeping ownership would risk freeing it twice.
    DVTARGETDEVICE* target = device.release();
    PAGESET* pages = nullptr;
    LONG printed = 0;
    const HRESULT hr = printable->Print(flags, &target, &pages, nullptr, callback, 0, &printed, nullptr);
    // The printable may have replaced the description; whatever it holds now is freed.
    device.reset(target);
    CoTaskMemFree(pages);
    return hr;
}
