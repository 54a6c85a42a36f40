// The module context of a plug-in library: its texts by number (from the language object in the program's
// language, else the library's own string tables), the system-services object and the library's handle.
// Compiled into each plug-in, so "this module" is the plug-in.
#pragma once

#include "platform/win/module.h"
#include "platform/win/types.h"

class IGeneral;

namespace plugin {

// The plug-in library's handle, whoever calls.
HMODULE module();
// The translated text with the number; the plug-in's own (German) text where the language tables have
// none; empty when neither has it. Valid until the language changes.
const char16_t* load_String(UINT id);
// The text with the number filled with the arguments: a language table's text with its %1-style inserts
// typed by the text, an own text printf-style.
const char16_t* format_String(UINT id, ...);
// The system-services object of the process.
IGeneral& general();
// Keeps the framework's texts of the file filters' tree place (Export, Import, Dateien) in the plug-in.
void link_FilterTexts();

}  // namespace plugin
