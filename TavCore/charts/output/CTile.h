// The chart's tile object: prints one chart over several sheets of its printer. The sheet geometry is the
// tile grid's; this object binds it to the chart's extent, the printer settings and the settings dialog.
#pragma once

#include <memory>

#include "TavCore/canvas/print/CPageSettings.h"
#include "TavCore/postscript/PrintTiles.h"
#include "TavCore/printing/IPrintable.h"
#include "model/IConfigurable.h"
#include "model/IGraphTree.h"
#include "model/IObjectFactory.h"
#include "model/ITilePrint.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace TavGraph {

class CGraphTree;

class CTile : public com::ComObject<ITilePrint, IPrintable, IObjectFactory, IConfigurable> {
public:
    // The chart stays the caller's and outlives the object; the tree answers get_Tree. Without printer
    // settings the object takes the user's last printer.
    CTile(CGraphTree& chart, IUnknown* tree, std::unique_ptr<CPageSettings> printer = nullptr);
    // A tile object that sizes and draws another face of the chart (a grid of it), held by a reference;
    // the chart gives the print font and the tree.
    CTile(CGraphTree& chart, IGraphTree* drawn, IUnknown* tree);
    ~CTile() override;

    // Reads the printer's geometry again and resets the margins.
    virtual void read_Geometry();
    CPageSettings& printer() { return *printer_; }
    CGraphTree& chart() { return chart_; }
    CTileGrid& grid();

    HRESULT is_Valid() override;
    HRESULT print_Page(ICanvas* canvas, LONG sheet) override;
    HRESULT print(ICanvas* canvas) override;
    HRESULT get_Pages(LONG* x, LONG* y) override;
    HRESULT get_PageCount(LONG* count) override;
    HRESULT get_PrintSizeMM(LONG* x, LONG* y) override;
    HRESULT get_CoveredMM(LONG* x, LONG* y) override;
    HRESULT get_PaperRunMM(LONG* x, LONG* y) override;
    HRESULT get_OverlapMM(LONG* x, LONG* y) override;
    HRESULT get_PaperMM(LONG* x, LONG* y) override;
    HRESULT get_PrintSize(LONG* x, LONG* y) override;
    HRESULT get_Covered(LONG* x, LONG* y) override;
    HRESULT get_PaperRun(LONG* x, LONG* y) override;
    HRESULT get_Overlap(LONG* x, LONG* y) override;
    HRESULT get_Paper(LONG* x, LONG* y) override;
    HRESULT get_Origin(LONG* x, LONG* y) override;
    HRESULT get_TilePos(LONG column, LONG row, LONG* x, LONG* y, LONG* x2, LONG* y2) override;
    HRESULT change_Pages(bool more) override;
    HRESULT reset() override;
    HRESULT fit_Pages() override;
    HRESULT get_Name(BSTR* name) override;
    HRESULT get_FontSize(LONG* tenths) override;
    HRESULT get_Coverage(LONG* percent) override;
    HRESULT get_FillPages(bool* fill) override;
    HRESULT set_FontSize(LONG tenths) override;
    HRESULT set_FillPages(bool fill) override;
    void destroy() override;
    HRESULT reset_Margins() override;
    bool print_All(ICanvas* canvas, IProgressSrc* progress) override;
    bool print_Sheet(ICanvas* canvas, LONG sheet) override;
    bool draw_PageExtra(ICanvas*, const CanvasRect*, const CanvasRect*, LONG) override { return true; }
    bool draw_PageMarks(ICanvas* canvas, const CanvasRect* clip, const CanvasRect* target,
                        LONG sheet) override;
    bool draw_TopLabel(ICanvas* canvas, const CanvasRect* strip, LONG sheet) override;
    bool draw_LeftLabel(ICanvas* canvas, const CanvasRect* strip, LONG sheet) override;
    HRESULT get_Tree(IUnknown** out) override;

    // Only the printer settings are kept, in the section "CTile".
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    // The tile settings dialog; true when confirmed.
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // IPrintable: only the printer choice. The printer (a print device, else the user's choice in the print
    // setup dialog) goes to the printer settings, and the geometry and margins follow it; S_OK when the
    // settings hold a printer, S_FALSE when not. Slots 4 and 5 do nothing; the chart prints the pages.
    HRESULT show_PrinterProperties(IUnknown* printer, HWND parent) override;
    HRESULT reserved_Slot4() override { return S_OK; }
    HRESULT Print(IUnknown*, LONG_PTR) override { return S_OK; }
    HRESULT reserved_Slot6() override { return E_NOTIMPL; }
    HRESULT get_PageCount(LONG_PTR, LONG*, LONG_PTR, LONG_PTR) override { return E_NOTIMPL; }
    HRESULT begin_Print(HDC, HDC) override { return E_NOTIMPL; }
    HRESULT begin_Page(HDC, HDC) override { return E_NOTIMPL; }
    HRESULT PrintPage(HDC, HDC, LONG) override { return E_NOTIMPL; }
    HRESULT end_Print(HDC, HDC) override { return E_NOTIMPL; }

    // IObjectFactory: what the chart answers, then what the tile object answers; a grid layout is a new
    // grid proxy of the chart.
    HRESULT create_Object(REFIID id, IUnknown** out) override;

private:
    // What the sheets show: the copy grid handed out by create_Object when it has more than one cell, else
    // the face given at construction; null for the chart itself.
    IGraphTree* drawn() const;
    HRESULT draw_Chart(ICanvas* canvas, const CanvasRect& target, const CanvasRect& clip) const;
    // The grid with the chart's present extent.
    const CTileGrid& sized() const;

    CGraphTree& chart_;
    com::ComPtr<IUnknown> tree_;
    std::unique_ptr<CPageSettings> printer_;
    mutable CTileGrid grid_;
    com::ComPtr<IGraphTree> drawn_;
    // The copy grid, over a forwarding proxy of what is drawn so that it holds no reference to the chart
    // that owns this object.
    com::ComPtr<IGraphTree> copies_;
};

}  // namespace TavGraph
