// The faces of the options library's object that the core library calls.
#pragma once

#include "platform/com/unknown.h"

struct IHtmlExportOptions : IUnknown {
    TAV_INTERFACE(IHtmlExportOptions, IUnknown, "F6417D2E-65D4-4591-B449-DE8DA67F74A2")
    // Shows the HTML export options for the object.
    virtual HRESULT show_Options(HWND window, IUnknown* object, LONG_PTR value) = 0;
};

// What the bitmap export dialog edits; the defaults are set afresh for every export.
struct BitmapExportSettings {
    LONG width = 1024;
    LONG height = 1024;
    LONG sizeMode = 1;  // 0: the width is given, else the height
    LONG antiAlias = 1;
};

// What the PostScript export dialog edits: sizes and margins in centimetres.
struct PsExportSettings {
    float width = 20.0f;
    float height = 20.0f;
    float top = 2.0f;
    float left = 2.0f;
    float right = 2.0f;
    float bottom = 2.0f;
    LONG dpi = 600;
    LONG sizeMode = 1;  // 0: the width is given, 1: the height
    bool rotate = false;
};

struct IOptions : IUnknown {
    TAV_INTERFACE(IOptions, IUnknown, "65429C61-E4E4-4A7E-B822-CDAD0BAD326F")
    // The options dialog over the main frame's bar host.
    virtual HRESULT show_Options(HWND owner, IUnknown* host) = 0;
    virtual HRESULT reserved4() = 0;
    virtual HRESULT reserved5() = 0;
    virtual HRESULT reserved6() = 0;
    // The export dialogs: S_OK with the record written back when confirmed, E_FAIL when cancelled.
    virtual HRESULT edit_BitmapExport(HWND owner, BitmapExportSettings* settings) = 0;
    virtual HRESULT edit_PsExport(HWND owner, PsExportSettings* settings) = 0;
};
