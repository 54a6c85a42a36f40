#include "TavCore/charts/output/CChartPrinting.h"

#include "TavCore/canvas/CDCCanvas.h"
#include "TavCore/charts/chart/CGraphTree.h"

namespace TavGraph {

CChartPrinting::CChartPrinting(CGraphTree& chart, IUnknown* tree, IUnknown* owner)
    : MemberFace(owner ? owner : chart.get_Unknown()), chart_(chart), tree_(tree) {}

CChartPrinting::~CChartPrinting() = default;

CTile& CChartPrinting::tile() {
    if (!tile_) tile_ = com::make_object<CTile>(chart_, tree_);
    return *tile_;
}

CWinPrinterU* CChartPrinting::get_OwnPrinter(IUnknown*) {
    // Another printer's page would take the sheets at its own size and resolution: parts of the chart would
    // fall off the paper, leaving sheets blank and labels amid the chart.
    return dynamic_cast<CWinPrinterU*>(&tile().printer());
}

HRESULT CChartPrinting::show_PrinterProperties(IUnknown* choice, HWND parent) {
    return tile().Configure(parent, tree_, reinterpret_cast<LONG_PTR>(choice)) ? S_OK : E_FAIL;
}

HRESULT CChartPrinting::get_PageCount(LONG_PTR draft, LONG* pages, LONG_PTR names, LONG_PTR mode) {
    if (!pages) return E_POINTER;
    CTile& t = tile();
    if (!draft && !t.Configure(nullptr, tree_, 0)) return E_FAIL;
    const HRESULT hr = t.get_PageCount(pages);
    if (auto* printer = dynamic_cast<CWinPrinterU*>(&t.printer())) {
        // A printer without settings takes the default printer's first.
        printer->get_Name();
        if (printer->get_DevNames() && printer->get_DevMode()) {
            if (names) *reinterpret_cast<const DeviceNames**>(names) = printer->get_DevNames();
            if (mode) *reinterpret_cast<const DeviceMode**>(mode) = printer->get_DevMode();
        }
    }
    draft_ = draft != 0;
    return hr;
}

HRESULT CChartPrinting::PrintPage(HDC dc, HDC attributes, LONG page) {
    if (!tile_) return E_FAIL;
    CPrinterCanvas canvas(dc, attributes);
    if (draft_) canvas.SetDraft(true);
    return tile_->print_Sheet(&canvas, page) ? S_OK : E_FAIL;
}

}  // namespace TavGraph
