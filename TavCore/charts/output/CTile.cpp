/*
 * Prints one chart over several sheets by joining a tile grid, which does the sheet arithmetic, to
 * the chart's size and the printer's measurements. Printer data enters the grid through
 * read_Geometry, whenever a printer is loaded or chosen. The chart's extent enters through
 * sized(), which queries and printing call first, since the chart may have changed since the last
 * call. A sheet is drawn in two steps, the chart clipped to the sheet's region and then the page
 * marks. The printer settings, the grid and an optional grid of copies are the state shared by
 * these paths.
 */
#include "TavCore/charts/output/CTile.h"

#include "TavCommon/connections/CProgress.h"
#include "TavCommon/settings/CRegistrySettings.h"
#include "TavCore/charts/chart/CChartProxy.h"
#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "model/IGridLayout.h"
#include "platform/com/IProgressSrc.h"
#include "platform/com/bstr.h"
#include "platform/gdi/gdi.h"

namespace TavGraph {

namespace {

constexpr UINT kTextPrintingSheets = 4659;

// Checks both pointers before writing, so a call with one null pointer leaves the other value
// untouched.
HRESULT give(SIZE value, LONG* x, LONG* y) {
    if (!x || !y) return E_POINTER;
    *x = value.cx, *y = value.cy;
    return S_OK;
}

}  // namespace

// Printer settings passed in are used as they are; the stored ones are loaded only into a printer
// made here. The geometry is read last because it depends on that load. Called from a constructor,
// the virtual read_Geometry runs this class's own version, not an override.
CTile::CTile(CGraphTree& chart, IUnknown* tree, std::unique_ptr<CPageSettings> printer)
    : chart_(chart), tree_(tree), printer_(std::move(printer)) {
    if (!printer_) {
        printer_ = std::make_unique<CWinPrinterU>();
        // The printer used last.
        if (com::ComPtr<IProperties> store = new_UserSettings()) printer_->load_Settings(store.Get());
    }
    read_Geometry();
}

CTile::CTile(CGraphTree& chart, IGraphTree* drawn, IUnknown* tree) : CTile(chart, tree) {
    drawn_ = drawn;
}

// Only settings of the Windows printer kind are stored as the user's, including ones passed in at
// construction; the next object made without settings loads them.
CTile::~CTile() {
    if (dynamic_cast<CWinPrinterU*>(printer_.get()))
        if (com::ComPtr<IProperties> store = new_UserSettings()) printer_->save_Settings(store.Get());
}

void CTile::read_Geometry() {
    SIZE printable{}, paper{}, offset{}, resolution{};
    printer_->get_PrintableSize(printable);
    printer_->get_PaperSize(paper);
    printer_->get_PrintableOffset(offset);
    printer_->get_Resolution(resolution);
    grid_.set_Printer(printer_->get_Name(), printable, paper, offset, resolution);
}

// The pointer is borrowed: callers must not release it. A copy grid of 2 by 1 is returned, while
// one of 1 by 1, or one that cannot tell its grid, falls back to drawn_.
IGraphTree* CTile::drawn() const {
    if (copies_) {
        com::ComPtr<IGridLayout> layout;
        int columns = 1, rows = 1;
        if (SUCCEEDED(copies_.As(&layout)) && SUCCEEDED(layout->get_Grid(&columns, &rows)) &&
            (columns != 1 || rows != 1))
            return copies_.Get();
    }
    return drawn_.Get();
}

HRESULT CTile::draw_Chart(ICanvas* canvas, const CanvasRect& target, const CanvasRect& clip) const {
    // The chart skips what lies outside the clip, but draws a box that crosses its edge whole: the device
    // cuts it there, so that nothing of it lies in the cut strips under a sheet's label.
    HDC dc = canvas ? canvas->GetDC() : nullptr;
    // SaveDC answers 0 on failure; then the clip is neither set nor restored, since it could not
    // be undone.
    const int saved = dc ? SaveDC(dc) : 0;
    // The device wants right and bottom edges, not sizes: x 100 and width 50 give 150. The call
    // can only narrow the present clip, so without the restore the next sheet would be cut by this
    // one's region.
    if (saved) IntersectClipRect(dc, clip.x, clip.y, clip.x + clip.width, clip.y + clip.height);
    const HRESULT hr =
        drawn() ? drawn()->draw_Fitted(canvas, &target, &clip) : chart_.draw_Fitted(canvas, target, clip);
    if (saved) RestoreDC(dc, saved);
    return hr;
}

// Const for its callers although it updates the mutable grid. The reference is to the one shared
// grid, so a later call changes what an earlier result shows.
const CTileGrid& CTile::sized() const {
    SIZE size{};
    HRESULT hr = E_FAIL;
    if (IGraphTree* face = drawn())
        hr = face->get_Size(&size.cx, &size.cy);
    else
        hr = chart_.get_Size(&size);
    // A chart that cannot give its size has no extent, and so no sheets.
    if (FAILED(hr)) size = SIZE{-1, -1};
    grid_.set_Drawing(size, chart_.config().fontSize);
    return grid_;
}

CTileGrid& CTile::grid() {
    sized();
    return grid_;
}

// S_FALSE also passes SUCCEEDED, so callers must compare with S_OK.
HRESULT CTile::is_Valid() {
    return sized().is_Valid() ? S_OK : S_FALSE;
}

HRESULT CTile::print_Page(ICanvas* canvas, LONG sheet) {
    return print_Sheet(canvas, sheet) ? S_OK : E_FAIL;
}

// Without a tree, or with one that offers no progress interface, source stays null and printing
// goes on without progress. A failed print still reaches end(), so each begin() is matched.
HRESULT CTile::print(ICanvas* canvas) {
    com::ComPtr<IProgressSrc> source;
    if (tree_) tree_->QueryInterface(IID_PPV_ARGS(&source));
    const CProgress progress(source.Get());
    if (source) source->begin(core::load_String(kTextPrintingSheets));
    const bool printed = print_All(canvas, source.Get());
    if (source) source->end();
    return printed ? S_OK : E_FAIL;
}

HRESULT CTile::get_Pages(LONG* x, LONG* y) {
    return give(sized().pages(), x, y);
}

// A null pointer is accepted here and answers S_OK, unlike in the other getters.
HRESULT CTile::get_PageCount(LONG* count) {
    if (count) *count = sized().page_Count();
    return S_OK;
}

HRESULT CTile::get_PrintSizeMM(LONG* x, LONG* y) {
    // From C++17 on, sized() is evaluated before the argument, so grid_.extent() already sees the
    // chart's present size. The getters below rely on the same order.
    return give(sized().tenths(grid_.extent()), x, y);
}
HRESULT CTile::get_CoveredMM(LONG* x, LONG* y) {
    return give(sized().tenths(grid_.covered()), x, y);
}
HRESULT CTile::get_PaperRunMM(LONG* x, LONG* y) {
    return give(sized().tenths(grid_.paper_Run()), x, y);
}
HRESULT CTile::get_OverlapMM(LONG* x, LONG* y) {
    return give(sized().tenths(grid_.visible_Overlap()), x, y);
}
HRESULT CTile::get_PaperMM(LONG* x, LONG* y) {
    return give(sized().tenths(grid_.paper), x, y);
}
HRESULT CTile::get_PrintSize(LONG* x, LONG* y) {
    return give(sized().extent(), x, y);
}
HRESULT CTile::get_Covered(LONG* x, LONG* y) {
    return give(sized().covered(), x, y);
}
HRESULT CTile::get_PaperRun(LONG* x, LONG* y) {
    return give(sized().paper_Run(), x, y);
}
HRESULT CTile::get_Overlap(LONG* x, LONG* y) {
    return give(sized().visible_Overlap(), x, y);
}
HRESULT CTile::get_Paper(LONG* x, LONG* y) {
    return give(grid_.paper, x, y);
}
HRESULT CTile::get_Origin(LONG* x, LONG* y) {
    return give(sized().origin(), x, y);
}

HRESULT CTile::get_TilePos(LONG column, LONG row, LONG* x, LONG* y, LONG* x2, LONG* y2) {
    // A step of 100 by 150 puts column 2, row 1 at 200, 150. Both pairs receive this same point.
    if (!x || !y || !x2 || !y2) return E_POINTER;
    const SIZE e = sized().step();
    *x = *x2 = column * e.cx;
    *y = *y2 = row * e.cy;
    return S_OK;
}

HRESULT CTile::change_Pages(bool more) {
    return grid().change_Pages(more) ? S_OK : E_FAIL;
}

// Font size 80 is in tenths, so 8. The printer and the fill setting stay as they are.
HRESULT CTile::reset() {
    grid_.reset_Margins();
    grid_.fontSize = 80;
    return S_OK;
}

HRESULT CTile::fit_Pages() {
    CTileGrid& g = grid();
    // The present page count is the goal of the fit, so it is taken before the grid changes.
    return g.fit_Pages(g.page_Count()) ? S_OK : E_FAIL;
}

HRESULT CTile::get_Name(BSTR* name) {
    if (!name) return E_POINTER;
    *name = SysAllocString(grid_.name.c_str());
    return S_OK;
}

HRESULT CTile::get_FontSize(LONG* tenths) {
    if (!tenths) return E_POINTER;
    *tenths = grid_.fontSize;
    return S_OK;
}

HRESULT CTile::get_Coverage(LONG* percent) {
    if (!percent) return E_POINTER;
    const SIZE t = sized().extent(), c = grid_.covered();
    // Computed as double because a product of two large LONG sizes could overflow. An extent of
    // 150 by 200 on a covered area of 200 by 200 gives 75; fractions are cut off, and an empty
    // area gives 0 instead of a division by zero.
    const double area = static_cast<double>(c.cx) * static_cast<double>(c.cy);
    *percent = area > 0 ? static_cast<LONG>(static_cast<double>(t.cx) * t.cy * 100.0 / area) : 0;
    return S_OK;
}

HRESULT CTile::get_FillPages(bool* fill) {
    if (!fill) return E_POINTER;
    *fill = grid_.fillPages;
    return S_OK;
}

HRESULT CTile::set_FontSize(LONG tenths) {
    grid_.fontSize = tenths;
    return S_OK;
}

HRESULT CTile::set_FillPages(bool fill) {
    grid().set_FillPages(fill);
    return S_OK;
}

void CTile::destroy() {
    // Gives up one reference, which may delete the object, so the caller must not use its pointer
    // afterwards.
    Release();
}

HRESULT CTile::reset_Margins() {
    grid_.reset_Margins();
    return S_OK;
}

bool CTile::print_All(ICanvas* canvas, IProgressSrc* progress) {
    if (!canvas) return false;
    return sized().print_All(
        *canvas, progress,
        [&](ICanvas& c, const CanvasRect& target, const CanvasRect& clip) {
            return SUCCEEDED(draw_Chart(&c, target, clip));
        },
        [&](ICanvas& c, const CanvasRect& target, const CanvasRect& clip, int sheet) {
            return draw_PageMarks(&c, &clip, &target, sheet);
        });
}

bool CTile::print_Sheet(ICanvas* canvas, LONG sheet) {
    int column = 0, row = 0;
    CanvasRect region{};
    if (!canvas || !sized().sheet(sheet, column, row, region)) return false;
    // Reads the grid directly, relying on the sized() call above for the extent. The chart comes
    // before the marks, so the labels are drawn over it.
    const CanvasRect target = grid_.sheet_Target(sheet);
    if (FAILED(draw_Chart(canvas, target, region))) return false;
    return draw_PageMarks(canvas, &region, &target, sheet);
}

bool CTile::draw_PageMarks(ICanvas* canvas, const CanvasRect* clip, const CanvasRect* target, LONG sheet) {
    // The labels go back through the virtual methods, so a derived class can replace either one
    // and still use the grid's layout.
    const auto label = [&](ICanvas& c, const CanvasRect& strip, bool top) {
        return top ? draw_TopLabel(&c, &strip, sheet) : draw_LeftLabel(&c, &strip, sheet);
    };
    if (!canvas || !sized().draw_PageMarks(*canvas, sheet, label)) return false;
    return draw_PageExtra(canvas, clip, target, sheet);
}

bool CTile::draw_TopLabel(ICanvas* canvas, const CanvasRect* strip, LONG sheet) {
    return canvas && strip && sized().draw_TopLabel(*canvas, *strip, sheet);
}

bool CTile::draw_LeftLabel(ICanvas* canvas, const CanvasRect* strip, LONG sheet) {
    return canvas && strip && sized().draw_LeftLabel(*canvas, *strip, sheet);
}

HRESULT CTile::get_Tree(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = tree_.Get();
    if (!*out) return E_FAIL;
    (*out)->AddRef();
    return S_OK;
}

bool CTile::load_Settings(IProperties* store) {
    if (!store || !store->push_Section(u"CTile")) return false;
    const bool loaded = printer_->load_Settings(store);
    store->pop_Section();
    // Done only after a successful load, because reading the geometry resets the margins.
    if (loaded) read_Geometry();
    return loaded;
}

bool CTile::save_Settings(IProperties* store) {
    if (!store || !store->push_Section(u"CTile")) return false;
    const bool saved = printer_->save_Settings(store);
    store->pop_Section();
    return saved;
}

bool CTile::Configure(HWND owner, IUnknown* object, LONG_PTR context) {
    // Only S_OK counts as confirmed; S_FALSE, though a success code, gives false.
    return core::CCoreModule::get().configure_Object(IID_ITilePrint, static_cast<ITilePrint*>(this), object,
                                                     context, owner) == S_OK;
}

HRESULT CTile::show_PrinterProperties(IUnknown* printer, HWND parent) {
    const bool chosen = printer_->set_Printer(printer, parent);
    // Runs whatever set_Printer answers, so the margins are reset after S_FALSE too.
    read_Geometry();
    return chosen ? S_OK : S_FALSE;
}

HRESULT CTile::create_Object(REFIID id, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    void** face = reinterpret_cast<void**>(out);
    // The chart is asked first, so an interface both objects answer, such as IUnknown, comes from
    // the chart.
    if (SUCCEEDED(static_cast<IGraphTree*>(&chart_)->QueryInterface(id, face)) ||
        SUCCEEDED(QueryInterface(id, face)))
        return S_OK;
    if (id != IID_IGridLayout) return E_NOINTERFACE;
    // One copy grid for the object's life: the sheets print what the tile dialog sets on it.
    if (!copies_) {
        IGraphTree* inner = drawn_ ? drawn_.Get() : static_cast<IGraphTree*>(&chart_);
        com::ComPtr<IGraphTree> forwarder;
        HRESULT hr = create_ChartProxy(inner, &forwarder);
        if (SUCCEEDED(hr)) hr = create_GridProxy(forwarder.Get(), &copies_);
        if (FAILED(hr)) return hr;
    }
    return copies_->QueryInterface(id, face);
}

}  // namespace TavGraph
