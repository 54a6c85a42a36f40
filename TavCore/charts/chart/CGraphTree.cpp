/*
 * Builds a chart of boxes from a start person and then scales, shifts, draws, hit-tests and
 * navigates it. A layout measures and places the nodes unscaled, and the scale step derives the
 * drawn rectangles that drawing and hit tests read. The current node points into the present
 * layout, so both are dropped together at the start of a new one. Scale and shift belong together
 * as well: applying a scale sets the shift back to zero, so a shift has to follow the scale. When
 * a designer has framed the chart, sizes, scale, shift and drawing are passed to the frame
 * instead.
 */
#include "TavCore/charts/chart/CGraphTree.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "TavCore/canvas/CDCCanvas.h"
#include "TavCore/canvas/CMetaCanvas.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/charts/draw/CDrawScene.h"
#include "TavCore/charts/draw/ChartTables.h"
#include "TavCore/charts/draw/canvas_rects.h"
#include "TavCore/charts/nodes/CComposer.h"
#include "TavCore/charts/output/CChartPrinting.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "appcontext/CAppContext.h"
#include "platform/gdi/coords.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scopes.h"

namespace TavGraph {

namespace {

constexpr LONG kSmallest = 200;
constexpr LONG kLargest = 32767;

// The designer face a chart asks a new designer manager for. The manager hands out its designers by class
// only, so a chart starts without designer, unframed.
constexpr const IID& kDefaultDesignerFace = CLSID_PlainDesigner;

// Edges that only touch do not intersect: a box from x 0 with width 10 misses a clip that begins
// at x 10.
bool intersects(const CanvasRect& a, const CanvasRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Both edges count as inside, so a point at x 10 hits a box from x 0 with width 10.
bool contains(const CanvasRect& r, POINT p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

}  // namespace

// The renderer is built from the configuration's features, so config_ must stay declared before
// renderer_ in the class.
CGraphTree::CGraphTree(IFamilyTree* tree)
    : treeFace_(tree),
      tree_(tree ? core::CFamilyTree::from_Unknown(tree) : nullptr),
      config_(com::make_object<CGraphConfigEx>()),
      renderer_(config_->settings().features) {
    // The configuration's parent link answers the chart (without a reference).
    config_->settings().owner = static_cast<IGraphTree*>(this);
    connections_.Create(get_RelayIdentity());
    take_DefaultDesigner();
}

ComPtr<IUnknown> CGraphTree::new_DesignerManager() {
    ComPtr<IUnknown> manager;
    core::CModuleLock lock;
    if (CAppContext* context = core::CCoreModule::get().get_AppContext())
        context->create_DesignerManager(&manager);
    return manager;
}

void CGraphTree::take_DefaultDesigner() {
    // A failure leaves the chart without designer and is not reported.
    ComPtr<IUnknown> manager = new_DesignerManager();
    ComPtr<IDesigner> designer;
    if (manager && SUCCEEDED(manager->QueryInterface(kDefaultDesignerFace, &designer)) && designer)
        frame_.set_Designer(std::move(designer));
}

// Needs root_ in place, since is_Framed() is false without it; layout() therefore calls this after
// storing the new root. When create_Design fails, null goes on to take_Design in place of a
// design.
void CGraphTree::update_Frame() {
    if (frame_.take_DesignerClass() && frame_.has_DesignerClass()) {
        // The frame is made around a drawable of the chart that holds no reference on it.
        ComPtr<CGraphObject> content = com::make_object<CGraphObject>(*this, true);
        frame_.add_Content(content.Get());
        ComPtr<IDrawable> design;
        if (FAILED(frame_.designer()->create_Design(&design, static_cast<IDrawable*>(content.Get()))))
            design = nullptr;
        frame_.take_Design(design.Get());
    }
    if (is_Framed()) frame_.lay_Out(root_->bounds().height);
}

CGraphTree::~CGraphTree() {
    // The tree lets go of the listener faces before they go.
    subscription_.reset();
    // A configuration handed out may outlive its chart: it then has no parent.
    if (config_ && config_->settings().owner == static_cast<IGraphTree*>(this))
        config_->settings().owner = nullptr;
}

// Drops the old layout first, so every failure leaves the chart without one and without a current
// node. Texts are measured at scale 1:1; the present scale is applied only once the boxes are
// placed.
bool CGraphTree::layout(core::CPerson* person) {
    root_.reset();
    current_ = nullptr;
    if (!person || !tree_) return false;
    CGraphCfg& cfg = config();
    // A memory device for measuring texts.
    CMemoryDC device(CreateCompatibleDC(nullptr));
    CDCCanvas measure(device.get(), nullptr);
    personText_.clear();
    familyText_.clear();
    cfg.init_Canvas(&measure, 1, 1);
    cfg.compute_Distances(0);
    renderer_.setup_Fonts(personText_, familyText_, cfg.fontFace, cfg.fontSize);
    // The default composer is stored in the configuration, so later layouts use the same one.
    if (!cfg.composer) cfg.composer = get_Composer(0, 0);
    auto root = CChartRoot::create_Root(cfg.chartKind, *cfg.composer, &nodeMemory_);
    if (!root) return false;
    CRootContext context;
    context.config = &cfg;
    // The callback refers to the local canvas and device, so the context must not be used after
    // this call.
    context.measure = [this, &cfg, &measure](CChartNode& node) {
        node.measure(cfg, renderer_, personText_, familyText_, &measure);
    };
    context.remembered = [this](core::CPerson* p) { return remembered_Family(p); };
    root->build(person, context);
    if (root->partial_Trees().empty()) return false;
    // The composers place relative to the start box; the chart starts at (0, 0).
    const CanvasRect bounds = root->bounds();
    // If the bounds begin at (-120, -40), everything moves by (120, 40).
    root->move_By(-bounds.x, -bounds.y);
    CanvasRect grown = root->bounds();
    // The shadow needs room to the right and below: with a font size of 12 both sides grow by 6.
    // This comes after the move, so the origin stays at (0, 0).
    if (cfg.shadow) {
        grown.width = gdi::add_Long(grown.width, cfg.fontSize / 2);
        grown.height = gdi::add_Long(grown.height, cfg.fontSize / 2);
    }
    root->set_Bounds(grown);
    root_ = std::move(root);
    // Both calls work on root_ and do nothing for the new layout unless it has been stored before
    // them.
    apply_Scale();
    update_Frame();
    listen_ToTree();
    return true;
}

// Runs after each successful layout but registers once. When making the set throws an HRESULT,
// subscription_ stays null and the next layout tries again.
void CGraphTree::listen_ToTree() {
    if (subscription_ || !treeFace_) return;
    // The registrations take and drop references; they must not end the chart.
    AddRef();
    try {
        auto subscription = std::make_unique<COutConnections>();
        IUnknown* tree = treeFace_.Get();
        if (!subscription->Advise(tree, static_cast<IPersonListEvents*>(&listSink_),
                                  com::iid_of<IPersonListEvents>) ||
            !subscription->Advise(tree, static_cast<IPersonEvents*>(&personSink_),
                                  com::iid_of<IPersonEvents>) ||
            !subscription->Advise(tree, static_cast<IFamilyEvents*>(&familySink_),
                                  com::iid_of<IFamilyEvents>))
            log_Error("The chart could not register its listeners with the tree.");
        // The set is kept even when a registration was refused, so the error is logged once and
        // not at each layout.
        subscription_ = std::move(subscription);
    } catch (HRESULT) {
        log_Error("The chart could not make its advise set.");
    }
    Release();
}

// Without a person, kind 5 lays out again, while a valid other kind is stored, drops the layout
// and answers E_FAIL. With a person, the kind is checked before anything changes, so a bad one
// leaves the present chart as it was.
HRESULT CGraphTree::create_Chart(core::CPerson* person, int kind) {
    if (!person) {
        if (kind != kKeepKind) {
            if (kind < 0 || kind >= kChartKinds) return E_INVALIDARG;
            config().chartKind = kind;
            root_.reset();
            current_ = nullptr;
            return E_FAIL;
        }
        // This way out skips the size limits below, because relayout() keeps the scale it finds.
        return relayout() ? S_OK : E_FAIL;
    }
    if (kind != kKeepKind && (kind < 0 || kind >= kChartKinds)) return E_INVALIDARG;
    if (kind != kKeepKind) config().chartKind = kind;
    if (!layout(person)) return E_FAIL;
    SIZE drawn{};
    get_ScaledSize(&drawn);
    const LONG w = drawn.cx;
    const LONG h = drawn.cy;
    // One side above the upper limit is enough to shrink the chart, but it is enlarged only when
    // both sides are below the lower one: 150 x 300 stays, while 100 x 50 at 1:1 is fitted into
    // 200 x 200 with the scale 200:100 and becomes 200 x 100.
    if (w > kLargest || h > kLargest)
        fit_Into(kLargest, kLargest);
    else if (w < kSmallest && h < kSmallest)
        fit_Into(kSmallest, kSmallest);
    return S_OK;
}

// The start person has to be read before layout() drops the root. The layout has already scaled
// the boxes; setting the scale once more also hands it to a frame. The current node is lost, as
// with each layout.
bool CGraphTree::relayout() {
    if (!root_) return false;
    core::CPerson* person = root_->object();
    const int n = numerator_;
    const int d = denominator_;
    if (!layout(person)) return false;
    set_Scale(n, d);
    return true;
}

HRESULT CGraphTree::get_Size(SIZE* size) const {
    if (!size) return E_INVALIDARG;
    if (!root_) return E_FAIL;
    if (is_Framed()) {
        CanvasRect frame{};
        if (FAILED(frame_.get_Rect(&frame))) return E_FAIL;
        *size = SIZE{frame.width, frame.height};
        return S_OK;
    }
    *size = SIZE{root_->bounds().width, root_->bounds().height};
    return S_OK;
}

HRESULT CGraphTree::get_ScaledSize(SIZE* size) const {
    if (!size) return E_INVALIDARG;
    if (!root_) return E_FAIL;
    if (is_Framed()) {
        CanvasRect frame{};
        if (FAILED(frame_.get_MappedRect(&frame))) return E_FAIL;
        *size = SIZE{frame.width, frame.height};
        return S_OK;
    }
    *size = SIZE{scaled(root_->bounds().width, numerator_, denominator_),
                 scaled(root_->bounds().height, numerator_, denominator_)};
    return S_OK;
}

// The shift is cleared because the drawn rectangles are placed anew here; a value left over would
// put the fan's centre in draw() beside its boxes.
void CGraphTree::apply_Scale() {
    if (!root_) return;
    const int n = numerator_;
    const int d = denominator_;
    shift_ = POINT{0, 0};
    root_->for_Each([n, d](CGraphNode& node) { node.box->apply_Scale(n, d); });
}

// The scale is stored even when there is no layout and E_FAIL is returned; the next layout() then
// applies it.
HRESULT CGraphTree::set_Scale(int numerator, int denominator) {
    if (numerator <= 0 || denominator <= 0) return E_INVALIDARG;
    numerator_ = numerator;
    denominator_ = denominator;
    if (!root_) return E_FAIL;
    // The frame hands the scale on to the chart's drawable inside it.
    if (is_Framed()) return frame_.set_Scale(numerator, denominator) ? S_OK : E_FAIL;
    apply_Scale();
    return S_OK;
}

HRESULT CGraphTree::get_Scale(int* numerator, int* denominator) {
    // The const view selects the other overload; a plain call would choose this method again and
    // never end.
    std::as_const(*this).get_Scale(numerator, denominator);
    return S_OK;
}

HRESULT CGraphTree::shift(LONG dx, LONG dy) {
    if (!root_) return E_FAIL;
    if (is_Framed()) return frame_.shift(dx, dy) ? S_OK : E_FAIL;
    root_->for_Each([dx, dy](CGraphNode& node) { node.box->shift_By(dx, dy); });
    // The sum is kept because draw() computes the fan's centre from the unscaled extent and must
    // move it along with the boxes.
    shift_ = POINT{gdi::add_Long(shift_.x, dx), gdi::add_Long(shift_.y, dy)};
    return S_OK;
}

// Compares width / w with height / h by cross-multiplying, in 64 bits since the products can
// exceed a LONG, and scales by the smaller ratio. For a chart of 1000 x 400 in a box of 500 x 300,
// 200000 < 300000 gives the scale 500:1000 and a drawn size of 500 x 200. The lower bound of 1
// keeps both scale terms positive, as set_Scale requires.
HRESULT CGraphTree::fit_Into(LONG width, LONG height) {
    SIZE size{};
    if (FAILED(get_Size(&size))) return E_FAIL;
    const LONG w = std::max<LONG>(1, size.cx);
    const LONG h = std::max<LONG>(1, size.cy);
    if (static_cast<int64_t>(width) * h < static_cast<int64_t>(height) * w)
        return set_Scale(std::max<LONG>(1, width), w);
    return set_Scale(std::max<LONG>(1, height), h);
}

int CGraphTree::get_Generations() {
    if (!root_) return -1;
    // cachedKind_ starts as 5, which is no chart kind, so the first call counts.
    if (cachedKind_ != config().chartKind) {
        if (config().maxGenerations < 0) {
            cachedGenerations_ = root_->generation_Depth();
        } else {
            // With a generation limit the present layout may be cut off, so a temporary chart with
            // the same settings but no limit is laid out from the same person and counted. It
            // lives on the stack and is not freed through its count.
            CGraphTree whole(treeFace_.Get());
            whole.config() = config();
            // The copied settings still name this chart as owner. With its own address there, the
            // temporary chart's destructor clears the link of its own configuration.
            whole.config().owner = static_cast<IGraphTree*>(&whole);
            whole.config().maxGenerations = -1;
            whole.config().composer = config().composer;
            if (!whole.layout(root_->object())) return -1;
            cachedGenerations_ = whole.root_->generation_Depth();
        }
        cachedKind_ = config().chartKind;
    }
    return cachedGenerations_;
}

// Walks the trees and collects boxes and connections in a context, then replays them onto the
// canvas in one go. The clip is in drawn units, like the rectangles it is compared with.
bool CGraphTree::draw(ICanvas* canvas, const CanvasRect& clip) {
    if (!root_ || !canvas) return false;
    if (is_Framed()) return frame_.draw(canvas, clip);
    CGraphCfg& cfg = config();
    cfg.init_Canvas(canvas, numerator_, denominator_);
    const POINT offset = root_->extent();
    // For an extent of 300 at scale 1:2 and a shift of 10 the centre lies at 160.
    const POINT centre{gdi::add_Long(scaled(offset.x, numerator_, denominator_), shift_.x),
                       gdi::add_Long(scaled(offset.y, numerator_, denominator_), shift_.y)};
    CDrawContext context(
        centre, personText_.fonts_At(numerator_, denominator_),
        familyText_.fonts_At(numerator_, denominator_),
        CSceneStyle{std::max(1, scale_Value(cfg.lineWidth, numerator_, denominator_)), 0x0000FF});
    CChartPass pass{&cfg, &personText_, &familyText_, clip, numerator_, denominator_};
    pass.centre = centre;
    // Without recursion: each node draws its own box, then the lines to its children.
    for (CGraphNode* tree : root_->partial_Trees()) {
        std::vector<CGraphNode*> stack{tree};
        while (!stack.empty()) {
            CGraphNode* node = stack.back();
            stack.pop_back();
            // The bounds cover the whole subtree, so its nodes can be skipped together. The line
            // to a skipped child is not lost, because its parent has already queued it.
            if (!intersects(node->box->drawn_SubtreeBounds(), clip)) continue;
            node->box->draw(context, pass);
            POINT anchor{0, 0};
            if (const CFrameEntry* frame = node->box->frame_Entry())
                anchor_Point(frame->parentSide, node->box->drawn_Rect(), anchor);
            // Children are pushed last to first, so the first one is taken from the stack next and
            // nodes are drawn in pre-order.
            for (auto child = node->children.rbegin(); child != node->children.rend(); ++child) {
                // A child without a frame entry keeps the parent's anchor as its target.
                POINT target = anchor;
                if (const CFrameEntry* frame = (*child)->box->frame_Entry())
                    anchor_Point(frame->childSide, (*child)->box->drawn_Rect(), target);
                node->box->queue_Connection(context, pass, *(*child)->box, anchor, target);
                stack.push_back(*child);
            }
        }
    }
    // Boxes and lines reach the canvas here, so the highlight drawn afterwards lies on top of
    // them.
    context.replay(canvas);
    if (current_ && !canvas->IsPrinter()) {
        const CanvasRect& r = current_->box->drawn_Rect();
        // The mark stands 2 units outside the box on each side, hence 4 more in width and height.
        const CanvasRect mark{r.x - 2, r.y - 2, r.width + 4, r.height + 4};
        canvas->DrawHighlight(&mark);
    }
    return true;
}

// Tries the full width first and takes it if the resulting height stays below the rectangle's. A
// chart of 400 x 200 in a rectangle of 200 x 300 would be 100 high, so the scale is 200:400; the
// rest of the height stays free below, as nothing is centred.
HRESULT CGraphTree::fit_To(const CanvasRect& rect) {
    SIZE size{};
    if (FAILED(get_Size(&size))) return E_FAIL;
    const LONG w = std::max<LONG>(1, size.cx);
    const LONG h = std::max<LONG>(1, size.cy);
    if (gdi::saturate_Long(static_cast<int64_t>(rect.width) * h / w) < rect.height)
        set_Scale(std::max<LONG>(1, rect.width), w);
    else
        set_Scale(std::max<LONG>(1, rect.height), h);
    // The new scale has cleared the shift, so this moves the chart from (0, 0) exactly to the
    // rectangle's corner.
    return shift(rect.x, rect.y);
}

HRESULT CGraphTree::draw_Fitted(ICanvas* canvas, const CanvasRect& rect, const CanvasRect& clip) {
    if (!root_) return E_FAIL;
    const int n = numerator_;
    const int d = denominator_;
    fit_To(rect);
    const bool drawn = draw(canvas, clip);
    // Without a frame this also clears the shift made by fit_To, so a caller that keeps an offset
    // of its own has to shift the chart again.
    set_Scale(n, d);
    return drawn ? S_OK : E_FAIL;
}

bool CGraphTree::export_MetafileHandle(void** handle, bool enhanced) {
    if (!root_ || !handle) return false;
    const int n = numerator_;
    const int d = denominator_;
    const int kind = enhanced ? kEnhancedMetafile : kWindowsMetafile;
    const SIZE limit = CMetaCanvas::MaximumExtent(kind);
    set_Scale(1, 1);
    SIZE size{};
    get_Size(&size);
    // Done only above the limit, so a smaller chart is recorded at 1:1 and not enlarged.
    if (size.cx > limit.cx || size.cy > limit.cy) fit_Into(limit.cx, limit.cy);
    CanvasRect bounds{};
    // Has to follow the final scale, because these bounds are both the surface's size and the
    // clip.
    get_ScaledExtent(&bounds);
    bool drawn = false;
    {
        // The surface hands its finished handle to the caller's variable when it goes.
        CMetaHandleCanvas surface(bounds, kind, handle);
        drawn = draw(&surface, bounds);
        set_Scale(n, d);
    }
    return drawn;
}

// Finds a node first and then applies the selection flags. Without the exact flag a laid-out chart
// gives the nearest node however far away the point is.
HRESULT CGraphTree::hit_Test(POINT point, int flags, CGraphNode** out) {
    if (out) *out = nullptr;
    CGraphNode* found = nullptr;
    if (root_) {
        if (flags & kHitExact) {
            // The first node in pre-order whose drawn box holds the point; subtrees that cannot are skipped.
            for (CGraphNode* tree : root_->partial_Trees()) {
                std::vector<CGraphNode*> stack{tree};
                while (!stack.empty() && !found) {
                    CGraphNode* node = stack.back();
                    stack.pop_back();
                    if (!contains(node->box->drawn_SubtreeBounds(), point)) continue;
                    if (contains(node->box->drawn_Rect(), point)) {
                        found = node;
                        break;
                    }
                    for (auto child = node->children.rbegin(); child != node->children.rend(); ++child)
                        stack.push_back(*child);
                }
                if (found) break;
            }
        } else {
            int64_t best = INT64_MAX;
            root_->for_Each([&](CGraphNode& node) {
                const CanvasRect& r = node.box->drawn_Rect();
                // The distance runs to the box's centre, not to its edge.
                const double dx = point.x - (r.x + r.width / 2);
                const double dy = point.y - (r.y + r.height / 2);
                const auto distance = static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
                // Distances are cut to whole units and the first node wins a tie: centres 10.2 and
                // 10.7 away both count as 10.
                if (distance < best) {
                    best = distance;
                    found = &node;
                }
            });
        }
    }
    // Only a node handed out counts as found for the answer.
    const HRESULT result = found && out ? S_OK : E_FAIL;
    if (out) *out = found;
    if (!(flags & (kHitSelect | kHitClear | kHitToggle))) return result;
    // With a selection flag set, a miss clears the current node too. The clear flag answers E_FAIL
    // even over a node, though out has already received it.
    if (!found || (flags & kHitClear)) {
        current_ = nullptr;
        return E_FAIL;
    }
    // Select wins when toggle is set as well; toggle alone on the current node leaves none.
    if (flags & kHitSelect)
        current_ = found;
    else
        current_ = current_ == found ? nullptr : found;
    return result;
}

// Direction 5 is the first child, 0 and 1 the first and last sibling, 2 and 4 the previous and
// next one, 3 the parent. At either end of the row the node itself is returned. A node without
// parent has no neighbour but its first child.
CGraphNode* CGraphTree::get_Neighbour(CGraphNode* node, int direction) {
    if (!node) return nullptr;
    if (const CFrameEntry* frame = node->box->frame_Entry()) direction = frame->map_Direction(direction);
    CGraphNode* parent = node->parent;
    if (direction == 5) return node->children.empty() ? nullptr : node->children.front();
    if (direction < 0 || direction > 4 || !parent) return nullptr;
    const CNodeList& siblings = parent->children;
    // Relies on the node being in its parent's child list; the steps to at - 1 and at + 1 hold
    // only then.
    const auto at = std::find(siblings.begin(), siblings.end(), node);
    switch (direction) {
        case 0:
            return siblings.front();
        case 1:
            return siblings.back();
        case 2:
            return at == siblings.begin() ? node : *(at - 1);
        case 3:
            return parent;
        default:
            return at + 1 == siblings.end() ? node : *(at + 1);
    }
}

// Without a current node the first tree's root becomes current and the step is taken from there in
// the same call, so direction 5 ends on its first child. A direction that leads nowhere keeps the
// node and still answers S_OK.
HRESULT CGraphTree::move_Current(int direction, CGraphNode** out) {
    if (out) *out = nullptr;
    if (!root_ || root_->partial_Trees().empty()) return E_FAIL;
    if (!current_) current_ = root_->partial_Trees().front();
    if (CGraphNode* next = get_Neighbour(current_, direction)) current_ = next;
    if (out) *out = current_;
    return S_OK;
}

CGraphNode* CGraphTree::find_Node(LONG id) const {
    CGraphNode* found = nullptr;
    if (!root_) return nullptr;
    root_->for_Each([&found, id](CGraphNode& node) {
        // A family node's person is the partner it shows, so it must not answer for that id. The
        // walk goes on after a match, and the test of found keeps the first.
        if (!found && node.kind != CNodeKind::family && node.person && node.person->id() == id) found = &node;
    });
    return found;
}

// Keeps the partner's id, not a pointer, so nothing dangles when the tree changes. A null family,
// or one without another partner, stores 0, which means none.
void CGraphTree::remember_Family(core::CPerson* person, core::CFamily* family) {
    core::CPerson* partner = family && person ? family->other_Partner(person) : nullptr;
    rememberedPartner_ = partner ? partner->id() : 0;
}

// Called during layout through the context. For a person with families with partners 12 and 15 and
// a remembered 15, the second family is returned; null means that none matches.
core::CFamily* CGraphTree::remembered_Family(core::CPerson* person) const {
    if (!person || !rememberedPartner_) return nullptr;
    for (core::CFamily* family : person->families()) {
        core::CPerson* partner = family->other_Partner(person);
        if (partner && partner->id() == rememberedPartner_) return family;
    }
    return nullptr;
}

}  // namespace TavGraph
