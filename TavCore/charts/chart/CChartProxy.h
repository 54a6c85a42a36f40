// Charts presented under the chart interface: a proxy that passes every operation to an inner chart, and a
// grid proxy that draws the inner chart repeated in columns and rows (the sheets of a tile print).
#pragma once

#include "model/IGraphTree.h"
#include "model/IGridLayout.h"
#include "model/IParentLink.h"
#include "platform/com/ComExtension.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace TavGraph {

// Holds the inner chart without a reference; every operation answers E_FAIL without one.
class CChartProxy : public com::ComObject<IGraphTree, IParentLink> {
public:
    CChartProxy() = default;

    virtual void set_Inner(IGraphTree* inner) { inner_ = inner; }
    IGraphTree* inner() const { return inner_; }

    HRESULT get_Size(LONG* width, LONG* height) override;
    HRESULT get_ScaledSize(LONG* width, LONG* height) override;
    HRESULT has_Background() override;
    HRESULT draw_Fitted(ICanvas* canvas, const CanvasRect* target, const CanvasRect* clip) override;
    HRESULT draw(ICanvas* canvas, const CanvasRect* clip) override;
    HRESULT create_Chart(IUnknown* start, int kind) override;
    HRESULT set_Scale(int numerator, int denominator) override;
    HRESULT get_Scale(int* numerator, int* denominator) override;
    HRESULT get_Generations(int* count) override;
    HRESULT move_Current(int direction, IUnknown** object) override;
    HRESULT hit_Test(POINT point, const CanvasRect* view, int flags, REFIID iid, void** out) override;
    HRESULT get_ObjectRect(IUnknown* person, CanvasRect* rect) override;
    HRESULT select_From(IUnknown* selection) override;
    HRESULT get_TilePrint(ITilePrint** out) override;
    HRESULT get_Metafile(HANDLE* out, int format) override;
    HRESULT get_Config(IGraphConfig** out) override;
    HRESULT get_Objects(IUnknown** out) override;
    HRESULT get_ObjectsOf(LONG id, IUnknown** out) override;
    HRESULT create_Image(IUnknown** out, LONG width, LONG height) override;
    HRESULT create_EmfPicture(IUnknown** out) override;
    HRESULT query_Object(IUnknown* object, REFIID iid, void** out) override;
    HRESULT get_Nodes(std::vector<CGraphNode*>* nodes) override;
    HRESULT create_Drawable(IUnknown** out, LONG_PTR argument) override;
    HRESULT get_Layout(IUnknown** out) override;
    HRESULT get_Graph(IUnknown** designer) override;
    HRESULT get_Tree(IUnknown** out) override;
    HRESULT set_Designer(IUnknown* object) override;
    HRESULT get_PaneValue(LONG_PTR* value) override;
    HRESULT query_Config(REFIID iid, void** out) override;
    HRESULT get_GraphObject(IGraphObject** out, CGraphNode* node) override;
    HRESULT query_NodeObject(CGraphNode* node, REFIID iid, void** out) override;
    HRESULT get_PersonList(IUnknown** out) override;
    HRESULT get_PersonManager(IUnknown* object, IPersonManager** out) override;
    HRESULT configure_TilePrint(bool noDialog) override;
    HRESULT get_Configurable(IConfigurable** out) override;
    HRESULT is_Handled(LONG_PTR argument) override;
    HRESULT refresh(LONG_PTR argument) override;

    // IParentLink: the inner chart's; E_NOINTERFACE when it has none.
    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override;
    HRESULT get_Members(IUnknown** out) override;

protected:
    template <class... Params, class... Args>
    HRESULT forward(HRESULT (IGraphTree::*operation)(Params...), Args&&... args) {
        return inner_ ? (inner_->*operation)(std::forward<Args>(args)...) : E_FAIL;
    }
    template <class... Params, class... Args>
    HRESULT forward_Link(HRESULT (IParentLink::*operation)(Params...), Args&&... args);

private:
    IGraphTree* inner_ = nullptr;
};

// The inner chart (held by a reference) in a grid of columns × rows, 1 × 1 at first.
class CGridProxy final : public com::ComExtension<CChartProxy, IGridLayout> {
public:
    void set_Inner(IGraphTree* inner) override;

    // The inner size times the columns and the rows.
    HRESULT get_Size(LONG* width, LONG* height) override;
    // Scales the caller's two values by the inner chart's drawn size over its size.
    HRESULT get_ScaledSize(LONG* width, LONG* height) override;
    // Each non-empty cell of the target, cut by the clip, drawn fitted by the inner chart.
    HRESULT draw_Fitted(ICanvas* canvas, const CanvasRect* target, const CanvasRect* clip) override;
    // The whole grid at the origin.
    HRESULT draw(ICanvas* canvas, const CanvasRect* clip) override;
    HRESULT get_TilePrint(ITilePrint** out) override;

    HRESULT get_Grid(int* columns, int* rows) override;
    HRESULT set_Grid(int columns, int rows) override;
    HRESULT map_Rect(CanvasRect* out, const CanvasRect* rect, int column, int row) override;

private:
    ComPtr<IGraphTree> held_;
    int columns_ = 1;
    int rows_ = 1;
};

// Either proxy over the inner chart, handed out for IGraphTree.
HRESULT create_ChartProxy(IGraphTree* inner, IGraphTree** out);
HRESULT create_GridProxy(IGraphTree* inner, IGraphTree** out);

}  // namespace TavGraph
