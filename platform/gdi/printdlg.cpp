// PrintDlgW without a dialog: the default printer as the printer object of the common library chooses it.
#include "platform/gdi/drawtext.h"
#include "platform/gdi/printers.h"

namespace {
// Answers a request for the default printer with its names, settings and, if asked, a device
// context. Without a usable default queue it falls back to the PDF file device. The reason for a
// failure is kept per thread until the next PrintDlgW call.
thread_local DWORD commDlgError = 0;
}

DWORD CommDlgExtendedError() {
    return commDlgError;
}

BOOL PrintDlgW(PRINTDLGW* dialog) {
    commDlgError = 0;
    if (!dialog || dialog->lStructSize != sizeof(PRINTDLGW) || !(dialog->Flags & PD_RETURNDEFAULT) ||
        dialog->hDevMode || dialog->hDevNames) {
        commDlgError = PDERR_INITFAILURE;
        return FALSE;
    }
    auto names = std::make_unique<DeviceNames>();
    auto mode = std::make_unique<DeviceMode>();
    const std::u16string queue = gdi::get_DefaultPrinter();
    if (queue.empty() || !gdi::get_PrinterSettings(queue, *names, *mode))
        gdi::get_FileDeviceSettings(*names, *mode);
    if (dialog->Flags & PD_RETURNDC) {
        dialog->hDC =
            CreateDCW(names->driver.c_str(), names->device.c_str(), names->port.c_str(), mode.get());
        if (!dialog->hDC) {
            commDlgError = PDERR_NODEFAULTPRN;
            return FALSE;
        }
    }
    // Ownership passes to the caller's structure only on success; a failed call leaves both
    // handles empty.
    dialog->hDevMode = std::move(mode);
    dialog->hDevNames = std::move(names);
    return TRUE;
}
