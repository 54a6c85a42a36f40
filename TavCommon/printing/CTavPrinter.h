// The printer object: the chosen print device, the default printer until one is chosen, and the print device
// that writes PDF files when the system has no printer.
#pragma once

#include <string>

#include "TavCommon/connections/CInConnections.h"
#include "TavCommon/printing/IPrintDevice.h"
#include "platform/com/ComObject.h"
#include "platform/com/picture.h"
#include "streams/stringable.h"

class TAV_EXPORT CTavPrinter : public com::ComObject<IPrintDevice, IStringable> {
public:
    // No printer yet: the first operation that needs one fetches the default printer. Throws a failing
    // HRESULT.
    CTavPrinter();
    ~CTavPrinter() override;

    HRESULT get_Name(const char16_t** name) override;
    HRESULT show_PrintDialog(HWND owner) override;
    HRESULT get_PrintableArea(PrintableArea* area) override;
    HRESULT create_DC(HDC* hdc) override;
    HRESULT delete_DC(HDC hdc) override;
    HRESULT get_DevHandles(const DeviceNames** names, const DeviceMode** mode) override;
    HRESULT set_DevHandles(DevNamesHandle names, DevModeHandle mode) override;

    // IStringable: the name.
    HRESULT get_String(const char16_t** text) override { return get_Name(text); }

    // Prints a printable object on the printer: it gets a target device description of the printer.
    HRESULT print_Printable(DWORD flags, IPrint* printable, IContinueCallback* callback);

protected:
    // Ids of no face go to the connection container.
    IUnknown* get_Inner() const override { return connections_.GetUnknown(); }

private:
    // The capabilities in device units.
    struct Capabilities {
        int physicalWidth = 0;
        int physicalHeight = 0;
        int physicalOffsetX = 0;
        int physicalOffsetY = 0;
        int printableRight = 0;
        int printableBottom = 0;
        int logPixelsX = 0;
        int logPixelsY = 0;
    };

    bool has_Printer() const { return names_ && mode_; }
    // The default printer when either setting is missing: the print system's, else the PDF file device.
    void ensure_Printer();
    HDC make_DC() const;
    void read_Capabilities();

    Capabilities caps_;
    DevModeHandle mode_;
    DevNamesHandle names_;
    std::u16string name_;
    CInConnections connections_;
};
