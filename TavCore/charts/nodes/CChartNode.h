// A box of the first chart: the object it shows, its rectangles in layout and drawn units, its measured box
// and text block, the drawing entries it was given, and its children; measuring, scaling, drawing into the
// draw context and the tree searches.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "TavCore/charts/nodes/CLayouter.h"
#include "model/ICanvas.h"
#include "platform/com/ComPtr.h"

struct IPerson;
struct IFamily;

namespace TavGraph {

class CGraphCfg;
class CBoxRenderer;
class CBoxText;
class CDrawContext;
class CDrawScene;
class CComposer;
struct CFrameEntry;
struct CConnector;

inline constexpr int kPersonNode = 2;
inline constexpr int kFamilyNode = 3;

// What drawing a chart needs besides the nodes: the configuration, both box texts and the scale.
struct CChartPass {
    const CGraphCfg* config = nullptr;
    CBoxText* persons = nullptr;
    CBoxText* families = nullptr;
    CanvasRect clip{0, 0, 0, 0};
    int numerator = 1;
    int denominator = 1;
    // The surface's: picture shadows fall by two thirds of the offset; texts are left out when fonts are too
    // small to read.
    int shadowOffset = 0;
    bool fontTooSmall = false;
    // The fan's centre in drawn units, about which the draw context turns the scenes.
    POINT centre{0, 0};
};

class CChartNode {
public:
    static constexpr int kMeasured = 1;
    static constexpr int kHasPicture = 2;
    static constexpr int kHasAttached = 4;
    static constexpr int kAngleSet = 2;
    static constexpr int kNotDrawn = 4;
    static constexpr int kCutOff = 8;

    // A person node (type 2) or a family node (type 3).
    CChartNode(IPerson* person);
    CChartNode(IFamily* family);
    ~CChartNode();
    CChartNode(const CChartNode&) = delete;
    CChartNode& operator=(const CChartNode&) = delete;

    CChartNode& add_Child(std::unique_ptr<CChartNode> child);
    // The family whose text the node shows in an attached box (a family node's own family); set before
    // measuring.
    void set_Attached(IFamily* family);
    IFamily* attached_Object() const { return attached_; }
    const std::vector<std::unique_ptr<CChartNode>>& children() const { return children_; }

    // Adds the object's text as a block of its box text, measured on the surface, and lays the box out with
    // the configuration's layouter; the layout rectangle takes the box's size.
    void measure(const CGraphCfg& config, CBoxRenderer& renderer, CBoxText& persons, CBoxText& families,
                 ICanvas* canvas);
    void move_By(LONG dx, LONG dy);
    void shift_By(LONG dx, LONG dy);
    // Drawn rectangles = layout rectangles × n ÷ d; an earlier shift is gone.
    void apply_Scale(int numerator, int denominator);
    // The subtree bounds from the layout rectangles, children first.
    void update_Bounds();
    int depth() const;
    int count() const;
    void set_Angle(float angle);
    // The frame entry and connector of the node's type and sex from the resolved tables.
    void attach_Entries(const CGraphCfg& config);

    // Records the subtree into the draw context's scenes.
    void draw(CDrawContext& context, const CChartPass& pass) const;
    // Records the line from this node to a child: the node's connector between the anchors (in the node's
    // scene), or in a fan the radial arc from the outer edge of this box to the inner edge of the child's,
    // about the fan's centre (in the unturned scene).
    void queue_Connection(CDrawContext& context, const CChartPass& pass, const CChartNode& child,
                          POINT anchor, POINT target) const;

    // The surface's highlight over the drawn rectangle grown by 2 units on every side.
    void draw_Selection(ICanvas* canvas) const;
    void invert(ICanvas* canvas) const;

    // The first node, depth-first, whose person has the identifier; every such node in node order.
    const CChartNode* node_Of(LONG id) const;
    void nodes_Of(LONG id, std::vector<const CChartNode*>& found) const;
    // The node whose drawn rectangle holds the point (edges included), depth-first.
    const CChartNode* node_At(POINT point) const;
    // The node whose drawn centre is nearest; the earlier one on equal distance.
    std::pair<const CChartNode*, int> nearest(POINT point) const;

    IUnknown* object() const { return object_.Get(); }
    int node_Type() const { return type_; }
    int sex() const { return sex_; }
    const CanvasRect& layout_Rect() const { return layout_; }
    CanvasRect& layout_Rect() { return layout_; }
    const CanvasRect& drawn_Rect() const { return drawn_; }
    const CanvasRect& subtree_Bounds() const { return subtree_; }
    const CBoxRecord& box() const { return box_; }
    int text_Block() const { return textBlock_; }
    int attached_Block() const { return attachedBlock_; }
    // The picture shown in the box (measure flag kHasPicture), else null.
    IUnknown* picture() const { return picture_.Get(); }
    // Where the box is drawn at the scale: the drawn rectangle; a fan box (angle set) is drawn unturned at
    // its final rectangle, with the drawn rectangle's shift, and its scene turns it onto its ring.
    CanvasRect box_Rect(int numerator, int denominator) const;
    // The attached box and the picture at the current scale and shift, inside box_Rect; empty without them.
    CanvasRect attached_Rect(int numerator, int denominator) const;
    CanvasRect picture_Rect(int numerator, int denominator) const;
    int measure_Flags() const { return measureFlags_; }
    int state_Flags() const { return stateFlags_; }
    int turn() const { return turn_; }
    void set_StateFlag(int flag) { stateFlags_ |= flag; }

    // For the chart graph, which keeps the children itself and walks them without recursion.
    void clear_StateFlag(int flag) { stateFlags_ &= ~flag; }
    void clear_MeasureFlag(int flag) { measureFlags_ &= ~flag; }
    // A sex outside 0 to 2 takes sex 0's frame and colours.
    void set_Sex(int sex) { sex_ = sex >= 0 && sex <= 2 ? sex : 0; }
    // The person's colour class (its religion index) picks the background brush; one outside 0 to 33
    // takes class 0.
    void set_Category(LONG category);
    int category() const { return category_; }
    const CanvasRect& final_Rect() const { return final_; }
    void set_FinalRect(const CanvasRect& rect) { final_ = rect; }
    void set_SubtreeBounds(const CanvasRect& rect) { subtree_ = drawnSubtree_ = rect; }
    const CanvasRect& drawn_SubtreeBounds() const { return drawnSubtree_; }
    const CFrameEntry* frame_Entry() const { return frame_; }
    const CConnector* connector() const { return connector_; }
    void set_Connector(const CConnector* connector) { connector_ = connector; }
    // A start node placed away from the box it hangs from: the offset, in layout units, from the node's
    // children's anchor to the same anchor on that box. The node's connector is drawn along it, so that
    // its children stay joined to that box.
    void set_LeadIn(POINT offset) { leadIn_ = offset; }
    POINT lead_In() const { return leadIn_; }
    float angle() const { return angle_; }

private:
    void measure_Picture(const CGraphCfg& config);
    // How far a fan box moves so that its scene's angle, a whole number of angle steps, turns it onto
    // the place of its own angle: at a fan's radius one step is many units.
    POINT fan_Correction(const CanvasRect& box, const CChartPass& pass) const;
    void draw_Picture(CDrawScene& scene, const CChartPass& pass, POINT correction) const;
    void draw_Attached(CDrawScene& scene, const CChartPass& pass, POINT correction) const;
    void queue_LeadIn(CDrawContext& context, const CChartPass& pass) const;

    com::ComPtr<IUnknown> object_;
    IPerson* person_ = nullptr;
    IFamily* family_ = nullptr;
    IFamily* attached_ = nullptr;
    com::ComPtr<IUnknown> attachedHold_;
    com::ComPtr<IUnknown> picture_;
    int type_;
    int sex_ = 0;
    int category_ = 0;
    // The person's identifier; 0 for families.
    LONG id_ = 0;
    CanvasRect layout_{0, 0, 0, 0};
    CanvasRect subtree_{0, 0, 0, 0};
    CanvasRect final_{0, 0, 0, 0};
    CanvasRect drawn_{0, 0, 0, 0};
    CanvasRect drawnSubtree_{0, 0, 0, 0};
    const CFrameEntry* frame_ = nullptr;
    const CConnector* connector_ = nullptr;
    CBoxRecord box_;
    int textBlock_ = -1;
    int attachedBlock_ = -1;
    int measureFlags_ = 0;
    // The measuring composer's turn: the attached box's sides were swapped and its text turns with it.
    signed char turn_ = 0;
    int stateFlags_ = 0;
    float angle_ = 0;
    POINT leadIn_{0, 0};
    std::vector<std::unique_ptr<CChartNode>> children_;
};

}  // namespace TavGraph
