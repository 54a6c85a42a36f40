// What the sources that the core and the dialog library both link (dates, resource archives, stream copying,
// filter texts) take from the module that links them. Each such module defines load_String, vformat_String
// and get_Logger for itself, so every module reads its own texts and logs under its own name.
#pragma once

#include <cstdarg>

#include "platform/com/unknown.h"
#include "platform/log/log.h"
#include "platform/win/types.h"

class IGeneral;

namespace linked {

// The linking module's translated text; "" when there is none.
const char16_t* load_String(UINT id);
// The linking module's text formatted with the arguments (its inserts typed by the text).
const char16_t* vformat_String(UINT id, va_list args);
const char16_t* format_String(UINT id, ...);
// The linking module's logger.
const tavlog::LoggerPtr& get_Logger();
// The general library's services object of the process.
IGeneral& general();
// Opens the dialog library's settings dialog of the object's kind (ConfigureObjectW).
HRESULT configure_Object(REFIID kind, IUnknown* object, IUnknown* other, LONG_PTR context, HWND parent);

}  // namespace linked
