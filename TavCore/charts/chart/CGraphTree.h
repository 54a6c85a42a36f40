// The first family-tree chart: one chart of one tree grown from a start person in one of five kinds, laid
// out by the configuration's composer, drawn on any surface at a scale, hit-tested and navigated. Headless:
// the chart control and the dialogs reach it through these operations.
#pragma once

#include <map>
#include <memory>

#include "TavCore/charts/chart/CChartRoot.h"
#include "TavCore/charts/config/CBoxRenderer.h"
#include "TavCore/charts/config/CGraphConfigEx.h"
#include "TavCore/charts/draw/CBoxText.h"
#include "model/IFamilyTree.h"
#include "platform/com/ComPtr.h"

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

class CGraphTree {
public:
    explicit CGraphTree(IFamilyTree* tree);
    ~CGraphTree();
    CGraphTree(const CGraphTree&) = delete;
    CGraphTree& operator=(const CGraphTree&) = delete;

    CGraphCfg& config() { return config_->settings(); }
    CGraphConfigEx* config_Object() { return config_.Get(); }

    // Lays the chart out from the person in the kind (0 to 4), then brings its drawn size into 200 to
    // 32767 units. A null person with kind 5 lays out again from the present start person; E_INVALIDARG
    // for another kind, E_FAIL when the layout fails (the chart then has none).
    HRESULT create_Chart(core::CPerson* person, int kind);
    // Lays out again from the present start person and keeps the scale; false without a layout.
    bool relayout();
    bool is_LaidOut() const { return root_ != nullptr; }
    CChartRoot* root() { return root_.get(); }

    // Unscaled and drawn size; E_FAIL before the first layout.
    HRESULT get_Size(SIZE* size) const;
    HRESULT get_ScaledSize(SIZE* size) const;
    HRESULT set_Scale(int numerator, int denominator);
    void get_Scale(int* numerator, int* denominator) const;
    // Shifts every drawn rectangle by (dx, dy); a new scale removes the shift.
    HRESULT shift(LONG dx, LONG dy);
    // Fits the drawn chart into a box: W : w when W × h < H × w, else H : h.
    HRESULT fit_Into(LONG width, LONG height);
    int get_Generations();

    // False without a layout.
    bool draw(ICanvas* canvas, const CanvasRect& clip);
    // Drawn fitted into the rectangle; the scale is set back afterwards. E_FAIL without a layout.
    HRESULT draw_Fitted(ICanvas* canvas, const CanvasRect& rect, const CanvasRect& clip);

    // The node at (exact) or nearest to the point in drawn units, with the selection flags applied; E_FAIL
    // when no node was found or the selection was cleared.
    HRESULT hit_Test(POINT point, int flags, CGraphNode** out);
    // Moves the current node to its neighbour in the direction (from the root's first tree without one).
    HRESULT move_Current(int direction, CGraphNode** out);
    CGraphNode* current() const { return current_; }
    void set_Current(CGraphNode* node) { current_ = node; }
    // The node of a person id, first in pre-order; null for none.
    CGraphNode* find_Node(LONG id) const;
    // The neighbour of a person or family node in a navigation direction (mapped through its frame entry).
    static CGraphNode* get_Neighbour(CGraphNode* node, int direction);

    // The family of several that kind 4 showed for a person: by the other partner's id.
    void remember_Family(core::CPerson* person, core::CFamily* family);
    core::CFamily* remembered_Family(core::CPerson* person) const;

private:
    bool layout(core::CPerson* person);
    void apply_Scale();

    com::ComPtr<IFamilyTree> treeFace_;
    core::CFamilyTree* tree_ = nullptr;
    std::unique_ptr<CChartRoot> root_;
    int numerator_ = 1;
    int denominator_ = 1;
    int cachedKind_ = kKeepKind;
    int cachedGenerations_ = -1;
    CGraphNode* current_ = nullptr;
    LONG rememberedPartner_ = 0;
    com::ComPtr<CGraphConfigEx> config_;
    CBoxRenderer renderer_;
    CBoxText personText_;
    CBoxText familyText_;
};

}  // namespace TavGraph
