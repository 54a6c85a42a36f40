// The frame a box designer puts around a chart: the chart's current designer, the class of the designer the
// frame was made for, the frame pane with its geometry, and the offset the chart gave the pane. A framed
// chart's sizes, scale, offset, drawing, hit tests and settings go through the pane.
//
// The pane holds the chart's drawable (the content), which calls back into the chart. While the chart
// forwards a call into its frame the frame is disabled, so that those calls reach the chart's own code
// instead of the frame again. The content holds no reference on the chart (the chart holds the pane): the
// chart detaches every content it made when it goes.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "TavCore/charts/chart/CGraphObject.h"
#include "model/IBoxDesign.h"
#include "model/IConfigurable.h"
#include "model/IGraphHitTest.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/coords.h"

namespace TavGraph {

class CChartFrame {
public:
    CChartFrame() = default;
    ~CChartFrame() {
        for (CGraphObject* content : contents_)
            content->detach();
    }
    CChartFrame(const CChartFrame&) = delete;
    CChartFrame& operator=(const CChartFrame&) = delete;

    // The frame disabled for a scope; nested scopes restore what they found.
    class Forwarding {
    public:
        explicit Forwarding(const CChartFrame& frame) : enabled_(frame.enabled_), was_(frame.enabled_) {
            enabled_ = false;
        }
        ~Forwarding() { enabled_ = was_; }
        Forwarding(const Forwarding&) = delete;
        Forwarding& operator=(const Forwarding&) = delete;

    private:
        bool& enabled_;
        bool was_;
    };
    Forwarding forward() const { return Forwarding(*this); }

    IDesigner* designer() const { return designer_.Get(); }
    void set_Designer(com::ComPtr<IDesigner> designer) { designer_ = std::move(designer); }

    // True when the designer's class differs from the one the frame was made for; the old frame is then
    // dropped and the new class remembered. False without a designer.
    bool take_DesignerClass() {
        if (!designer_) return false;
        const GUID* id = designer_->get_ClassID();
        const GUID designerClass = id ? *id : GUID{};
        if (designerClass == designerClass_) return false;
        designerClass_ = designerClass;
        pane_ = nullptr;
        geometry_ = nullptr;
        return true;
    }
    bool has_DesignerClass() const { return designerClass_ != GUID{}; }

    // A drawable of the chart handed to a designer; detached when the chart goes.
    void add_Content(CGraphObject* content) { contents_.push_back(content); }
    void forget_Content(CGraphObject* content) { std::erase(contents_, content); }

    // Takes a design as the frame: it must be a pane with a geometry, else the chart stays unframed.
    bool take_Design(IDrawable* design) {
        pane_ = nullptr;
        geometry_ = nullptr;
        offset_ = POINT{0, 0};
        com::ComPtr<IPane> pane;
        com::ComPtr<IGeometry> geometry;
        if (!design || FAILED(design->QueryInterface(IID_PPV_ARGS(&pane))) || !pane ||
            FAILED(design->QueryInterface(IID_PPV_ARGS(&geometry))) || !geometry)
            return false;
        pane_ = std::move(pane);
        geometry_ = std::move(geometry);
        return true;
    }

    bool exists() const { return pane_ && geometry_; }
    bool is_Enabled() const { return enabled_ && exists(); }

    // A face of the frame pane, or null.
    template <class Face>
    com::ComPtr<Face> pane_Face() const {
        com::ComPtr<Face> face;
        if (pane_) pane_->QueryInterface(IID_PPV_ARGS(&face));
        return face;
    }

    // The pane laid out for a unit (the chart's height) and moved to the origin.
    bool lay_Out(LONG unit) const {
        const auto scope = forward();
        const bool laidOut = SUCCEEDED(geometry_->lay_Out(unit));
        return SUCCEEDED(geometry_->move_To(POINT{0, 0})) && laidOut;
    }

    // The pane's rectangle unscaled, or drawn (scale and offset applied).
    HRESULT get_Rect(CanvasRect* rect) const {
        const auto scope = forward();
        return SUCCEEDED(geometry_->get_Extent(rect)) ? S_OK : E_FAIL;
    }
    HRESULT get_MappedRect(CanvasRect* rect) const {
        const auto scope = forward();
        return SUCCEEDED(geometry_->get_Bounds(rect)) ? S_OK : E_FAIL;
    }

    // A scale removes the offset, as it removes a chart's shift.
    bool set_Scale(int numerator, int denominator) {
        const auto scope = forward();
        bool done = SUCCEEDED(geometry_->set_Scale(numerator, denominator));
        if (offset_.x || offset_.y) {
            offset_ = POINT{0, 0};
            done = SUCCEEDED(geometry_->set_Zoom(0, 0)) && done;
        }
        return done;
    }
    // Shifts the drawn pane by (dx, dy) from where it is.
    bool shift(LONG dx, LONG dy) {
        offset_ = POINT{gdi::add_Long(offset_.x, dx), gdi::add_Long(offset_.y, dy)};
        const auto scope = forward();
        return SUCCEEDED(geometry_->set_Zoom(offset_.x, offset_.y));
    }

    // The pane drawn on the surface's device within the clip.
    bool draw(ICanvas* canvas, const CanvasRect& clip) const {
        com::ComPtr<IDrawable> drawable = pane_Face<IDrawable>();
        com::ComPtr<ICanvasDevice> device;
        device.Attach(canvas->CreateDevice(false));
        if (!drawable || !device) return false;
        const auto scope = forward();
        return drawable->draw_Into(device.Get(), &clip);
    }

    // E_FAIL when the pane does not hit-test.
    HRESULT hit_Test(POINT point, const CanvasRect* view, int flags, REFIID iid, void** out) const {
        com::ComPtr<IGraphHitTest> test = pane_Face<IGraphHitTest>();
        if (!test) return E_FAIL;
        const auto scope = forward();
        return test->hit_Test(point, view, flags, iid, out);
    }

    // Whether the pane has a background that is not empty.
    bool has_Background() const {
        com::ComPtr<IBackground> background;
        {
            const auto scope = forward();
            background.Attach(pane_->get_Background());
        }
        return background && !background->is_Empty();
    }

    // The pane's settings; false when the pane keeps none.
    bool load_Settings(IProperties* store) const { return settings(store, &IConfigurable::load_Settings); }
    bool save_Settings(IProperties* store) const { return settings(store, &IConfigurable::save_Settings); }

private:
    bool settings(IProperties* store, bool (IConfigurable::*operation)(IProperties*)) const {
        com::ComPtr<IConfigurable> configurable = pane_Face<IConfigurable>();
        if (!configurable) return false;
        const auto scope = forward();
        return (configurable.Get()->*operation)(store);
    }

    mutable bool enabled_ = true;
    com::ComPtr<IDesigner> designer_;
    GUID designerClass_{};
    com::ComPtr<IPane> pane_;
    com::ComPtr<IGeometry> geometry_;
    POINT offset_{0, 0};
    std::vector<CGraphObject*> contents_;
};

}  // namespace TavGraph
