// The module context of a plug-in library: its texts by number (the library's own string tables), the
// system-services object and the library's handle. Compiled into each plug-in, so "this module" is the
// plug-in.
#pragma once

#include "platform/win/module.h"
#include "platform/win/types.h"

class IGeneral;

namespace plugin {

// The plug-in library's handle, whoever calls.
HMODULE module();
// The text with the number from the plug-in's tables; empty when there is none. Valid while the library is.
const char16_t* load_String(UINT id);
// The text with the number used as a format, in a small ring of the calling thread.
const char16_t* format_String(UINT id, ...);
// The system-services object of the process.
IGeneral& general();
// Keeps the framework's texts of the file filters' tree place (Export, Import, Dateien) in the plug-in.
void link_FilterTexts();

}  // namespace plugin
