// The second family-tree chart: a graph of person and family nodes of a chart type, laid out by the layout
// library and drawn on any surface, with a selection of up to two objects, the relationship path between
// them and the object under a point. Listeners of IPropertyNotifySink hear DISPID_SELECTED after a change of
// the selection.
#pragma once

#include <memory>
#include <vector>

#include "TavCommon/connections/CInConnections.h"
#include "TavCore/charts/config/CBoxRenderer.h"
#include "TavCore/charts/config/CGraphConfigEx.h"
#include "TavCore/charts/draw/CBoxText.h"
#include "TavCore/charts/paths/CPathManager.h"
#include "TavCore/charts/relationshipgraph/CGraph2Parts.h"
#include "TavCore/charts/relationshipgraph/CGraphContext2.h"
#include "TavCore/charts/relationshipgraph/CHitIndex.h"
#include "TavCore/charts/relationshipgraph/Graph2Export.h"
#include "model/IConfigurable.h"
#include "model/IExport.h"
#include "model/IFamilyTree.h"
#include "model/IGraphHitTest.h"
#include "model/IGraphTree2.h"
#include "model/IPersonLink.h"
#include "model/ISelectionTarget.h"
#include "platform/com/ComObject.h"
#include "platform/com/StaticObject.h"

namespace TavGraph {

class CDrawScene;

// What a drawing covers: the nodes and edges, the path between the selected objects.
inline constexpr int kDrawChart = 1;
inline constexpr int kDrawPath = 2;
// The property change after a change of the selection.
inline constexpr LONG kDispidSelected = -527;

// The filled head of an edge ending at `end`: 45 units long and wide along the last segment, beyond the end.
std::vector<POINT> arrow_Head(POINT before, POINT end);
// The rectangle a chart's metafile takes: the bounds' origin, fitted into 16383 × 16383 keeping the ratio.
CanvasRect handle_Rect(const CanvasRect& bounds);

class CGraphTree2 final : public com::ComObject<IGraphTree2, IGraphHitTest, IPersonLink, ISelectionTarget,
                                                IConfigurable, IExport> {
public:
    // A counted chart with one reference.
    static HRESULT create(IFamilyTree* tree, IGraphTree2** out);

    explicit CGraphTree2(IFamilyTree* tree);
    ~CGraphTree2() override;

    // Tests lay out with their own layouters.
    void set_Layouters(CLayouterFactories factories) { layouters_ = factories; }
    CGraphCfg& config() { return config_->settings(); }
    const CGraphContext2* context() const { return context_.get(); }
    const CHitIndex& hit_Index() const { return index_; }
    IFamilyTree* tree() const { return tree_.Get(); }

    // The graph of the type from the start, measured, not laid out; failures are thrown.
    std::unique_ptr<CGraphContext2> make_Context(IUnknown* start, int type);
    // Draws onto the surface at 1:1 what the flags ask for; false without a layout.
    bool draw(ICanvas* canvas, int flags);
    // The metafile of a drawing with the flags; a null handle for an empty chart.
    HRESULT make_Handle(HANDLE* out, int format, int flags);
    // Updates the selection pair and tells the listeners; S_FALSE when a null object cleared it.
    HRESULT select_Object(IUnknown* object);
    IUnknown* first_Selected() const { return first_.Get(); }
    IUnknown* second_Selected() const { return second_.Get(); }
    // Tells the listeners of a change (DISPID_PICTURE: the chart was built anew).
    void announce_Change(LONG dispid);

    // IGraphTree2
    HRESULT create_Tree(IUnknown* start, int type) override;
    HRESULT get_Handle(HANDLE* out, int format) override;
    HRESULT get_Config(IGraphConfig** out) override;
    HRESULT get_Picture(IUnknown** out) override;
    HRESULT get_Size(LONG* width, LONG* height) override;
    HRESULT get_Reader(IUnknown** out, LONG width, LONG height) override;
    HRESULT find_Person(LONG id, IPerson** out) override;

    // IGraphHitTest: the point maps from the caller's view rectangle into the chart's bounds; the flags are
    // not used. get_Selected answers only IPerson, through IPersonLink.
    HRESULT hit_Test(POINT point, const CanvasRect* view, int flags, REFIID iid, void** out) override;
    HRESULT get_Selected(REFIID iid, void** out) override;

    // IPersonLink: the first selected object as it was selected; S_FALSE and null without one.
    HRESULT get_Person(IPerson** person) override;

    // ISelectionTarget: the person of the identifier in the chart's graph; a person, selected as it is.
    HRESULT set_SelectedId(LONG id) override;
    HRESULT set_Selected(IPerson* person) override;
    HRESULT set_ListMode(LONG) override { return E_NOTIMPL; }

    // IConfigurable: the chart keeps no settings of its own.
    bool load_Settings(IProperties*) override { return false; }
    bool save_Settings(IProperties*) override { return false; }
    bool Configure(HWND, IUnknown*, LONG_PTR) override { return false; }

    // The settings files: both open the store, then end in E_FAIL, as the chart keeps no settings of its own.
    HRESULT read_Gfg(IInputSource* source);
    HRESULT write_Gfg(IOutputSink* sink);
    // The persistence part of the settings files (not reachable through QueryInterface).
    IPersistFilter* settings_Filter() { return &settingsFilter_; }
    // The persistence part of the exports (not reachable through QueryInterface).
    IPersistFilter* export_Filter() { return &exportFilter_; }
    // The layout settings handed to the layout context.
    ILayoutSettings* layout_Settings() { return &settings_; }
    // IExport: the common library's save dialog over the export filters when the path is null; the format
    // by the filter of the path. The context is not used.
    HRESULT Export(const char16_t* path, LONG_PTR context, HWND owner) override;

protected:
    IUnknown* get_Inner() const override { return connections_.GetUnknown(); }
    // The persons, families and property bag.
    HRESULT query_TearOff(REFIID iid, void** out) override;

private:
    class CLayoutSettings final : public com::StaticObject<com::ComObject<ILayoutSettings>> {
    public:
        explicit CLayoutSettings(CGraphTree2& chart) : chart_(chart) {}
        HRESULT get_LayoutMode(LONG* mode) override;
        HRESULT get_NodeDistance(LONG* x, LONG* y) override;
        HRESULT get_LayoutValue(LONG* value) override;

    private:
        CGraphTree2& chart_;
    };

    void reset();
    void build(IUnknown* start, int type);
    void draw_Path(CDrawScene& scene);
    void draw_Route(CDrawScene& scene, const CRouteRecord& route);

    com::ComPtr<IFamilyTree> tree_;
    com::ComPtr<CGraphConfigEx> config_;
    CBoxRenderer renderer_;
    CBoxText personText_;
    CBoxText familyText_;
    CLayouterFactories layouters_ = default_Layouters();
    std::unique_ptr<CGraphContext2> context_;
    CPathManager paths_;
    com::ComPtr<IUnknown> first_;
    com::ComPtr<IUnknown> second_;
    CHitIndex index_{5, 8};
    CInConnections connections_;
    CLayoutSettings settings_{*this};
    CGraph2SettingsFilter settingsFilter_{*this};
    CGraph2ExportFilter exportFilter_{*this};
};

}  // namespace TavGraph
