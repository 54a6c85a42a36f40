// The chart's printing face: the print loop of the printable base over the chart's tile object, one sheet a
// page on a printer surface. The chart owns it; its reference count is the chart's.
#pragma once

#include "TavCore/charts/output/CTile.h"
#include "TavCore/printing/CPrintableImpl.h"
#include "platform/com/MemberFace.h"

namespace TavGraph {

class CChartPrinting final : public com::MemberFace<core::CPrintableImpl> {
public:
    // The owner answers QueryInterface and counts the references, the chart's identity when none is given;
    // the tile object is made on first use.
    CChartPrinting(CGraphTree& chart, IUnknown* tree, IUnknown* owner = nullptr);
    ~CChartPrinting() override;

    // The tile settings dialog (IConfigurable of the tile object): S_OK when confirmed, E_FAIL when
    // cancelled.
    HRESULT show_PrinterProperties(IUnknown* choice, HWND parent) override;
    // The draft flag, then the page count; the printer's device names and mode go to non-null pointers
    // (const DeviceNames** and const DeviceMode**). A false flag opens the tile settings dialog first; a
    // cancel answers E_FAIL and changes nothing.
    HRESULT get_PageCount(LONG_PTR draft, LONG* pages, LONG_PTR names, LONG_PTR mode) override;
    HRESULT begin_Print(HDC, HDC) override { return S_OK; }
    HRESULT begin_Page(HDC, HDC) override { return S_OK; }
    // The sheet on a printer surface of the contexts (in draft after a draft BeginPrinting).
    HRESULT PrintPage(HDC dc, HDC attributes, LONG page) override;
    HRESULT end_Print(HDC, HDC) override { return S_OK; }

    // The tile object, made on first use.
    CTile& tile();
    // The tile object's printer: the sheets are laid out on its paper, so they are printed on it too.
    CWinPrinterU* get_OwnPrinter(IUnknown* choice) override;
    bool is_Draft() const { return draft_; }

private:
    CGraphTree& chart_;
    IUnknown* tree_;
    com::ComPtr<CTile> tile_;
    bool draft_ = false;
};

}  // namespace TavGraph
