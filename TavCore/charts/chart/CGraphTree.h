// The first family-tree chart: one chart of one tree grown from a start person in one of five kinds, laid
// out by the configuration's composer, drawn on any surface at a scale, hit-tested and navigated. The chart
// control and the dialogs reach it through its interfaces; the core's own callers (export, printing) use
// the C++ operations beside them.
//
// A chart made by create_GraphTree lives by its count. A chart the caller owns directly (on the stack, in a
// unique_ptr) is never freed through its count; the objects it hands out must not outlive it.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "TavCommon/connections/CInConnections.h"
#include "TavCommon/connections/COutConnections.h"
#include "TavCommon/settings/IUriManager.h"
#include "TavCore/charts/chart/CChartFrame.h"
#include "TavCore/charts/chart/CChartRoot.h"
#include "TavCore/charts/config/CBoxRenderer.h"
#include "TavCore/charts/config/CGraphConfigEx.h"
#include "TavCore/charts/draw/CBoxText.h"
#include "TavCore/charts/graph/CChartMemory.h"
#include "TavCore/foundation/notify/RelayFaces.h"
#include "model/ICanvasFactory.h"
#include "model/IClipboardCommands.h"
#include "model/ICloneable.h"
#include "model/IConfigurable.h"
#include "model/IDocumentFile.h"
#include "model/IExport.h"
#include "model/IFamilyEvents.h"
#include "model/IFamilyTree.h"
#include "model/IFileLink.h"
#include "model/IGraphHitTest.h"
#include "model/IGraphTree.h"
#include "model/IIconSource.h"
#include "model/IObjectFactory.h"
#include "model/IParentLink.h"
#include "model/IPersonEvents.h"
#include "model/IPersonListEvents.h"
#include "model/IPersonManager.h"
#include "model/ISelection.h"
#include "model/ISelectionTarget.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IObjectInfo.h"
#include "streams/stringable.h"

namespace core {
class CFamilyTree;
}

namespace TavGraph {

// Bits of hit_Test's flags.
inline constexpr int kHitExact = 1;
inline constexpr int kHitSelect = 4;
inline constexpr int kHitClear = 8;
inline constexpr int kHitToggle = 16;

// The kind that relays out from the present start person.
inline constexpr int kKeepKind = 5;

class CChartPrinting;

class CGraphTree final
    : public com::ComObject<IGraphTree, ISelection, ISelectionTarget, IClipboardCommands, IGraphHitTest,
                            IExport, IParentLink, IObjectInfo, IConfigurable, IPersonManager,
                            IPersonListEvents, IFamilyEvents, IPersonEvents, ICanvasFactory, IStringable,
                            IObjectFactory, ICloneable, IDocumentFile, IFileLink, IIconSource>,
      private com::IRelayHost {
public:
    // A counted chart with one reference; a null tree makes a chart without tree.
    static HRESULT create(IFamilyTree* tree, IGraphTree** out);

    explicit CGraphTree(IFamilyTree* tree);
    ~CGraphTree() override;
    CGraphTree(const CGraphTree&) = delete;
    CGraphTree& operator=(const CGraphTree&) = delete;

    CGraphCfg& config() { return config_->settings(); }
    CGraphConfigEx* config_Object() { return config_.Get(); }

    // Lays the chart out from the person in the kind (0 to 4), then brings its drawn size into 200 to
    // 32767 units. A null person with kind 5 lays out again from the present start person; E_INVALIDARG
    // for another kind, E_FAIL when the layout fails (the chart then has none).
    HRESULT create_Chart(core::CPerson* person, int kind);
    HRESULT create_Chart(std::nullptr_t, int kind) {
        return create_Chart(static_cast<core::CPerson*>(nullptr), kind);
    }
    // Lays out again from the present start person and keeps the scale; false without a layout.
    bool relayout();
    bool is_LaidOut() const { return root_ != nullptr; }
    CChartRoot* root() { return root_.get(); }

    // Unscaled and drawn size (the frame's when framed); E_FAIL before the first layout.
    HRESULT get_Size(SIZE* size) const;
    HRESULT get_ScaledSize(SIZE* size) const;
    HRESULT set_Scale(int numerator, int denominator) override;
    HRESULT get_Scale(int* numerator, int* denominator) override;
    void get_Scale(int* numerator, int* denominator) const {
        if (numerator) *numerator = numerator_;
        if (denominator) *denominator = denominator_;
    }
    // The unscaled and the drawn chart rectangle (the frame's when framed); E_FAIL before the first layout.
    HRESULT get_Extent(CanvasRect* rect) const;
    HRESULT get_ScaledExtent(CanvasRect* rect) const;
    // Shifts every drawn rectangle (a frame: its offset) by (dx, dy); a new scale removes the shift.
    HRESULT shift(LONG dx, LONG dy);
    // The shift of the drawn rectangles since the scale was applied.
    POINT get_Shift() const { return shift_; }
    // Fits the drawn chart into a box: W : w when W × h < H × w, else H : h.
    HRESULT fit_Into(LONG width, LONG height);
    int get_Generations();

    // False without a layout. A framed chart has its frame drawn.
    bool draw(ICanvas* canvas, const CanvasRect& clip);
    // Drawn fitted into the rectangle; the scale is set back afterwards. E_FAIL without a layout.
    HRESULT draw_Fitted(ICanvas* canvas, const CanvasRect& rect, const CanvasRect& clip);
    // Scales and shifts the drawn rectangles as draw_Fitted draws them into the rectangle; the caller sets
    // the scale back. E_FAIL without a layout.
    HRESULT fit_To(const CanvasRect& rect);

    // Records the whole chart at 1:1 (or shrunk to the metafile limit) into a metafile handle: enhanced, or
    // a Windows metafile picture. The scale is set back afterwards; false without a layout.
    bool export_MetafileHandle(void** handle, bool enhanced);

    // The node at (exact) or nearest to the point in drawn units, with the selection flags applied; E_FAIL
    // when no node was found or the selection was cleared.
    HRESULT hit_Test(POINT point, int flags, CGraphNode** out);
    // Moves the current node to its neighbour in the direction (from the root's first tree without one).
    HRESULT move_Current(int direction, CGraphNode** out);
    HRESULT move_Current(int direction, std::nullptr_t) {
        return move_Current(direction, static_cast<CGraphNode**>(nullptr));
    }
    CGraphNode* current() const { return current_; }
    void set_Current(CGraphNode* node) { current_ = node; }
    // The node of a person id, first in pre-order; null for none.
    CGraphNode* find_Node(LONG id) const;
    // The neighbour of a person or family node in a navigation direction (mapped through its frame entry).
    static CGraphNode* get_Neighbour(CGraphNode* node, int direction);

    // The family of several that kind 4 showed for a person: by the other partner's id.
    void remember_Family(core::CPerson* person, core::CFamily* family);
    core::CFamily* remembered_Family(core::CPerson* person) const;

    // The person and family faces of a node (a family node's person is the partner it shows).
    static IUnknown* object_Of(const CGraphNode* node);
    // The fan origin: the root's accumulated offset at the current scale.
    POINT fan_Origin() const;
    // Every node, a node before its children.
    std::vector<CGraphNode*> all_Nodes() const;

    // IGraphTree
    HRESULT get_Size(LONG* width, LONG* height) override;
    HRESULT get_ScaledSize(LONG* width, LONG* height) override;
    HRESULT has_Background() override;
    HRESULT draw_Fitted(ICanvas* canvas, const CanvasRect* target, const CanvasRect* clip) override;
    HRESULT draw(ICanvas* canvas, const CanvasRect* clip) override;
    HRESULT create_Chart(IUnknown* start, int kind) override;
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

    // ISelection and IGraphHitTest: the chart, its tree, or the current node's object.
    HRESULT get_Selected(REFIID iid, void** out) override;

    // ISelectionTarget: the current node becomes the node of the id (none when there is none); a person
    // selects its id, a null person clears the current node (S_FALSE).
    HRESULT set_SelectedId(LONG id) override;
    HRESULT set_Selected(IPerson* person) override;
    HRESULT set_ListMode(LONG) override { return S_OK; }

    // IParentLink
    HRESULT get_Parent(IUnknown** out) override;
    HRESULT get_Root(IFamilyTree** out) override;
    HRESULT get_Members(IUnknown** out) override;

    // IObjectInfo
    HRESULT query_Object(REFIID iid, void** out) override;
    HRESULT get_Caption(const char16_t** kind, const char16_t** text) override;
    HRESULT get_Properties(IUnknown** collection) override;

    // IPersonManager: the persons of all nodes.
    HRESULT get_Persons(IObjectCollection** out) override;

    // IStringable: "kind, start : (width x height)".
    HRESULT get_String(const char16_t** text) override;

    // IConfigurable: the frame's settings (loading lays the chart out again); a chart without frame answers
    // false. Configure edits the chart's design in the designer manager's window and lays the chart out
    // again: true when the window was confirmed and the layout succeeded.
    bool load_Settings(IProperties* store) override;
    bool save_Settings(IProperties* store) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // ICloneable
    HRESULT clone_Object(REFIID iid, void** out) override;
    HRESULT new_Object(REFIID iid, void** out) override;

    // IDocumentFile: the chart's settings file (*.gfg) through the common library's file dialogs, with the
    // tree's URI manager; the settings are the frame's, so a chart without frame neither reads nor writes
    // one.
    HRESULT FileOpen(const char16_t* path, HWND owner) override;
    HRESULT FileSave(HWND owner) override;
    HRESULT FileSaveAs(const char16_t* path, HWND owner) override;

    // IFileLink: the configuration's file path.
    HRESULT get_Path(const char16_t** path) override;
    HRESULT get_FullPath(const char16_t* base, const char16_t** path) override;
    HRESULT update_Path(const char16_t* path) override;
    HRESULT put_Path(const char16_t* path) override;
    HRESULT put_RelativePath(const char16_t* base, const char16_t* path) override;
    HRESULT move_Base(const char16_t* newBase, const char16_t* oldBase) override;

    // IIconSource: the icon shows the chart's picture (its IDisplayImage); the icon number is none.
    HRESULT get_Icon(HICON* icon) override;
    HRESULT get_IconId(LONG* id) override;

    // IExport: the file type by the path's extension; a null path asks for one. The context is not used.
    HRESULT Export(const char16_t* path, LONG_PTR context, HWND owner) override;

    // IEditCommands: cut and copy put the chart's picture on the clipboard; nothing is pasted.
    HRESULT cut() override { return copy(); }
    HRESULT copy() override;
    HRESULT paste() override { return E_NOTIMPL; }
    HRESULT can_Paste() override { return E_NOTIMPL; }

    // ICanvasFactory: surfaces on a device context, a printer, a window, and the PostScript surfaces on a
    // tile object's printer.
    HRESULT create_DCCanvas(HDC dc, HDC attributes, ICanvas** out) override;
    HRESULT create_PrinterCanvas(HDC dc, HDC attributes, ICanvas** out) override;
    HRESULT create_WindowCanvas(HWND window, ICanvas** out) override;
    HRESULT create_PsCanvas(LONG type, const char16_t* path, IUnknown* tile, ICanvas** out) override;

    // IObjectFactory: the chart's picture face, or a new thumbnail extractor for the shell.
    HRESULT create_Object(REFIID id, IUnknown** out) override;

    // Listening to the tree. A change of the tree's persons tells the chart's own listeners with the
    // chart's person manager as source; family and person changes end in refresh. The chart does not lay
    // itself out again: its listeners decide that.
    HRESULT OnPersonListChanged(IUnknown* source) override;
    HRESULT OnFamilyChanged(IUnknown* family) override { return refresh(reinterpret_cast<LONG_PTR>(family)); }
    HRESULT OnChildrenChanged(IUnknown* child, IUnknown*) override {
        return refresh(reinterpret_cast<LONG_PTR>(child));
    }
    HRESULT OnNewPerson(IUnknown*) override { return S_OK; }
    HRESULT OnPersonChanged(LONG_PTR value) override { return value ? refresh(value) : S_OK; }
    HRESULT OnPersonsChanged(IUnknown* list) override {
        return list ? refresh(reinterpret_cast<LONG_PTR>(list)) : S_OK;
    }
    HRESULT OnPartnerReplaced(LONG_PTR, LONG_PTR) override { return S_OK; }
    // Whether the chart listens to its tree (from the first layout on).
    bool is_Listening() const { return subscription_ != nullptr; }

    // Whether a designer framed the chart. Only the constructor's request to the designer manager, or
    // set_Designer, gives a chart a designer.
    bool has_Frame() const { return frame_.exists(); }
    // The chart's own sizes, scale, drawing and hit tests for a scope, whatever frame it has: what its
    // drawable inside the frame answers.
    CChartFrame::Forwarding unframed() const { return frame_.forward(); }
    // A drawable the chart handed to a designer is gone.
    void forget_FrameContent(CGraphObject* content) { frame_.forget_Content(content); }

    // The printing face, made on first use; it holds the chart's tile object.
    CChartPrinting& printing();

private:
    void final_Release() override {
        if (counted_) delete this;
    }
    // The printing face for IPrintable and IPrintView and the relay to the chart's listeners.
    void* query_Face(REFIID iid) override;
    // A picture face for IDisplayImage, holding the chart.
    HRESULT query_TearOff(REFIID iid, void** out) override;
    // Ids of no face go to the chart's connection container.
    IUnknown* get_Inner() const override { return connections_.GetUnknown(); }
    IConnectionPointContainer* get_RelayContainer() override { return connections_.GetContainer(); }
    IUnknown* get_RelayIdentity() override { return static_cast<IGraphTree*>(this); }
    // Registers the chart's listener faces with the tree once.
    void listen_ToTree();
    // The tree's progress face, or null.
    com::ComPtr<IProgressSrc> tree_Progress() const;
    // The tree's URI manager, or null.
    com::ComPtr<IUriManager> uri_Manager() const;
    bool layout(core::CPerson* person);
    void apply_Scale();
    // Whether sizes, scale, drawing and hit tests go through the frame now.
    bool is_Framed() const { return root_ && frame_.is_Enabled(); }
    // After a layout: a new frame when the designer's class changed, the frame laid out around the chart.
    void update_Frame();
    // The designer manager's default designer, when it hands one out.
    void take_DefaultDesigner();
    // A designer manager through the application context; null when the designer library is missing.
    static com::ComPtr<IUnknown> new_DesignerManager();

    com::ComPtr<IFamilyTree> treeFace_;
    core::CFamilyTree* tree_ = nullptr;
    // The memory of the laid-out nodes and of the layout runs, kept from layout to layout: in a large opened
    // tree the heap's free pieces lie all over it, and nodes taken from them cost cache and page misses on
    // every walk.
    CChartMemory nodeMemory_;
    std::unique_ptr<CChartRoot> root_;
    int numerator_ = 1;
    int denominator_ = 1;
    // The shift of the drawn rectangles since the scale was applied; the fan's centre moves with them.
    POINT shift_{0, 0};
    int cachedKind_ = kKeepKind;
    int cachedGenerations_ = -1;
    CGraphNode* current_ = nullptr;
    LONG rememberedPartner_ = 0;
    com::ComPtr<CGraphConfigEx> config_;
    CBoxRenderer renderer_;
    CBoxText personText_;
    CBoxText familyText_;
    std::u16string status_;
    bool counted_ = false;
    std::unique_ptr<CChartPrinting> printing_;
    // The chart's own listeners, and the faces through which it tells them.
    CInConnections connections_;
    core::CPersonListRelay<IPersonListNotify> listNotify_{this};
    // The faces the tree calls: each passes its event to the chart's handler and counts no reference.
    core::CPersonListRelay<IPersonListEvents, core::CEventForwarder> listSink_{this};
    core::CPersonRelay<IPersonEvents, core::CEventForwarder> personSink_{this};
    core::CFamilyRelay<IFamilyEvents, core::CEventForwarder> familySink_{this};
    std::unique_ptr<COutConnections> subscription_;
    // Last: its drawables are detached before anything else of the chart goes.
    CChartFrame frame_;
};

}  // namespace TavGraph
