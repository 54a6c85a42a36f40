// The print setup dialog over a printer's settings: the system's printers and the PDF file device, the paper,
// the orientation and the copies.
#pragma once

#include "platform/gdi/print.h"
#include "platform/win/export.h"

// The settings the user chose in a dialog that starts from the given ones; false when the dialog was
// cancelled or cannot be shown (no display), or the chosen printer is gone.
TAV_EXPORT bool ask_PrintSetup(HWND owner, const DeviceNames& names, const DeviceMode& mode,
                               DeviceNames& chosenNames, DeviceMode& chosenMode);
