// The process's OLE clipboard: the data object that the program last put there. Objects whose data may sit on
// the clipboard empty it before they go (OleSetClipboard with null).
#pragma once

#include "platform/com/unknown.h"

// Holds the data object with a reference (null empties the clipboard).
HRESULT OleSetClipboard(IUnknown* data);
// The held data object with a reference; S_FALSE and null when the clipboard is empty.
HRESULT OleGetClipboard(IUnknown** data);
