/*
 * Writes the log entry for a control whose class is not the one asked for, giving its control id
 * and both class names in readable form.
 */
#include "platform/ui/ControlLookup.h"

#include <cxxabi.h>
#include <wx/window.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/log/log.h"

namespace ui {

namespace {

// The readable name of a type ("wxCheckBox").
std::string type_Name(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates the name with malloc, hence free as the deleter; if it fails, the
    // mangled name is logged instead.
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

void log_ControlMismatch(wxWindow* found, const std::type_info& wanted, const tavlog::SourceLocation& where) {
    static const tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.ui");
    // typeid of the dereferenced pointer names the control's actual class rather than wxWindow.
    const std::string reason = "control " + std::to_string(GetDlgCtrlID(hwnd_Of(found))) + " is a " +
                               type_Name(typeid(*found)) + ", not a " + type_Name(wanted);
    tavlog::log_Failure(logger, CLogContext(where), E_NOINTERFACE, reason);
}

}  // namespace ui
