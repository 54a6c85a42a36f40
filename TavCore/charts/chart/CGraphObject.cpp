#include "TavCore/charts/chart/CGraphObject.h"

#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/foundation/module/CoreModule.h"

namespace TavGraph {

namespace {
constexpr UINT kTextChartClass = 4489;
constexpr const char16_t* kSection = u"CGraphObject";
}  // namespace

CGraphObject::CGraphObject(CGraphTree& chart) : hold_(&chart), chart_(chart) {}

HRESULT CGraphObject::get_Parent(IUnknown** out) {
    return chart_.get_Parent(out);
}

HRESULT CGraphObject::get_Root(IFamilyTree** out) {
    return chart_.get_Root(out);
}

HRESULT CGraphObject::get_Members(IUnknown** out) {
    return chart_.get_Members(out);
}

bool CGraphObject::draw_Into(ICanvasDevice* device, const CanvasRect* rect) {
    ICanvas* canvas = device ? device->get_Canvas() : nullptr;
    if (!canvas || !rect) return false;
    return chart_.draw_Fitted(canvas, *rect, *rect) == S_OK;
}

HRESULT CGraphObject::get_ClassText(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = get_ClassName();
    return S_OK;
}

HRESULT CGraphObject::hit_Test(POINT point, const CanvasRect* view, int flags, REFIID iid, void** out) {
    return chart_.hit_Test(point, view, flags, iid, out);
}

HRESULT CGraphObject::get_Selected(REFIID iid, void** out) {
    return chart_.get_Selected(iid, out);
}

HRESULT CGraphObject::get_Extent(CanvasRect* rect) {
    if (!rect) return E_POINTER;
    if (!chart_.root()) return E_FAIL;
    *rect = chart_.root()->bounds();
    return S_OK;
}

HRESULT CGraphObject::lay_Out(LONG) {
    // The chart lays itself out from its start person; a frame has nothing to add.
    return chart_.root() ? S_OK : E_FAIL;
}

HRESULT CGraphObject::move_To(POINT point) {
    CChartRoot* root = chart_.root();
    if (!root) return E_FAIL;
    const CanvasRect bounds = root->bounds();
    root->move_By(point.x - bounds.x, point.y - bounds.y);
    int n = 1;
    int d = 1;
    chart_.get_Scale(&n, &d);
    return chart_.set_Scale(n, d);
}

HRESULT CGraphObject::get_Bounds(CanvasRect* rect) {
    if (!rect) return E_POINTER;
    if (!chart_.root()) return E_FAIL;
    return chart_.get_ScaledExtent(rect);
}

HRESULT CGraphObject::set_Scale(int numerator, int denominator) {
    return chart_.set_Scale(numerator, denominator);
}

HRESULT CGraphObject::set_Zoom(int numerator, int denominator) {
    return chart_.set_Scale(numerator, denominator);
}

bool CGraphObject::load_Settings(IProperties* store) {
    if (!store || !store->push_Section(kSection)) return false;
    const bool read = chart_.config_Object()->load_Settings(store);
    store->pop_Section();
    return read;
}

bool CGraphObject::save_Settings(IProperties* store) {
    if (!store || !store->push_Section(kSection)) return false;
    const bool written = chart_.config_Object()->save_Settings(store);
    store->pop_Section();
    return written;
}

bool CGraphObject::Configure(HWND owner, IUnknown* object, LONG_PTR context) {
    return chart_.config_Object()->Configure(owner, object, context);
}

const char16_t* CGraphObject::get_ClassName() {
    return core::load_String(kTextChartClass);
}

HRESULT CGraphObject::FileOpen(const char16_t* path, HWND owner) {
    return chart_.FileOpen(path, owner);
}

HRESULT CGraphObject::FileSave(HWND owner) {
    return chart_.FileSave(owner);
}

HRESULT CGraphObject::FileSaveAs(const char16_t* path, HWND owner) {
    return chart_.FileSaveAs(path, owner);
}

HRESULT CGraphObject::query_Object(REFIID iid, void** out) {
    return static_cast<IObjectInfo&>(chart_).query_Object(iid, out);
}

HRESULT CGraphObject::get_Caption(const char16_t** kind, const char16_t** text) {
    return chart_.get_Caption(kind, text);
}

HRESULT CGraphObject::get_Properties(IUnknown** collection) {
    return chart_.get_Properties(collection);
}

HRESULT CGraphObject::get_Icon(HICON* icon) {
    return chart_.get_Icon(icon);
}

HRESULT CGraphObject::get_IconId(LONG* id) {
    return chart_.get_IconId(id);
}

HRESULT CGraphObject::get_String(const char16_t** text) {
    return chart_.get_String(text);
}

HRESULT create_GraphProxy(IDrawable** out, CGraphTree& chart) {
    return com::create_object<CGraphObject, com::FailureAs<E_INVALIDARG>>(out, chart);
}

}  // namespace TavGraph
