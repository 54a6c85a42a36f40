// The printers of the print system (CUPS) and the settings the printer contexts of print.h are made from.
// The server is the print system's own (CUPS_SERVER, the client configuration); nothing is browsed on the
// network. A system without a reachable server simply has no printers.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/print.h"

namespace gdi {

// A paper the print setup offers: its name, the print system's name for it and its size upright in 1/100 mm.
struct PaperSize {
    const char16_t* name;
    const char* media;
    LONG width;
    LONG length;
};
TAV_EXPORT std::span<const PaperSize> get_PaperSizes();

// The names of the print system's queues, in its order; empty when it cannot be reached.
TAV_EXPORT std::vector<std::u16string> enum_Printers();
// The print system's default queue; empty when there is none.
TAV_EXPORT std::u16string get_DefaultPrinter();

// The names and default settings of a queue: its default paper with the margins it reports, one copy,
// portrait, 600 dpi, PDF. False when the print system does not know the queue.
TAV_EXPORT bool get_PrinterSettings(std::u16string_view queue, DeviceNames& names, DeviceMode& mode);
// The device that writes PDF files: A4 without margins at 600 dpi. Always there.
TAV_EXPORT void get_FileDeviceSettings(DeviceNames& names, DeviceMode& mode);
// Puts a paper into the settings, with the margins the queue reports for it (none for the file device, or
// when the queue reports nothing).
TAV_EXPORT void set_Paper(const DeviceNames& names, DeviceMode& mode, const PaperSize& paper);

// Hands a finished document file to a queue with the settings' copies and paper. The print system's job
// number, or 0 with the last error set (ERROR_NOT_READY).
int spool_File(std::u16string_view queue, const std::string& path, std::u16string_view title,
               const DeviceMode& mode);

}  // namespace gdi
