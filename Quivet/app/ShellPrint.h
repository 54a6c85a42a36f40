// The shell's print verbs on the command line: "/p FILE" prints the family file on the default printer,
// "/pt FILE PRINTER DRIVER PORT" on the printer named; the program prints without its print dialog and ends.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/print/PrintLoop.h"

namespace quivet {

struct ShellPrint {
    std::u16string file;
    // Empty for "/p": the default printer.
    std::u16string printer, driver, port;
};

// The print request of the arguments after the program's name ("/p", "-p", "/pt", "-pt", in any case);
// nullopt when they ask for none, or when a switch lacks its file or printer names.
std::optional<ShellPrint> parse_ShellPrint(const std::vector<std::u16string>& arguments);

// The printer of the request: the default one for "/p"; for "/pt" the queue of that name, or the device
// that writes PDF files when the driver names it (its port the file written). Nullopt when the named queue
// does not exist.
std::optional<ui::PrinterSettings> shell_Printer(const ShellPrint& request);

}  // namespace quivet
