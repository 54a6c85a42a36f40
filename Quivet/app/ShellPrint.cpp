/*
 * Turns the print verbs of a command line into a request and the request into printer settings. An
 * empty printer name is what tells the two verbs apart between the steps: it selects the
 * application's own printer.
 */
#include "Quivet/app/ShellPrint.h"

#include "platform/gdi/printers.h"
#include "platform/text/text.h"

namespace quivet {

namespace {

bool is_Switch(const std::u16string& argument, std::u16string_view name) {
    // The length test also rules out an empty argument before its first character is read.
    if (argument.size() != name.size() + 1 || (argument[0] != u'/' && argument[0] != u'-')) return false;
    return text::compare_NoCase(std::u16string_view(argument).substr(1), name) == 0;
}

}  // namespace

std::optional<ShellPrint> parse_ShellPrint(const std::vector<std::u16string>& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (is_Switch(arguments[i], u"p")) {
            if (i + 1 >= arguments.size()) return std::nullopt;
            return ShellPrint{arguments[i + 1], {}, {}, {}};
        }
        if (is_Switch(arguments[i], u"pt")) {
            // Four values must follow: with "/pt" at 0, at least five arguments. Driver and port
            // may be empty, but an empty printer would pass for "/p".
            if (i + 4 >= arguments.size() || arguments[i + 2].empty()) return std::nullopt;
            return ShellPrint{arguments[i + 1], arguments[i + 2], arguments[i + 3], arguments[i + 4]};
        }
    }
    return std::nullopt;
}

std::optional<ui::PrinterSettings> shell_Printer(const ShellPrint& request) {
    if (request.printer.empty()) return ui::app_Printer();
    ui::PrinterSettings printer;
    if (text::compare_NoCase(request.driver, PRINT_DRIVER_FILE) == 0) {
        gdi::get_FileDeviceSettings(printer.names, printer.mode);
        // A port named in the request replaces the one from the file device's settings.
        if (!request.port.empty()) printer.names.port = request.port;
        return printer;
    }
    if (!gdi::get_PrinterSettings(request.printer, printer.names, printer.mode)) return std::nullopt;
    return printer;
}

}  // namespace quivet
