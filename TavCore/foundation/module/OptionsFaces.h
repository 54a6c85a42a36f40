// The faces of the options library's object that the core library calls.
#pragma once

#include "platform/com/unknown.h"

struct IHtmlExportOptions : IUnknown {
    TAV_INTERFACE(IHtmlExportOptions, IUnknown, "F6417D2E-65D4-4591-B449-DE8DA67F74A2")
    // Shows the HTML export options for the object.
    virtual HRESULT show_Options(HWND window, IUnknown* object, LONG_PTR value) = 0;
};
