// The in-memory property bag: named text values, read and written as variants, saved to and loaded from a
// stream as "key=value" lines in Windows-1252 with their comment lines kept in place.
#pragma once

#include "platform/com/persist.h"
#include "platform/com/propbag.h"
#include "platform/win/export.h"

extern "C" {

// An empty bag that also answers IPersistStreamInit.
TAV_EXPORT HRESULT CreatePropertyBag(IPropertyBag** out);

}  // extern "C"
