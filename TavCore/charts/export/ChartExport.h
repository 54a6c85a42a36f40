// The first chart written to a file whose type its extension chooses: metafiles, SVG and VRML drawn at full
// scale, EPS, PostScript and PDF, and the raster formats rendered by the bitmap export.
#pragma once

#include "TavCore/charts/export/PsExportSetup.h"
#include "platform/win/types.h"

struct IProgressSrc;

namespace TavGraph {

class CGraphTree;

// The extensions Export knows, in the order of their indexes, as one block of NUL-ended texts.
extern const char16_t kExportExtensions[];

// The largest extent per axis at which a chart is drawn onto an export surface.
SIZE get_ExportLimit();
// The same for a metafile: a Windows metafile is held to 16333 on both axes. Always true.
bool get_MetafileLimit(SIZE* limit, bool enhanced);

// The vector exports draw the whole chart at 1:1, or at the largest zoom at which it fits the surface's
// limit; the chart's own zoom is set back. False without a layout or when the file cannot be written.
bool export_Metafile(CGraphTree& chart, const char16_t* path, bool enhanced, IProgressSrc* progress);
bool export_SVG(CGraphTree& chart, const char16_t* path, IProgressSrc* progress);
bool export_VRML(CGraphTree& chart, const char16_t* path, IProgressSrc* progress);

// EPS 512 points wide, PDF through a temporary EPS, PostScript on the page of the record: the chart at its
// present zoom. False (or a failure HRESULT) when nothing complete was written.
bool export_EPS(CGraphTree& chart, const char16_t* path, IProgressSrc* progress);
bool export_PDF(CGraphTree& chart, const char16_t* path, IProgressSrc* progress);
// A PsExportRoutine: the context is the chart.
HRESULT export_PS(const char16_t* path, const PsPageRecord& page, void* chart, IProgressSrc* progress);

// A raster file of the path's type, 1024 pixels high at the chart's aspect, anti-aliased; with an owner
// window the bitmap export dialog edits that first (false when it is cancelled or cannot be shown).
bool export_BitmapFile(CGraphTree& chart, const char16_t* path, HWND owner, IProgressSrc* progress);
// The PostScript page set-up, then the PostScript file; false when cancelled or failed.
bool export_PostScript(CGraphTree& chart, HWND owner, const char16_t* path, IProgressSrc* progress);

// The chart as web pages with image maps into the path's folder (with an owner window its settings are shown
// first); false when declined or failed. The reports code installs it; without it the rows fail.
using ImageMapExport = bool (*)(CGraphTree& chart, const char16_t* path, HWND owner, IProgressSrc* progress);
ImageMapExport& image_MapExport();

// The chart's Export: a null path asks for one in a save dialog. S_OK when the file was written; E_FAIL
// for no path, an unknown extension, no layout, a cancelled dialog or a failed routine.
HRESULT export_Chart(CGraphTree& chart, const char16_t* path, HWND owner);

}  // namespace TavGraph
