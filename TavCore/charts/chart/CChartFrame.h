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
    ~CChartFrame();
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
    bool take_DesignerClass();
    bool has_DesignerClass() const { return designerClass_ != GUID{}; }

    // A drawable of the chart handed to a designer; detached when the chart goes.
    void add_Content(CGraphObject* content) { contents_.push_back(content); }
    void forget_Content(CGraphObject* content) { std::erase(contents_, content); }

    // Takes a design as the frame: it must be a pane with a geometry, else the chart stays unframed.
    bool take_Design(IDrawable* design);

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
    bool lay_Out(LONG unit) const;

    // The pane's rectangle unscaled, or drawn (scale and offset applied).
    HRESULT get_Rect(CanvasRect* rect) const;
    HRESULT get_MappedRect(CanvasRect* rect) const;

    // A scale removes the offset, as it removes a chart's shift.
    bool set_Scale(int numerator, int denominator);
    // Shifts the drawn pane by (dx, dy) from where it is.
    bool shift(LONG dx, LONG dy);

    // The pane drawn on the surface's device within the clip.
    bool draw(ICanvas* canvas, const CanvasRect& clip) const;

    // E_FAIL when the pane does not hit-test.
    HRESULT hit_Test(POINT point, const CanvasRect* view, int flags, REFIID iid, void** out) const;

    // Whether the pane has a background that is not empty.
    bool has_Background() const;

    // The pane's settings; false when the pane keeps none.
    bool load_Settings(IProperties* store) const;
    bool save_Settings(IProperties* store) const;

private:
    bool settings(IProperties* store, bool (IConfigurable::*operation)(IProperties*)) const;

    mutable bool enabled_ = true;
    com::ComPtr<IDesigner> designer_;
    GUID designerClass_{};
    com::ComPtr<IPane> pane_;
    com::ComPtr<IGeometry> geometry_;
    POINT offset_{0, 0};
    std::vector<CGraphObject*> contents_;
};

}  // namespace TavGraph
