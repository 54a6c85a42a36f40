// The second chart written to files: enhanced metafiles, Graphviz DOT, PostScript, PDF and EPS drawn from the
// chart, and every format of the image library's export filters through an image reader over the chart's
// picture. The file dialog of the common library chooses the format from the chart's export filters.
#pragma once

#include "TavCommon/settings/IPersistFilter.h"
#include "model/ICanvas.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/StaticObject.h"

namespace TavGraph {

class CGraphTree2;

// The chart's export persistence, a part of the chart that lives as long as it: Save writes the chart in
// the chosen filter's format.
class CGraph2ExportFilter final : public com::StaticObject<com::ComObject<IPersistFilter>> {
public:
    explicit CGraph2ExportFilter(CGraphTree2& chart) : chart_(chart) {}

    HRESULT Load(IInputSource*, REFCLSID, HWND) override { return E_NOTIMPL; }
    HRESULT Save(IOutputSink* sink, REFCLSID format, HWND owner) override;
    HRESULT set_Link(const char16_t*) override { return E_NOTIMPL; }
    // None: the chart reads nothing.
    HRESULT get_ImportFilters(IFileFilters** out) override;
    HRESULT get_ExportFilters(IFileFilters** out) override;

private:
    CGraphTree2& chart_;
};

// The chart's own formats followed by the image library's raster export filters, with one reference.
HRESULT get_ExportFilters(IFileFilters** out);
// Writes the chart to the sink's path in the format of the class id; a window lets the PostScript export
// show its page dialog. S_OK once written, else the failure of the routine.
HRESULT export_Sink(CGraphTree2& chart, IOutputSink* sink, REFCLSID format, HWND owner);
// The chart's Export: the common library's Save over the export filters (a null path asks for one).
HRESULT export_Chart2(CGraphTree2& chart, const char16_t* path, HWND owner);

// Draws the chart and its path onto the surface; the drawing callback of the PostScript outputs.
HRESULT GraphTree2Callback(ICanvas* canvas, CGraphTree2* chart);

// A picture reader over the chart's layered picture, fitted into width × height (0: unbounded).
HRESULT get_ChartReader(CGraphTree2& chart, IUnknown** out, LONG width, LONG height);

}  // namespace TavGraph
