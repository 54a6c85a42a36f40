// What the plug-in dialogs take from the module that shows them (the plug-in library or the filter viewer):
// its application context for translated texts, the module's own texts as a fallback, and file names of
// loaded plug-ins. The dialog code is compiled into each such module, so "this module" is the one that holds
// it and each keeps a context of its own.
#pragma once

#include <string>

#include "platform/win/types.h"

class CAppContext;

namespace plugins {

// The module's application context (not owned), or null; set by the module's start-up.
void set_DialogContext(CAppContext* context);
CAppContext* dialog_Context();

// The translated text of the id, else the module's own text of it, else "".
const char16_t* dialog_Text(UINT id);
// Lets the language object translate the window's texts by the window's template number; false without one.
bool translate_Dialog(HWND window);

// The full file name of a loaded module (260 characters at most); empty for none.
std::u16string module_FileName(HMODULE module);

}  // namespace plugins
