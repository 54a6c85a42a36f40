/*
 * Passes a chart's layout, scaling, drawing, hit tests and settings on to its frame pane.
 * take_DesignerClass drops the pane when the designer's class changes, and take_Design then sets
 * pane_ and geometry_ together or leaves both null. The calls on the geometry and has_Background
 * use these pointers directly, so exists() must be true before them; draw, hit_Test and the
 * settings calls ask the pane for an interface and report failure when there is none.
 */
#include "TavCore/charts/chart/CChartFrame.h"

namespace TavGraph {

CChartFrame::~CChartFrame() {
    // contents_ holds bare pointers, so a content that goes before the chart has to be taken out
    // with forget_Content first, or this would call a dead object.
    for (CGraphObject* content : contents_)
        content->detach();
}

bool CChartFrame::take_DesignerClass() {
    if (!designer_) return false;
    const GUID* id = designer_->get_ClassID();
    const GUID designerClass = id ? *id : GUID{};
    if (designerClass == designerClass_) return false;
    designerClass_ = designerClass;
    pane_ = nullptr;
    geometry_ = nullptr;
    return true;
}

bool CChartFrame::take_Design(IDrawable* design) {
    pane_ = nullptr;
    geometry_ = nullptr;
    offset_ = POINT{0, 0};
    // Held in locals until both interfaces are there, so a design with just one of them leaves no
    // half-set frame.
    com::ComPtr<IPane> pane;
    com::ComPtr<IGeometry> geometry;
    if (!design || FAILED(design->QueryInterface(IID_PPV_ARGS(&pane))) || !pane ||
        FAILED(design->QueryInterface(IID_PPV_ARGS(&geometry))) || !geometry)
        return false;
    pane_ = std::move(pane);
    geometry_ = std::move(geometry);
    return true;
}

bool CChartFrame::lay_Out(LONG unit) const {
    const auto scope = forward();
    const bool laidOut = SUCCEEDED(geometry_->lay_Out(unit));
    // The move comes first in the condition so that it runs even after a failed layout; the result
    // still needs both.
    return SUCCEEDED(geometry_->move_To(POINT{0, 0})) && laidOut;
}

HRESULT CChartFrame::get_Rect(CanvasRect* rect) const {
    const auto scope = forward();
    return SUCCEEDED(geometry_->get_Extent(rect)) ? S_OK : E_FAIL;
}

HRESULT CChartFrame::get_MappedRect(CanvasRect* rect) const {
    const auto scope = forward();
    return SUCCEEDED(geometry_->get_Bounds(rect)) ? S_OK : E_FAIL;
}

bool CChartFrame::set_Scale(int numerator, int denominator) {
    const auto scope = forward();
    bool done = SUCCEEDED(geometry_->set_Scale(numerator, denominator));
    if (offset_.x || offset_.y) {
        offset_ = POINT{0, 0};
        done = SUCCEEDED(geometry_->set_Zoom(0, 0)) && done;
    }
    return done;
}

bool CChartFrame::shift(LONG dx, LONG dy) {
    // set_Zoom takes the total, not the step: shifts of 5 and then 3 send 8.
    offset_ = POINT{gdi::add_Long(offset_.x, dx), gdi::add_Long(offset_.y, dy)};
    const auto scope = forward();
    return SUCCEEDED(geometry_->set_Zoom(offset_.x, offset_.y));
}

bool CChartFrame::draw(ICanvas* canvas, const CanvasRect& clip) const {
    com::ComPtr<IDrawable> drawable = pane_Face<IDrawable>();
    com::ComPtr<ICanvasDevice> device;
    device.Attach(canvas->CreateDevice(false));
    if (!drawable || !device) return false;
    const auto scope = forward();
    return drawable->draw_Into(device.Get(), &clip);
}

HRESULT CChartFrame::hit_Test(POINT point, const CanvasRect* view, int flags, REFIID iid, void** out) const {
    com::ComPtr<IGraphHitTest> test = pane_Face<IGraphHitTest>();
    if (!test) return E_FAIL;
    const auto scope = forward();
    return test->hit_Test(point, view, flags, iid, out);
}

bool CChartFrame::has_Background() const {
    com::ComPtr<IBackground> background;
    {
        const auto scope = forward();
        // Attach takes over the reference that get_Background returns, without adding one.
        background.Attach(pane_->get_Background());
    }
    return background && !background->is_Empty();
}

bool CChartFrame::load_Settings(IProperties* store) const {
    return settings(store, &IConfigurable::load_Settings);
}

bool CChartFrame::save_Settings(IProperties* store) const {
    return settings(store, &IConfigurable::save_Settings);
}

bool CChartFrame::settings(IProperties* store, bool (IConfigurable::*operation)(IProperties*)) const {
    com::ComPtr<IConfigurable> configurable = pane_Face<IConfigurable>();
    if (!configurable) return false;
    const auto scope = forward();
    return (configurable.Get()->*operation)(store);
}

}  // namespace TavGraph
