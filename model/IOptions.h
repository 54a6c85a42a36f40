// The options library's object (CreateTavOptionsW): its dialogs, sheets and wizards, and the records the
// caller hands to the export size dialogs and the graphic import dialog. The records belong to the caller;
// a dialog reads them on entry and writes them back only when the user confirms.
#pragma once

#include <cstdint>

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IFtpSite;
struct IPrintDevice;
struct IServiceProvider;

// The bitmap export size.
struct BitmapSize {
    std::uint32_t width;     // pixels
    std::uint32_t height;    // pixels
    std::int32_t fixedSide;  // 0: the width is given, 1: the height
    std::int32_t antiAlias;  // 0 or 1
};

// The PostScript export size: lengths in centimetres.
struct PostScriptSize {
    float width;
    float height;
    float top;
    float left;
    float right;
    float bottom;
    std::int32_t dpi;
    std::int32_t fixedSide;  // 0: the width is given, 1: the height
    std::uint8_t flag;       // 0 or 1
};

// What the graphic import dialog chose: a person, a chart kind and the chart settings saved for it.
struct GraphicImportResult {
    std::int32_t personId;
    std::int32_t chartKind;  // 0 to 4
    char16_t settingsPath[260];
};

struct IOptions : IUnknown {
    TAV_INTERFACE(IOptions, IUnknown, "65429C61-E4E4-4A7E-B822-CDAD0BAD326F")
    // The first-run wizard; `frame` is the main program's frame object. S_OK when finished, else E_FAIL.
    virtual HRESULT run_Wizard(HWND parent, IUnknown* frame) = 0;
    // The options sheet on the owner. S_OK when closed with OK, else E_FAIL.
    virtual HRESULT show_Options(HWND parent) = 0;
    // Empty slots: E_NOTIMPL.
    virtual HRESULT reserved5() = 0;
    virtual HRESULT reserved6() = 0;
    // The export size dialogs. S_OK when confirmed, else E_FAIL.
    virtual HRESULT edit_BitmapSize(HWND parent, BitmapSize* size) = 0;
    virtual HRESULT edit_PostScriptSize(HWND parent, PostScriptSize* size) = 0;
    // The person and chart a graphic import renders. S_OK when confirmed, else E_FAIL.
    virtual HRESULT select_GraphicImport(HWND parent, IUnknown* source, GraphicImportResult* result) = 0;
    // The site's four settings; the site's answer to storing them when confirmed, else E_FAIL.
    virtual HRESULT edit_FtpSite(HWND parent, IFtpSite* site) = 0;
    // The update dialog on the updates; always S_OK.
    virtual HRESULT show_Updates(HWND parent, IUnknown* updates) = 0;
    // The picture's print setup: S_OK and the set-up result (one reference) when confirmed, else S_FALSE
    // with `out` untouched.
    virtual HRESULT setup_PicturePrint(IUnknown** out, IUnknown* picture, IPrintDevice* device,
                                       IServiceProvider* provider, HWND parent) = 0;
};

inline constexpr const IID& IID_IOptions = IOptions::tav_iid;

// The HTML export wizard over the export's configuration and its person source.
struct IHtmlExportOptions : IUnknown {
    TAV_INTERFACE(IHtmlExportOptions, IUnknown, "F6417D2E-65D4-4591-B449-DE8DA67F74A2")
    // S_OK when the user finishes the wizard, else E_FAIL.
    virtual HRESULT edit_HtmlExport(IUnknown* exportConfig, IUnknown* persons, HWND parent) = 0;
};

inline constexpr const IID& IID_IHtmlExportOptions = IHtmlExportOptions::tav_iid;
