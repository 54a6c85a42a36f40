/*
 * Presents a whole chart as a drawable by passing calls on to the chart and adding an offset of
 * its own. A drawable made as frame content does not hold the chart, and one made otherwise keeps
 * it alive, so the public methods test chart_ before they use it. Calls that draw, hit-test,
 * measure or scale first take unframed() from the chart and keep the result until they return. The
 * offset is stored here and put back on the chart after each successful scaling.
 */
#include "TavCore/charts/chart/CGraphObject.h"

#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/charts/chart_texts.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "platform/gdi/coords.h"

namespace TavGraph {

namespace {
// load_Settings and save_Settings both open this section, so under a changed name settings stored
// earlier are no longer found.
constexpr const char16_t* kSection = u"CGraphObject";

// The answer of a drawable whose chart is gone: a null result and E_POINTER.
template <class T>
HRESULT no_Chart(T** out) {
    // Clears the result so that a caller who ignores the error does not go on with a stale
    // pointer.
    if (out) *out = nullptr;
    return E_POINTER;
}
}  // namespace

// With frameContent set, hold_ stays empty and this object adds nothing to the chart's count;
// chart_ points at the chart in both cases.
CGraphObject::CGraphObject(CGraphTree& chart, bool frameContent)
    : hold_(frameContent ? nullptr : static_cast<IGraphTree*>(&chart)),
      chart_(&chart),
      frameContent_(frameContent) {}

CGraphObject::~CGraphObject() {
    // The chart is told only by frame content, which it can outlive; the call removes its link to
    // an object that is going away.
    if (frameContent_ && chart_) chart_->forget_FrameContent(this);
}

HRESULT CGraphObject::get_Parent(IUnknown** out) {
    if (!chart_) return no_Chart(out);
    return chart_->get_Parent(out);
}

HRESULT CGraphObject::get_Root(IFamilyTree** out) {
    if (!chart_) return no_Chart(out);
    return chart_->get_Root(out);
}

HRESULT CGraphObject::get_Members(IUnknown** out) {
    if (!chart_) return no_Chart(out);
    return chart_->get_Members(out);
}

bool CGraphObject::draw_Into(ICanvasDevice* device, const CanvasRect* rect) {
    ICanvas* canvas = device ? device->get_Canvas() : nullptr;
    if (!canvas || !rect || !chart_) return false;
    // Held in a named local so that it lasts through the drawing calls below; a bare call would
    // drop the result at the end of this statement.
    const auto own = chart_->unframed();
    if (chart_->has_Frame()) return chart_->draw(canvas, *rect);
    // The rectangle serves as both target and clip. Success codes other than S_OK, such as
    // S_FALSE, count as not drawn.
    return chart_->draw_Fitted(canvas, *rect, *rect) == S_OK;
}

HRESULT CGraphObject::get_ClassText(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = get_ClassName();
    return S_OK;
}

HRESULT CGraphObject::hit_Test(POINT point, const CanvasRect* view, int flags, REFIID iid, void** out) {
    if (!chart_) return no_Chart(out);
    const auto own = chart_->unframed();
    return chart_->hit_Test(point, view, flags, iid, out);
}

HRESULT CGraphObject::get_Selected(REFIID iid, void** out) {
    if (!chart_) return no_Chart(out);
    return chart_->get_Selected(iid, out);
}

// Gives the root's layout rectangle without the scale; get_Bounds gives the scaled extent.
HRESULT CGraphObject::get_Extent(CanvasRect* rect) {
    if (!rect) return E_POINTER;
    if (!chart_ || !chart_->root()) return E_FAIL;
    *rect = chart_->root()->bounds();
    return S_OK;
}

HRESULT CGraphObject::lay_Out(LONG) {
    // The chart lays itself out from its start person; a frame has nothing to add.
    return chart_ && chart_->root() ? S_OK : E_FAIL;
}

HRESULT CGraphObject::move_To(POINT point) {
    CChartRoot* root = chart_ ? chart_->root() : nullptr;
    if (!root) return E_FAIL;
    const CanvasRect bounds = root->bounds();
    // move_By takes a distance, not a place: bounds at (30, 20) sent to (100, 50) move by (70,
    // 30).
    root->move_By(point.x - bounds.x, point.y - bounds.y);
    int n = 1;
    int d = 1;
    // The chart's present scale is read and set again unchanged, so that this object's set_Scale
    // runs and brings the chart's shift back to offset_ after the move.
    chart_->get_Scale(&n, &d);
    return set_Scale(n, d);
}

HRESULT CGraphObject::get_Bounds(CanvasRect* rect) {
    if (!rect) return E_POINTER;
    if (!chart_ || !chart_->root()) return E_FAIL;
    const auto own = chart_->unframed();
    return chart_->get_ScaledExtent(rect);
}

HRESULT CGraphObject::set_Scale(int numerator, int denominator) {
    if (!chart_) return E_FAIL;
    const auto own = chart_->unframed();
    const HRESULT hr = chart_->set_Scale(numerator, denominator);
    // Skipped when scaling fails, which leaves the chart's shift as it is.
    if (SUCCEEDED(hr)) apply_Offset();
    return hr;
}

HRESULT CGraphObject::set_Zoom(int x, int y) {
    if (!chart_ || !chart_->root()) return E_FAIL;
    // Both values are an offset, not a scale. They are stored before being applied, so later calls
    // to set_Scale use them too.
    offset_ = POINT{x, y};
    const auto own = chart_->unframed();
    apply_Offset();
    return S_OK;
}

void CGraphObject::apply_Offset() {
    // The chart must be present, as the callers have checked. Since shift takes a difference, a
    // wanted x of 50 with the chart at 20 shifts by 30, and a second call then does nothing.
    const POINT at = chart_->get_Shift();
    if (at.x != offset_.x || at.y != offset_.y)
        chart_->shift(gdi::sub_Long(offset_.x, at.x), gdi::sub_Long(offset_.y, at.y));
}

bool CGraphObject::load_Settings(IProperties* store) {
    // push_Section comes last in the test, so an early return leaves no section open; once it
    // succeeds, pop_Section runs whether or not the reading worked.
    if (!chart_ || !store || !store->push_Section(kSection)) return false;
    const bool read = chart_->config_Object()->load_Settings(store);
    store->pop_Section();
    return read;
}

bool CGraphObject::save_Settings(IProperties* store) {
    if (!chart_ || !store || !store->push_Section(kSection)) return false;
    const bool written = chart_->config_Object()->save_Settings(store);
    store->pop_Section();
    return written;
}

bool CGraphObject::Configure(HWND owner, IUnknown* object, LONG_PTR context) {
    return chart_ && chart_->config_Object()->Configure(owner, object, context);
}

const char16_t* CGraphObject::get_ClassName() {
    return core::load_String(kTextChartClass);
}

HRESULT CGraphObject::FileOpen(const char16_t* path, HWND owner) {
    return chart_ ? chart_->FileOpen(path, owner) : E_POINTER;
}

HRESULT CGraphObject::FileSave(HWND owner) {
    return chart_ ? chart_->FileSave(owner) : E_POINTER;
}

HRESULT CGraphObject::FileSaveAs(const char16_t* path, HWND owner) {
    return chart_ ? chart_->FileSaveAs(path, owner) : E_POINTER;
}

HRESULT CGraphObject::apply(IDrawable** root, IDesigner* designer) {
    if (root) *root = nullptr;
    if (!chart_ || !designer) return E_FAIL;
    // A new frame may let go of this drawable: the chart and this object stay for the call.
    CGraphTree* chart = chart_;
    // Locals are released in reverse order, so holdSelf goes before holdChart. If that ends this
    // object, its destructor can still call forget_FrameContent on a living chart.
    ComPtr<IGraphTree> holdChart(chart);
    ComPtr<IDesignHolder> holdSelf(this);
    HRESULT hr = chart->set_Designer(designer);
    // A null root is allowed: the designer is set and no drawable is fetched.
    if (FAILED(hr) || !root) return hr;
    ComPtr<IUnknown> layout;
    hr = chart->get_Layout(&layout);
    if (FAILED(hr)) return hr;
    return layout->QueryInterface(IID_PPV_ARGS(root));
}

HRESULT CGraphObject::query_Object(REFIID iid, void** out) {
    if (!chart_) return no_Chart(out);
    // The chart also has the three-argument query_Object of IGraphTree; the cast picks the
    // IObjectInfo one.
    return static_cast<IObjectInfo&>(*chart_).query_Object(iid, out);
}

HRESULT CGraphObject::get_Caption(const char16_t** kind, const char16_t** text) {
    return chart_ ? chart_->get_Caption(kind, text) : E_POINTER;
}

HRESULT CGraphObject::get_Properties(IUnknown** collection) {
    if (!chart_) return no_Chart(collection);
    return chart_->get_Properties(collection);
}

HRESULT CGraphObject::get_Icon(HICON* icon) {
    if (!chart_) return no_Chart(icon);
    return chart_->get_Icon(icon);
}

HRESULT CGraphObject::get_IconId(LONG* id) {
    if (!chart_) {
        // no_Chart writes a null pointer and does not suit a number, so zero is written here by
        // hand.
        if (id) *id = 0;
        return E_POINTER;
    }
    return chart_->get_IconId(id);
}

HRESULT CGraphObject::get_String(const char16_t** text) {
    if (!chart_) {
        // Empty text in place of null leaves the caller a readable string even with the error.
        if (text) *text = u"";
        return E_POINTER;
    }
    return chart_->get_String(text);
}

HRESULT create_GraphProxy(IDrawable** out, CGraphTree& chart) {
    return com::create_object<CGraphObject, com::FailureAs<E_INVALIDARG>>(out, chart);
}

}  // namespace TavGraph
