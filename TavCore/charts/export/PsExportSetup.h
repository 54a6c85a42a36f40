// The PostScript page set-up of the chart exports: the settings kept among the product's settings, the
// export dialog over them and the page record a PostScript routine receives.
#pragma once

#include "TavCore/postscript/DrawingOutput.h"
#include "model/IOptions.h"
#include "platform/com/ComPtr.h"
#include "platform/win/types.h"

struct IProgressSrc;

namespace TavGraph {

// What a PostScript routine receives: margins, width and height in millimetres (the side that is not given
// is 0), the resolution in dots per inch.
struct PsPageRecord {
    LONG left = 0, top = 0, right = 0, bottom = 0;
    LONG dpiX = 0, dpiY = 0;
    LONG width = 0, height = 0;
    BYTE rotate = 0;
};

// The defaults: 20 cm square, margins of 2 cm, 600 dpi, the height given, not rotated.
PostScriptSize default_PsSize();
// The stored settings, each falling back to its default on its own; the height is always the side given.
// The dialog's flag is the rotation of the canvas.
PostScriptSize read_PsExportSettings();
// All eight stored values (the side given is not stored); false when one could not be written.
bool write_PsExportSettings(const PostScriptSize& settings);
// Centimetres times 10, truncated toward zero.
PsPageRecord make_PageRecord(const PostScriptSize& settings);

// A PostScript routine: writes the file at the path on the page; a failure HRESULT when it did not.
using PsExportRoutine = HRESULT (*)(const char16_t* path, const PsPageRecord& page, void* context,
                                    IProgressSrc* progress);

// Reads the settings, lets the user edit them when there is an owner window (and stores them when he
// confirms) and runs the routine: 1 when the dialog was cancelled or cannot be shown, else the routine's
// result.
HRESULT run_PsExport(IProgressSrc* progress, HWND owner, const char16_t* path, PsExportRoutine routine,
                     void* context);
// A PostScript routine's work for a drawing over the extent: one page of the record; E_FAIL when the file
// was not written.
HRESULT export_DrawingPs(const char16_t* path, const PsPageRecord& page, const CanvasRect& extent,
                         IProgressSrc* progress, const DrawInto& draw);

// The same in the order the second chart calls it.
HRESULT run_PsExport(const char16_t* path, PsExportRoutine routine, void* context, HWND owner,
                     IProgressSrc* progress);

// The options object of the options library, or null when the library is missing.
com::ComPtr<IOptions> get_Options();

}  // namespace TavGraph
