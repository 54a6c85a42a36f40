/*
 * Stands in front of another chart and hands calls on to it, so that a caller can use the proxy as
 * it would the chart. The grid variant shows the inner chart several times, in columns_ by rows_
 * cells: get_Size multiplies the inner size, draw_Fitted cuts the target into cells and draws the
 * inner chart into each visible one, and draw joins the two. The grid's size and drawing code
 * reaches the inner chart through calls qualified with CChartProxy, as an unqualified call would
 * land in the grid's own override. Proxies can be nested, and get_TilePrint relies on that.
 */
#include "TavCore/charts/chart/CChartProxy.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/charts/output/CTile.h"

namespace TavGraph {

namespace {

// value × numerator ÷ denominator with a 64-bit product, truncated; the value itself for a denominator 0.
LONG mul_Div(LONG value, LONG numerator, LONG denominator) {
    // Widening before the multiplication matters: 100000 × 50000 is 5,000,000,000, too large for a
    // LONG. The quotient itself still has to fit in one.
    return denominator ? static_cast<LONG>(static_cast<int64_t>(value) * numerator / denominator) : value;
}

// Works on edges, then turns them back into sizes. Rectangles that do not meet would give a
// negative size, which becomes 0: spans 0 to 50 and 80 to 100 give left 80, right 50 and width 0.
CanvasRect intersection(const CanvasRect& a, const CanvasRect& b) {
    const LONG left = std::max(a.x, b.x);
    const LONG top = std::max(a.y, b.y);
    const LONG right = std::min(a.x + a.width, b.x + b.width);
    const LONG bottom = std::min(a.y + a.height, b.y + b.height);
    return CanvasRect{left, top, std::max<LONG>(0, right - left), std::max<LONG>(0, bottom - top)};
}

}  // namespace

// Asks the inner chart for IParentLink on every call and holds it just for that call; without an
// inner chart or that interface the result is E_NOINTERFACE. Params and Args are separate packs
// because an argument such as out deduces as a reference to a pointer, which would clash with the
// plain pointer in the method's signature.
template <class... Params, class... Args>
HRESULT CChartProxy::forward_Link(HRESULT (IParentLink::*operation)(Params...), Args&&... args) {
    ComPtr<IParentLink> link;
    if (!inner_ || FAILED(inner_->QueryInterface(IID_PPV_ARGS(&link)))) return E_NOINTERFACE;
    return (link.Get()->*operation)(std::forward<Args>(args)...);
}

// From here to refresh, each override names the IGraphTree method of the same name and passes its
// arguments on in the same order. The pointers name virtual methods, so an inner chart that is
// itself a proxy or a grid runs its own override.
HRESULT CChartProxy::get_Size(LONG* w, LONG* h) {
    return forward(&IGraphTree::get_Size, w, h);
}
HRESULT CChartProxy::get_ScaledSize(LONG* w, LONG* h) {
    return forward(&IGraphTree::get_ScaledSize, w, h);
}
HRESULT CChartProxy::has_Background() {
    return forward(&IGraphTree::has_Background);
}
HRESULT CChartProxy::draw_Fitted(ICanvas* canvas, const CanvasRect* target, const CanvasRect* clip) {
    return forward(&IGraphTree::draw_Fitted, canvas, target, clip);
}
HRESULT CChartProxy::draw(ICanvas* canvas, const CanvasRect* clip) {
    return forward(&IGraphTree::draw, canvas, clip);
}
HRESULT CChartProxy::create_Chart(IUnknown* start, int kind) {
    return forward(&IGraphTree::create_Chart, start, kind);
}
HRESULT CChartProxy::set_Scale(int n, int d) {
    return forward(&IGraphTree::set_Scale, n, d);
}
HRESULT CChartProxy::get_Scale(int* n, int* d) {
    return forward(&IGraphTree::get_Scale, n, d);
}
HRESULT CChartProxy::get_Generations(int* count) {
    return forward(&IGraphTree::get_Generations, count);
}
HRESULT CChartProxy::move_Current(int direction, IUnknown** object) {
    return forward(&IGraphTree::move_Current, direction, object);
}
HRESULT CChartProxy::hit_Test(POINT point, const CanvasRect* view, int flags, REFIID iid, void** out) {
    return forward(&IGraphTree::hit_Test, point, view, flags, iid, out);
}
HRESULT CChartProxy::get_ObjectRect(IUnknown* person, CanvasRect* rect) {
    return forward(&IGraphTree::get_ObjectRect, person, rect);
}
HRESULT CChartProxy::select_From(IUnknown* selection) {
    return forward(&IGraphTree::select_From, selection);
}
HRESULT CChartProxy::get_TilePrint(ITilePrint** out) {
    return forward(&IGraphTree::get_TilePrint, out);
}
HRESULT CChartProxy::get_Metafile(HANDLE* out, int format) {
    return forward(&IGraphTree::get_Metafile, out, format);
}
HRESULT CChartProxy::get_Config(IGraphConfig** out) {
    return forward(&IGraphTree::get_Config, out);
}
HRESULT CChartProxy::get_Objects(IUnknown** out) {
    return forward(&IGraphTree::get_Objects, out);
}
HRESULT CChartProxy::get_ObjectsOf(LONG id, IUnknown** out) {
    return forward(&IGraphTree::get_ObjectsOf, id, out);
}
HRESULT CChartProxy::create_Image(IUnknown** out, LONG w, LONG h) {
    return forward(&IGraphTree::create_Image, out, w, h);
}
HRESULT CChartProxy::create_EmfPicture(IUnknown** out) {
    return forward(&IGraphTree::create_EmfPicture, out);
}
HRESULT CChartProxy::query_Object(IUnknown* object, REFIID iid, void** out) {
    return forward(&IGraphTree::query_Object, object, iid, out);
}
HRESULT CChartProxy::get_Nodes(std::vector<CGraphNode*>* nodes) {
    return forward(&IGraphTree::get_Nodes, nodes);
}
HRESULT CChartProxy::create_Drawable(IUnknown** out, LONG_PTR argument) {
    return forward(&IGraphTree::create_Drawable, out, argument);
}
HRESULT CChartProxy::get_Layout(IUnknown** out) {
    return forward(&IGraphTree::get_Layout, out);
}
HRESULT CChartProxy::get_Graph(IUnknown** designer) {
    return forward(&IGraphTree::get_Graph, designer);
}
HRESULT CChartProxy::get_Tree(IUnknown** out) {
    return forward(&IGraphTree::get_Tree, out);
}
HRESULT CChartProxy::set_Designer(IUnknown* object) {
    return forward(&IGraphTree::set_Designer, object);
}
HRESULT CChartProxy::get_PaneValue(LONG_PTR* value) {
    return forward(&IGraphTree::get_PaneValue, value);
}
HRESULT CChartProxy::query_Config(REFIID iid, void** out) {
    return forward(&IGraphTree::query_Config, iid, out);
}
HRESULT CChartProxy::get_GraphObject(IGraphObject** out, CGraphNode* node) {
    return forward(&IGraphTree::get_GraphObject, out, node);
}
HRESULT CChartProxy::query_NodeObject(CGraphNode* node, REFIID iid, void** out) {
    return forward(&IGraphTree::query_NodeObject, node, iid, out);
}
HRESULT CChartProxy::get_PersonList(IUnknown** out) {
    return forward(&IGraphTree::get_PersonList, out);
}
HRESULT CChartProxy::get_PersonManager(IUnknown* object, IPersonManager** out) {
    return forward(&IGraphTree::get_PersonManager, object, out);
}
HRESULT CChartProxy::configure_TilePrint(bool noDialog) {
    return forward(&IGraphTree::configure_TilePrint, noDialog);
}
HRESULT CChartProxy::get_Configurable(IConfigurable** out) {
    return forward(&IGraphTree::get_Configurable, out);
}
HRESULT CChartProxy::is_Handled(LONG_PTR argument) {
    return forward(&IGraphTree::is_Handled, argument);
}
HRESULT CChartProxy::refresh(LONG_PTR argument) {
    return forward(&IGraphTree::refresh, argument);
}

// These three belong to IParentLink, not IGraphTree, so the inner chart has to be queried for that
// interface first.
HRESULT CChartProxy::get_Parent(IUnknown** out) {
    return forward_Link(&IParentLink::get_Parent, out);
}
HRESULT CChartProxy::get_Root(IFamilyTree** out) {
    return forward_Link(&IParentLink::get_Root, out);
}
HRESULT CChartProxy::get_Members(IUnknown** out) {
    return forward_Link(&IParentLink::get_Members, out);
}

// ---- Grid

void CGridProxy::set_Inner(IGraphTree* inner) {
    // The base keeps the pointer that calls are forwarded through and held_ is the grid's own, so
    // both have to change together.
    CChartProxy::set_Inner(inner);
    held_ = inner;
}

HRESULT CGridProxy::get_Size(LONG* width, LONG* height) {
    // Locals take the inner size because either output may be null, and a failed call then leaves
    // the caller's values alone. An inner width of 200 in 3 columns gives 600.
    LONG w = 0;
    LONG h = 0;
    const HRESULT hr = CChartProxy::get_Size(&w, &h);
    if (FAILED(hr)) return hr;
    if (width) *width = w * columns_;
    if (height) *height = h * rows_;
    return hr;
}

HRESULT CGridProxy::get_ScaledSize(LONG* width, LONG* height) {
    LONG w = 0;
    LONG h = 0;
    LONG sw = 0;
    LONG sh = 0;
    HRESULT hr = CChartProxy::get_Size(&w, &h);
    if (SUCCEEDED(hr)) hr = CChartProxy::get_ScaledSize(&sw, &sh);
    if (FAILED(hr)) return hr;
    if (width) *width = mul_Div(*width, sw, w);
    if (height) *height = mul_Div(*height, sh, h);
    return hr;
}

HRESULT CGridProxy::draw_Fitted(ICanvas* canvas, const CanvasRect* target, const CanvasRect* clip) {
    if (!canvas || !target) return E_INVALIDARG;
    // Without a clip the target itself is the limit, so all cells count as visible.
    const CanvasRect& bounds = clip ? *clip : *target;
    for (int i = 0; i < columns_; ++i) {
        for (int j = 0; j < rows_; ++j) {
            // Each cell runs from its own edge to the next cell's edge, computed by the same
            // formula, so rounding leaves no gap or overlap. A width of 100 in 3 columns has edges
            // 0, 33, 66 and 100, which makes cells 33, 33 and 34 wide.
            const LONG left = mul_Div(i, target->width, columns_);
            const LONG top = mul_Div(j, target->height, rows_);
            const CanvasRect cell{target->x + left, target->y + top,
                                  mul_Div(i + 1, target->width, columns_) - left,
                                  mul_Div(j + 1, target->height, rows_) - top};
            const CanvasRect visible = intersection(cell, bounds);
            if (visible.width <= 0 || visible.height <= 0) continue;
            const HRESULT hr = CChartProxy::draw_Fitted(canvas, &cell, &visible);
            // The first failure ends the loop; cells drawn before it stay on the canvas.
            if (FAILED(hr)) return hr;
        }
    }
    return S_OK;
}

HRESULT CGridProxy::draw(ICanvas* canvas, const CanvasRect* clip) {
    CanvasRect whole{0, 0, 0, 0};
    // This is the grid's own get_Size, so the whole grid is drawn unscaled from the origin.
    const HRESULT hr = get_Size(&whole.width, &whole.height);
    if (FAILED(hr)) return hr;
    return draw_Fitted(canvas, &whole, clip);
}

HRESULT CGridProxy::get_TilePrint(ITilePrint** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The chart under the proxies gives the print font and the tree.
    IGraphTree* below = inner();
    // Proxies may be stacked, so this steps down until the object is no proxy. A null pointer also
    // ends the loop, since its dynamic_cast gives null, and the check below then returns E_FAIL.
    while (auto* proxy = dynamic_cast<CChartProxy*>(below))
        below = proxy->inner();
    auto* chart = dynamic_cast<CGraphTree*>(below);
    if (!chart) return E_FAIL;
    ComPtr<IUnknown> tree;
    ComPtr<ITilePrint> own;
    // A chart without a tile print is no error here: tree stays null and is passed on like that.
    if (SUCCEEDED(chart->get_TilePrint(&own))) own->get_Tree(&tree);
    ComPtr<IGraphTree> whole;
    // The tile print gets a proxy around this grid, not the chart below, so what it asks of whole
    // reaches the grid's own size and drawing code.
    HRESULT hr = create_GridProxy(this, &whole);
    if (FAILED(hr)) return hr;
    try {
        ComPtr<CTile> tiles = com::make_object<CTile>(*chart, whole.Get(), tree.Get());
        // QueryInterface gives the caller a reference of its own; the one in tiles goes at the end
        // of the block.
        return tiles->QueryInterface(IID_PPV_ARGS(out));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CGridProxy::get_Grid(int* columns, int* rows) {
    if (columns) *columns = columns_;
    if (rows) *rows = rows_;
    return S_OK;
}

HRESULT CGridProxy::set_Grid(int columns, int rows) {
    // Both counts are checked before either is stored, so a refused call leaves the old grid in
    // place. They are divisors in draw_Fitted, where mul_Div would return the value undivided for
    // a zero, and factors in get_Size, where a zero would make the grid empty.
    if (columns == 0 || rows == 0) return E_INVALIDARG;
    columns_ = columns;
    rows_ = rows;
    return S_OK;
}

HRESULT CGridProxy::map_Rect(CanvasRect* out, const CanvasRect* rect, int column, int row) {
    if (!out || !rect) return E_INVALIDARG;
    LONG gridWidth = 0;
    LONG gridHeight = 0;
    LONG w = 0;
    LONG h = 0;
    // The first call gives the size of the whole grid, the qualified one the size of a single
    // inner chart, both unscaled.
    HRESULT hr = get_Size(&gridWidth, &gridHeight);
    if (SUCCEEDED(hr)) hr = CChartProxy::get_Size(&w, &h);
    if (FAILED(hr)) return hr;
    const LONG c = mul_Div(column, w, columns_);
    const LONG e = mul_Div(row, h, rows_);
    *out = CanvasRect{mul_Div(c, rect->width, gridWidth) + rect->x,
                      mul_Div(e, rect->height, gridHeight) + rect->y, mul_Div(w, rect->width, gridWidth),
                      mul_Div(h, rect->height, gridHeight)};
    return S_OK;
}

template <class Proxy>
HRESULT make_Proxy(IGraphTree* inner, IGraphTree** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    try {
        ComPtr<Proxy> proxy = com::make_object<Proxy>();
        // The inner chart is set before the proxy is handed out, and Detach then passes the
        // reference to the caller, who has to release it.
        proxy->set_Inner(inner);
        *out = static_cast<IGraphTree*>(proxy.Detach());
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_INVALIDARG;
    }
}

HRESULT create_ChartProxy(IGraphTree* inner, IGraphTree** out) {
    return make_Proxy<CChartProxy>(inner, out);
}

HRESULT create_GridProxy(IGraphTree* inner, IGraphTree** out) {
    return make_Proxy<CGridProxy>(inner, out);
}

}  // namespace TavGraph
