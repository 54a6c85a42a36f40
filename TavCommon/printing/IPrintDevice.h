// The printer of the print and page setup functions: the chosen print device with its settings, its paper and
// printable area, device contexts for it and the print setup dialog.
#pragma once

#include <memory>

#include "platform/com/unknown.h"
#include "platform/gdi/print.h"

// The printer's paper and printable area in 1/100 mm, in the order of the first six fields of a tile layout.
struct PrintableArea {
    LONG paperWidth;
    LONG paperHeight;
    LONG left;
    LONG top;
    LONG width;
    LONG height;
};

// The printer's settings as it hands them over: each owned by whoever holds the pointer.
using DevNamesHandle = std::unique_ptr<DeviceNames>;
using DevModeHandle = std::unique_ptr<DeviceMode>;

struct IPrintDevice : IUnknown {
    TAV_INTERFACE(IPrintDevice, IUnknown, "7E3A7FE0-70CE-419B-8D5C-BC55A489CC04")
    // "<device> on <port>", owned by the printer and valid until the printer changes.
    virtual HRESULT get_Name(const char16_t** name) = 0;
    // The print setup dialog; S_OK when the printer has a device afterwards (also when the user cancelled).
    virtual HRESULT show_PrintDialog(HWND owner) = 0;
    // Zeros and E_FAIL without a device.
    virtual HRESULT get_PrintableArea(PrintableArea* area) = 0;
    // A device context for the printer, deleted with delete_DC; E_FAIL and null when none can be made.
    virtual HRESULT create_DC(HDC* hdc) = 0;
    virtual HRESULT delete_DC(HDC hdc) = 0;
    // The held settings, still the printer's and valid until they change; a null out pointer is skipped.
    virtual HRESULT get_DevHandles(const DeviceNames** names, const DeviceMode** mode) = 0;
    // Takes the settings. Settings equal to the held ones change nothing; otherwise the printer's
    // capabilities and name follow them and every IPropertyNotifySink listener gets
    // OnChanged(DISPID_REFRESH).
    virtual HRESULT set_DevHandles(DevNamesHandle names, DevModeHandle mode) = 0;
};

inline constexpr const IID& IID_IPrintDevice = IPrintDevice::tav_iid;
