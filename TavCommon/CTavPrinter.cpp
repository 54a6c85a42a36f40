/*
 * Holds a printer choice as a pair of device names and device mode, with capabilities and a
 * display name derived from it. Calls that need a printer go through ensure_Printer first, which
 * fills in a default on first use. A new choice arrives through set_DevHandles, also from the
 * print dialog, and refreshes the derived values before listeners are told. Device contexts and
 * target descriptions are built from the stored pair on demand.
 */
#include "TavCommon/CTavPrinter.h"

#include "TavCommon/PictureNotify.h"
#include "TavCommon/PrintSetup.h"
#include "TavCommon/TargetDevice.h"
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
    m_connections.Create(get_Unknown());
}

CTavPrinter::~CTavPrinter() = default;

void CTavPrinter::ensure_Printer() {
    if (has_Printer()) return;
    auto names = std::make_unique<DeviceNames>();
    auto mode = std::make_unique<DeviceMode>();
    const std::u16string queue = gdi::get_DefaultPrinter();
    // The file device stands in both when there is no default queue and when the settings of that
    // queue cannot be read.
    if (queue.empty() || !gdi::get_PrinterSettings(queue, *names, *mode))
        gdi::get_FileDeviceSettings(*names, *mode);
    m_names = std::move(names);
    m_mode = std::move(mode);
    read_Capabilities();
}

HDC CTavPrinter::make_DC() const {
    if (!has_Printer()) return nullptr;
    return CreateDCW(m_names->driver.c_str(), m_names->device.c_str(), m_names->port.c_str(), m_mode.get());
}

void CTavPrinter::read_Capabilities() {
    // Cleared first, so nothing of the previous printer survives if no device context can be made.
    m_caps = Capabilities{};
    if (HDC dc = make_DC()) {
        m_caps.physicalWidth = GetDeviceCaps(dc, PHYSICALWIDTH);
        m_caps.physicalHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
        m_caps.physicalOffsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
        m_caps.physicalOffsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
        // Right and bottom are positions on the physical page, not sizes: an offset of 100 and a
        // HORZRES of 4760 give 4860.
        m_caps.printableRight = m_caps.physicalOffsetX + GetDeviceCaps(dc, HORZRES);
        m_caps.printableBottom = m_caps.physicalOffsetY + GetDeviceCaps(dc, VERTRES);
        m_caps.logPixelsX = GetDeviceCaps(dc, LOGPIXELSX);
        m_caps.logPixelsY = GetDeviceCaps(dc, LOGPIXELSY);
        DeleteDC(dc);
    }
    if (m_names) m_name = m_names->device + u" on " + m_names->port;
}

// The text belongs to this object and the pointer lasts only until m_name is next rebuilt or the
// printer is destroyed.
HRESULT CTavPrinter::get_Name(const char16_t** name) {
    if (!name) return E_POINTER;
    ensure_Printer();
    *name = m_name.c_str();
    return S_OK;
}

HRESULT CTavPrinter::show_PrintDialog(HWND owner) {
    ensure_Printer();
    if (has_Printer()) {
        // The dialog fills fresh objects, so the stored choice stays untouched unless it is
        // accepted. Cancelling still returns S_OK, since a printer is there.
        auto names = std::make_unique<DeviceNames>();
        auto mode = std::make_unique<DeviceMode>();
        if (ask_PrintSetup(owner, *m_names, *m_mode, *names, *mode))
            set_DevHandles(std::move(names), std::move(mode));
    }
    return has_Printer() ? S_OK : E_FAIL;
}

HRESULT CTavPrinter::get_PrintableArea(PrintableArea* area) {
    if (!area) return E_POINTER;
    ensure_Printer();
    *area = PrintableArea{};
    // Without a device there are no resolutions to convert by.
    if (!has_Printer() || m_caps.logPixelsX <= 0 || m_caps.logPixelsY <= 0) return E_FAIL;
    // An inch is 2540 HIMETRIC units, so 4960 pixels at 600 per inch become 20997. MulDiv keeps
    // the product in 64 bits and rounds.
    auto across = [&](int v) { return MulDiv(v, 2540, m_caps.logPixelsX); };
    auto down = [&](int v) { return MulDiv(v, 2540, m_caps.logPixelsY); };
    *area = PrintableArea{across(m_caps.physicalWidth),
                          down(m_caps.physicalHeight),
                          across(m_caps.physicalOffsetX),
                          down(m_caps.physicalOffsetY),
                          across(m_caps.printableRight - m_caps.physicalOffsetX),
                          down(m_caps.printableBottom - m_caps.physicalOffsetY)};
    return S_OK;
}

// The caller owns the new device context and gives it back through delete_DC.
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
    // Either argument may be null. The pointers are borrowed, and they are null if no printer has
    // been chosen yet, as this call does not choose one.
    if (names) *names = m_names.get();
    if (mode) *mode = m_mode.get();
    return S_OK;
}

HRESULT CTavPrinter::set_DevHandles(DevNamesHandle names, DevModeHandle mode) {
    bool changed = false;
    // Settings are compared by value, so handing back equal ones keeps the old objects and sends
    // no notification, which stops listeners from echoing a change forever.
    if (!same_Settings(mode, m_mode)) {
        m_mode = std::move(mode);
        changed = true;
    }
    if (!same_Settings(names, m_names)) {
        m_names = std::move(names);
        changed = true;
    }
    if (!changed) return S_OK;
    read_Capabilities();
    notify_Changed(m_connections, DISPID_REFRESH);
    return S_OK;
}

HRESULT CTavPrinter::print_Printable(DWORD flags, IPrint* printable, IContinueCallback* callback) {
    if (!printable) return E_POINTER;
    ensure_Printer();
    if (!has_Printer()) return E_FAIL;
    TargetDevicePtr device = make_TargetDevice(*m_names, *m_mode);
    if (!device) return E_OUTOFMEMORY;
    // Print takes the address of the pointer and may swap the block, so ownership is given up here
    // and taken back by the reset after the call.
    DVTARGETDEVICE* target = device.release();
    PAGESET* pages = nullptr;
    LONG printed = 0;
    const HRESULT hr = printable->Print(flags, &target, &pages, nullptr, callback, 0, &printed, nullptr);
    // The printable may have replaced the description; whatever it holds now is freed.
    device.reset(target);
    // The printable may have allocated a page set; CoTaskMemFree accepts null if it did not.
    CoTaskMemFree(pages);
    return hr;
}
