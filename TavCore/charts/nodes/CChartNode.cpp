/*
 * Holds one box of a chart tree, a person or a family, and carries it from measuring to drawing
 * and hit testing. measure renders the texts and sets the box size; once the boxes are placed,
 * apply_Scale derives the drawn rectangles from the layout ones, and draw queues shapes into
 * scenes chosen by angle. Layout and drawn coordinates are kept apart, so zooming and shifting
 * leave the layout alone. Parents own their children, and most operations walk the tree
 * recursively. Drawing and searching both rely on the subtree rectangles being up to date.
 */
#include "TavCore/charts/nodes/CChartNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "TavCore/charts/config/CBoxRenderer.h"
#include "TavCore/charts/config/CGraphCfg.h"
#include "TavCore/charts/draw/CBoxText.h"
#include "TavCore/charts/draw/CDrawScene.h"
#include "TavCore/charts/draw/ChartTables.h"
#include "TavCore/charts/draw/canvas_rects.h"
#include "TavCore/charts/nodes/CComposer.h"
#include "model/IFamily.h"
#include "model/IPerson.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/coords.h"

namespace TavGraph {

namespace {

// Strict comparisons: boxes that merely touch do not intersect. With a from 0 to 10 and b starting
// at 10, the test 10 < 10 fails.
bool intersects(const CanvasRect& a, const CanvasRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The far edges count as inside, unlike in intersects, so a point on a border shared by two boxes
// lies in both.
bool contains(const CanvasRect& r, POINT p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

void move(CanvasRect& r, LONG dx, LONG dy) {
    r.x = gdi::add_Long(r.x, dx);
    r.y = gdi::add_Long(r.y, dy);
}

}  // namespace

CChartNode::CChartNode(IPerson* person) : object_(person), person_(person), type_(kPersonNode) {
    LONG sex = 0;
    // sex_ later indexes the border pens in draw, so a failed call or a value outside 0 to 2
    // leaves the member's initial value in place.
    if (person && SUCCEEDED(person->get_Sex(&sex)) && sex >= 0 && sex <= 2) sex_ = static_cast<int>(sex);
    if (person) person->get_Id(&id_);
    LONG category = 0;
    if (person && SUCCEEDED(person->get_Religion(&category))) set_Category(category);
}

void CChartNode::set_Category(LONG category) {
    // category_ is an index into the background brushes; an unknown value falls back to 0 to stay
    // within the table.
    category_ = category >= 0 && category < kPersonCategories ? static_cast<int>(category) : 0;
}

CChartNode::CChartNode(IFamily* family) : object_(family), family_(family), type_(kFamilyNode) {}

CChartNode::~CChartNode() = default;

// Has to be set before measure, which renders this family's text and records its size; a family
// set later has no block to draw until the next measure.
void CChartNode::set_Attached(IFamily* family) {
    attached_ = family;
    attachedHold_ = family;
}

// Takes ownership. The returned reference stays valid when more children are added, because
// growing the list moves the pointers and not the nodes.
CChartNode& CChartNode::add_Child(std::unique_ptr<CChartNode> child) {
    children_.push_back(std::move(child));
    return *children_.back();
}

// Texts go into tables shared by many nodes, and the node keeps just its block indexes. The tables
// given to draw must therefore be the ones filled here, with their block order unchanged.
void CChartNode::measure(const CGraphCfg& config, CBoxRenderer& renderer, CBoxText& persons,
                         CBoxText& families, ICanvas* canvas) {
    CBoxText& content = person_ ? persons : families;
    if (person_)
        renderer.render_Person(content, canvas, person_);
    else if (family_)
        renderer.render_Family(content, canvas, family_);
    // The block just rendered is taken to be the last one. An empty table gives -1, which draw
    // treats as no text.
    textBlock_ = content.block_Count() - 1;
    if (textBlock_ >= 0) content.arrange_Block(textBlock_);
    // Flags and box record start afresh, so a second measure does not inherit an attached text or
    // a picture from the first.
    measureFlags_ = kMeasured;
    box_ = CBoxRecord{};
    attachedBlock_ = -1;
    if (attached_) {
        renderer.render_Family(families, canvas, attached_);
        attachedBlock_ = families.block_Count() - 1;
        if (attachedBlock_ >= 0) {
            families.arrange_Block(attachedBlock_);
            const CanvasRect& block = families.block(attachedBlock_).rect;
            box_.attachedSize = {block.width, block.height};
            box_.flags |= CBoxRecord::kHasAttached;
            measureFlags_ |= kHasAttached;
        }
    }
    // The person's text went in before the attached block was added.
    if (textBlock_ >= 0) {
        // Looked up by index at this point and not held as a reference from before: for a family
        // node both texts go into the same table, which may have grown since.
        const CanvasRect& block = content.block(textBlock_).rect;
        box_.textSize = {block.width, block.height};
    }
    measure_Picture(config);
    CMargins margins = config.margins();
    // margins is a copy, so swapping the picture's side for this sex does not leak into the next
    // node's measuring.
    if (config.picturePerSex && sex_ == 1) margins.pictureRight = !margins.pictureRight;
    const CLayouter& layouter = config.layouter();
    // The text, attached and picture sizes are filled in by now; the layouter gets them in box_
    // and leaves the total in boxSize. Only width and height go to layout_, its position is left
    // as it was.
    layouter.do_Layout(box_, margins);
    turn_ = static_cast<signed char>(layouter.owner().get_Turn());
    layout_.width = box_.boxSize.width;
    layout_.height = box_.boxSize.height;
}

void CChartNode::measure_Picture(const CGraphCfg& config) {
    // Cleared first, so a node measured again with photos switched off, or without a usable image,
    // loses its old picture. Each failure below means a box without a picture, not an error.
    picture_ = nullptr;
    if (!config.photos || !person_) return;
    com::ComPtr<IDisplayImage> image;
    int width = 0;
    int height = 0;
    if (FAILED(person_->QueryInterface(IID_PPV_ARGS(&image))) || !image || image->is_Empty() == S_OK ||
        FAILED(image->get_Size(&width, &height)) || width <= 0 || height <= 0)
        return;
    picture_ = image;
    box_.pictureSize = {width, height};
    box_.flags |= CBoxRecord::kHasPicture;
    measureFlags_ |= kHasPicture;
}

// n and d must be those of the last apply_Scale. Then drawn_ minus the scaled layout_ is exactly
// what shift_By has added, and the unturned box gets the same shift. At 1/2, layout_.x 100 scales
// to 50; if drawn_.x is 80, the shift is 30, and a final_.x of -40 ends up at -20 + 30 = 10.
CanvasRect CChartNode::box_Rect(int n, int d) const {
    if (!(stateFlags_ & kAngleSet)) return drawn_;
    // The layout rectangle of a fan box is the bounding box of the turned box: drawing it in the turned
    // scene would turn it twice.
    CanvasRect box = scaled(final_, n, d);
    move(box, drawn_.x - scaled(layout_.x, n, d), drawn_.y - scaled(layout_.y, n, d));
    return box;
}

CanvasRect CChartNode::attached_Rect(int n, int d) const {
    if (!(measureFlags_ & kHasAttached)) return CanvasRect{0, 0, 0, 0};
    const CanvasRect at = box_Rect(n, d);
    // attachedPos is relative to the box's corner and unscaled, whereas the corner from box_Rect
    // is scaled already; scaling the sum would apply the zoom twice to the corner.
    return CanvasRect{at.x + scaled(box_.attachedPos.x, n, d), at.y + scaled(box_.attachedPos.y, n, d),
                      scaled(box_.attachedSize.width, n, d), scaled(box_.attachedSize.height, n, d)};
}

CanvasRect CChartNode::picture_Rect(int n, int d) const {
    if (!(measureFlags_ & kHasPicture)) return CanvasRect{0, 0, 0, 0};
    const CanvasRect at = box_Rect(n, d);
    return CanvasRect{at.x + scaled(box_.picturePos.x, n, d), at.y + scaled(box_.picturePos.y, n, d),
                      scaled(box_.pictureSize.width, n, d), scaled(box_.pictureSize.height, n, d)};
}

// Moves the whole subtree in layout coordinates. The drawn rectangles do not follow until
// apply_Scale runs again.
void CChartNode::move_By(LONG dx, LONG dy) {
    for (auto& child : children_)
        child->move_By(dx, dy);
    move(layout_, dx, dy);
    move(subtree_, dx, dy);
    move(final_, dx, dy);
}

// Moves just the drawn rectangles, so it belongs after apply_Scale, which overwrites them and
// drops earlier shifts.
void CChartNode::shift_By(LONG dx, LONG dy) {
    for (auto& child : children_)
        child->shift_By(dx, dy);
    move(drawn_, dx, dy);
    move(drawnSubtree_, dx, dy);
}

void CChartNode::apply_Scale(int n, int d) {
    for (auto& child : children_)
        child->apply_Scale(n, d);
    // Computed from the layout and not from the previous drawn_, so repeated zooming neither
    // compounds nor gathers rounding errors.
    drawn_ = scaled(layout_, n, d);
    drawnSubtree_ = scaled(subtree_, n, d);
}

// Works bottom-up: a child's subtree_ must be complete before it is united into its parent's. It
// also resets final_ to the layout and the drawn rectangles to scale 1, so a final rectangle set
// separately, as for a fan, has to be set after this.
void CChartNode::update_Bounds() {
    final_ = layout_;
    subtree_ = layout_;
    for (auto& child : children_) {
        child->update_Bounds();
        subtree_ = united(subtree_, child->subtree_);
    }
    drawnSubtree_ = subtree_;
    drawn_ = layout_;
}

// Counts levels including this one: a leaf gives 1, a node with only leaves below it 2.
int CChartNode::depth() const {
    int deepest = 0;
    for (const auto& child : children_)
        deepest = std::max(deepest, child->depth());
    return 1 + deepest;
}

int CChartNode::count() const {
    int total = 1;
    for (const auto& child : children_)
        total += child->count();
    return total;
}

void CChartNode::set_Angle(float angle) {
    angle_ = angle;
    // The flag marks a fan box because the angle cannot: a box in the middle of its ring has angle
    // 0 as well.
    stateFlags_ |= kAngleSet;
}

// Needs the frame and line tables to be resolved first. The node keeps pointers to their entries,
// so the tables must stay in place while it is drawn. A type outside the range gets no connector
// and thus no lines to its children.
void CChartNode::attach_Entries(const CGraphCfg& config) {
    frame_ = config.frames.entry(type_, sex_);
    connector_ =
        type_ >= 0 && type_ < kNodeTypes ? config.lines.entries[static_cast<std::size_t>(type_)] : nullptr;
}

void CChartNode::draw(CDrawContext& context, const CChartPass& pass) const {
    // Comes before the clip test because the lead-in line may reach into the clip while the
    // subtree lies outside it; queue_LeadIn does its own test.
    if (leadIn_.x != 0 || leadIn_.y != 0) queue_LeadIn(context, pass);
    if (!intersects(drawnSubtree_, pass.clip)) return;
    CDrawScene& scene = context.get_Scene(angle_);
    const CGraphCfg& config = *pass.config;
    const POINT correction = fan_Correction(box_Rect(pass.numerator, pass.denominator), pass);
    // The subtree can be visible while this box is not, hence a second clip test. A box flagged
    // kNotDrawn still has its children and lines drawn.
    if (object_ && intersects(drawn_, pass.clip) && !(stateFlags_ & kNotDrawn)) {
        const int brush = config.frames.backgroundBrushes[static_cast<std::size_t>(category_)];
        const int pen = config.frames.borderPens[static_cast<std::size_t>(sex_)];
        CanvasRect frame = box_Rect(pass.numerator, pass.denominator);
        move(frame, correction.x, correction.y);
        const CFrameEntry* entry = frame_;
        // The canvas is known only when the scene calls the shape, so the lambda carries copies of
        // what it needs and no references to locals.
        scene.add_Shape(brush, pen, [entry, frame](ICanvas* canvas) {
            if (entry)
                entry->draw_Frame(canvas, frame);
            else
                canvas->DrawRectangle(&frame);
        });
        CBoxText* content = person_ ? pass.persons : pass.families;
        if (!pass.fontTooSmall && content && textBlock_ >= 0 && textBlock_ < content->block_Count()) {
            const POINT origin{frame.x + scaled(box_.textPos.x, pass.numerator, pass.denominator),
                               frame.y + scaled(box_.textPos.y, pass.numerator, pass.denominator)};
            // A family's own text is in the family table: its fonts are layer B's.
            content->queue(scene, content == pass.families, textBlock_, origin, pass.numerator,
                           pass.denominator);
        }
        draw_Picture(scene, pass, correction);
    }
    POINT anchor{0, 0};
    if (frame_) anchor_Point(frame_->parentSide, drawn_, anchor);
    for (auto child = children_.rbegin(); child != children_.rend(); ++child) {
        // A child without a frame entry has no anchor side of its own; its line then ends where it
        // starts.
        POINT target = anchor;
        if ((*child)->frame_) anchor_Point((*child)->frame_->childSide, (*child)->drawn_, target);
        // Queued by the parent before the child's own clip test, so the line to a child outside
        // the clip is still drawn.
        queue_Connection(context, pass, **child, anchor, target);
        (*child)->draw(context, pass);
    }
    if (children_.empty() && (stateFlags_ & kCutOff)) {
        // This square only carries the anchor into the lambda: adding 16 gives the anchor back.
        // The radius is the font height, known only with the canvas. With anchor.x 100 and height
        // 12, the square starts at 84 and the circle runs from 84 + 16 - 12 = 88 to 112.
        const CanvasRect around{anchor.x - 16, anchor.y - 16, 32, 32};
        scene.add_Shape(config.whiteBrush, config.linePen, [around](ICanvas* canvas) {
            const int r = canvas->GetFontHeight();
            const CanvasRect circle{around.x + 16 - r, around.y + 16 - r, 2 * r, 2 * r};
            canvas->DrawEllipse(&circle);
        });
    }
    if (measureFlags_ & kHasAttached) draw_Attached(scene, pass, correction);
}

void CChartNode::queue_Connection(CDrawContext& context, const CChartPass& pass, const CChartNode& child,
                                  POINT anchor, POINT target) const {
    // The parent's connector decides the line's shape for its children; the child's own is not
    // consulted.
    const CConnector* connector = connector_;
    if (!connector) return;
    const CGraphCfg& config = *pass.config;
    if (connector->radial) {
        if (!(stateFlags_ & kAngleSet) || !(child.stateFlags_ & kAngleSet)) return;
        // Both boxes unturned: their radial coordinates are their edges' places below the centre.
        const CanvasRect from = box_Rect(pass.numerator, pass.denominator);
        const CanvasRect to = child.box_Rect(pass.numerator, pass.denominator);
        const CRadialContext fan{pass.centre, 1, 1};
        const CRadialEnd outer{from.y + from.height, angle_};
        const CRadialEnd inner{to.y, child.angle_};
        // Uses the scene of angle 0 because each end of the arc brings its own angle; a turned
        // scene would add a box's angle a second time.
        context.get_Scene(0).add_Shape(
            config.whiteBrush, config.linePen,
            [fan, outer, inner](ICanvas* canvas) { draw_RadialArc(canvas, fan, outer, inner); });
        return;
    }
    if (!connector->draw) return;
    context.get_Scene(angle_).add_Shape(
        config.whiteBrush, config.linePen,
        [connector, anchor, target](ICanvas* canvas) { connector->connect(canvas, anchor, target); });
}

void CChartNode::queue_LeadIn(CDrawContext& context, const CChartPass& pass) const {
    const CConnector* connector = connector_;
    if (!connector || !connector->draw || connector->radial || !frame_) return;
    POINT to{0, 0};
    anchor_Point(frame_->parentSide, drawn_, to);
    // leadIn_ is an unscaled offset from the anchor, while the anchor comes from drawn_ and is
    // already scaled.
    const POINT from{to.x + scaled(leadIn_.x, pass.numerator, pass.denominator),
                     to.y + scaled(leadIn_.y, pass.numerator, pass.denominator)};
    // One unit wider on each side, as intersects is strict: a vertical line at x 50 spans 49 to 51
    // and still counts when the clip starts at 50.
    const CanvasRect span{std::min(from.x, to.x) - 1, std::min(from.y, to.y) - 1, std::abs(from.x - to.x) + 2,
                          std::abs(from.y - to.y) + 2};
    if (!intersects(span, pass.clip)) return;
    context.get_Scene(angle_).add_Shape(
        pass.config->whiteBrush, pass.config->linePen,
        [connector, from, to](ICanvas* canvas) { connector->connect(canvas, from, to); });
}

// Makes up for cutting the angle down to whole steps of 1/kAngleFactor: the box is shifted to
// where turning its centre by the remainder would put it, without tilting it further. With a
// factor of 100, angle 0.257 gives key 25 and rest 0.007; a centre 1000 straight below the fan's
// centre then yields a shift of (-7, 0).
POINT CChartNode::fan_Correction(const CanvasRect& box, const CChartPass& pass) const {
    if (!(stateFlags_ & kAngleSet)) return POINT{0, 0};
    const auto key = static_cast<int>(angle_ * CDrawContext::kAngleFactor);
    const double rest = static_cast<double>(angle_) - static_cast<double>(key) / CDrawContext::kAngleFactor;
    // The box's centre turned by the rest about the fan's centre.
    const double x = box.x + box.width / 2.0 - pass.centre.x;
    const double y = box.y + box.height / 2.0 - pass.centre.y;
    const double c = std::cos(rest);
    const double s = std::sin(rest);
    // Rounded, not truncated: the example's -6.99994 would otherwise become -6.
    return POINT{static_cast<LONG>(std::lround(c * x - s * y - x)),
                 static_cast<LONG>(std::lround(s * x + c * y - y))};
}

void CChartNode::draw_Picture(CDrawScene& scene, const CChartPass& pass, POINT correction) const {
    if (!picture_) return;
    CanvasRect rect = picture_Rect(pass.numerator, pass.denominator);
    move(rect, correction.x, correction.y);
    // A small picture can scale down to nothing at a low zoom.
    if (rect.width <= 0 || rect.height <= 0) return;
    if (pass.config->shadow) {
        // Multiplied before dividing to keep integer precision: an offset of 10 gives 20 / 3 = 6.
        const LONG fall = pass.shadowOffset * 2 / 3;
        scene.add_FilledRect(kBoxShadowColor,
                             CanvasRect{rect.x + fall, rect.y + fall, rect.width, rect.height});
    }
    scene.add_Picture(picture_.Get(), rect);
    scene.add_Frame(0x000000, rect);
}

// The block index is checked against the table of this pass, as it was stored by an earlier
// measure.
void CChartNode::draw_Attached(CDrawScene& scene, const CChartPass& pass, POINT correction) const {
    if (attachedBlock_ < 0 || pass.fontTooSmall || !pass.families) return;
    if (attachedBlock_ >= pass.families->block_Count()) return;
    CanvasRect rect = attached_Rect(pass.numerator, pass.denominator);
    move(rect, correction.x, correction.y);
    // Attached texts turn with their box in the composers that swapped its sides.
    pass.families->queue_Turned(scene, attachedBlock_, rect, pass.numerator, pass.denominator, turn_);
}

// Two units of margin on each side, hence 4 more in width and height. For a fan box, drawn_ is the
// bounding box of the turned box, so the mark is upright.
void CChartNode::draw_Selection(ICanvas* canvas) const {
    const CanvasRect mark{drawn_.x - 2, drawn_.y - 2, drawn_.width + 4, drawn_.height + 4};
    canvas->DrawHighlight(&mark);
}

void CChartNode::invert(ICanvas* canvas) const {
    canvas->InvertRect(&drawn_);
}

// Depth-first, a node before its children, returning the first match. A family node has no person_
// and is skipped, though its children are searched. Where a person may appear more than once,
// nodes_Of gives the other places too.
const CChartNode* CChartNode::node_Of(LONG id) const {
    if (person_ && id_ == id) return this;
    for (const auto& child : children_)
        if (const CChartNode* found = child->node_Of(id)) return found;
    return nullptr;
}

// Appends in the same order as node_Of searches and does not empty the list first.
void CChartNode::nodes_Of(LONG id, std::vector<const CChartNode*>& found) const {
    if (person_ && id_ == id) found.push_back(this);
    for (const auto& child : children_)
        child->nodes_Of(id, found);
}

const CChartNode* CChartNode::node_At(POINT point) const {
    // Skips whole branches, which works only while drawnSubtree_ encloses the boxes below. A point
    // in a gap between boxes passes this test but ends in null.
    if (!contains(drawnSubtree_, point)) return nullptr;
    if (contains(drawn_, point)) return this;
    for (const auto& child : children_)
        if (const CChartNode* found = child->node_At(point)) return found;
    return nullptr;
}

// Measures to box centres, not edges, and visits the entire subtree, so it always returns a node.
// Distances are cut to integers and compared strictly: 5.2 and 5.9 both become 5, and the node met
// first, parent before child, is kept.
std::pair<const CChartNode*, int> CChartNode::nearest(POINT point) const {
    const double cx = drawn_.x + drawn_.width / 2;
    const double cy = drawn_.y + drawn_.height / 2;
    std::pair<const CChartNode*, int> best{this, static_cast<int>(std::hypot(point.x - cx, point.y - cy))};
    for (const auto& child : children_) {
        const auto candidate = child->nearest(point);
        if (candidate.second < best.second) best = candidate;
    }
    return best;
}

}  // namespace TavGraph
