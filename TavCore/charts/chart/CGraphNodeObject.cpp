/*
 * Presents one box of a laid-out chart as a COM object that answers from the node's person or
 * family, its rectangles and the chart's config. create_GraphObject accepts person and family
 * nodes alone, so is_Family is enough to choose between the two. Anchors come from frame_Anchors,
 * and boxes with an angle have them turned about the chart's fan origin. Whether a branch is shown
 * is read from and written to the chart's config, not kept here.
 */
#include "TavCore/charts/chart/CGraphNodeObject.h"

#include <cmath>

#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/charts/draw/ChartTables.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IFamily.h"
#include "model/IPerson.h"

namespace TavGraph {

namespace {

// The two anchors of a frame entry on a rectangle; false without an entry.
bool frame_Anchors(const CChartNode& box, const CanvasRect& rect, POINT* parentSide, POINT* childSide) {
    // Either output may be null and is then skipped. Without a frame entry both stay untouched,
    // which the callers turn into E_INVALIDARG.
    const CFrameEntry* frame = box.frame_Entry();
    if (!frame) return false;
    if (parentSide) anchor_Point(frame->parentSide, rect, *parentSide);
    if (childSide) anchor_Point(frame->childSide, rect, *childSide);
    return true;
}

}  // namespace

CGraphNodeObject::CGraphNodeObject(CGraphTree& owner, CGraphNode* node) : chart_(owner), node_(node) {
    // The member is a plain reference, so the count is taken by hand here and given back in the
    // destructor. The node is not counted.
    chart_.AddRef();
}

CGraphNodeObject::~CGraphNodeObject() {
    chart_.Release();
}

bool CGraphNodeObject::is_Family() const {
    return node_->type() == kFamilyNode;
}

HRESULT CGraphNodeObject::get_Tree(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return chart_.QueryInterface(IID_IGraphTree, reinterpret_cast<void**>(out));
}

HRESULT CGraphNodeObject::get_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // A request that matches the box's kind ends here or in the family branch, even when the node
    // has no person or family; it does not fall through to the chart.
    if (!is_Family() && iid == com::iid_of<IPerson>)
        return node_->person ? node_->person->person_Face()->QueryInterface(iid, out) : E_NOINTERFACE;
    if (is_Family() && iid == com::iid_of<IFamily>)
        return node_->family ? static_cast<IFamily*>(node_->family)->QueryInterface(iid, out) : E_NOINTERFACE;
    // The chart is asked before this object, so for an interface that both support, IUnknown for
    // one, the caller gets the chart's.
    if (SUCCEEDED(chart_.QueryInterface(iid, out))) return S_OK;
    return QueryInterface(iid, out);
}

HRESULT CGraphNodeObject::get_Rect(RECT* rect) {
    if (!rect) return E_INVALIDARG;
    // RECT holds edges, not sizes: x 10 with width 30 gives left 10 and right 40.
    const CanvasRect& r = node_->box->layout_Rect();
    *rect = RECT{r.x, r.y, r.x + r.width, r.y + r.height};
    return S_OK;
}

HRESULT CGraphNodeObject::get_Anchors(POINT* parentSide, POINT* childSide) {
    // The choice is made box by box from its state flag, not from the chart's kind; get_FanAnchors
    // relies on the angle that the flag marks as set.
    if (node_->box->state_Flags() & CChartNode::kAngleSet) return get_FanAnchors(parentSide, childSide);
    return get_BoxAnchors(parentSide, childSide);
}

HRESULT CGraphNodeObject::has_Children() {
    if (is_Family()) return node_->family && !node_->family->children().empty() ? S_OK : E_FAIL;
    return node_->person && !node_->person->families().empty() ? S_OK : E_FAIL;
}

HRESULT CGraphNodeObject::get_Shown(bool* shown) {
    if (!shown) return E_POINTER;
    // A node without its person or family reads as not shown and still answers S_OK, whereas
    // put_Shown refuses it with E_INVALIDARG.
    const CGraphCfg& config = chart_.config();
    if (is_Family())
        *shown = node_->family && config.is_FamilyShown(node_->family->husband(), node_->family->wife());
    else
        *shown = node_->person && config.is_PersonShown(node_->person);
    return S_OK;
}

HRESULT CGraphNodeObject::put_Shown(bool shown) {
    CGraphCfg& config = chart_.config();
    if (is_Family()) {
        if (!node_->family) return E_INVALIDARG;
        // The setting is keyed by the couple, not by the family object, and get_Shown must look it
        // up with the same pair.
        config.set_FamilyShown(node_->family->husband(), node_->family->wife(), shown);
    } else {
        if (!node_->person) return E_INVALIDARG;
        config.set_PersonShown(node_->person, shown);
    }
    return S_OK;
}

HRESULT CGraphNodeObject::get_BoxAnchors(POINT* parentSide, POINT* childSide) {
    return frame_Anchors(*node_->box, node_->box->layout_Rect(), parentSide, childSide) ? S_OK : E_INVALIDARG;
}

HRESULT CGraphNodeObject::get_FanAnchors(POINT* parentSide, POINT* childSide) {
    POINT parent{0, 0};
    POINT child{0, 0};
    if (!frame_Anchors(*node_->box, node_->box->final_Rect(), &parent, &child)) return E_INVALIDARG;
    // Each anchor's distance from the origin along y, turned by the node's angle about the origin.
    const POINT origin = chart_.fan_Origin();
    const double angle = node_->box->angle();
    // Only the anchor's y counts; its x is dropped. With the origin at (500, 500) and an anchor at
    // y 600 the radius is 100: angle 0 gives (500, 600), and a quarter turn, pi/2, gives (400,
    // 500).
    const auto turn = [&origin, angle](const POINT& p) {
        const double radius = static_cast<double>(p.y) - origin.y;
        return POINT{static_cast<LONG>(origin.x - radius * std::sin(angle)),
                     static_cast<LONG>(radius * std::cos(angle) + origin.y)};
    };
    if (parentSide) *parentSide = turn(parent);
    if (childSide) *childSide = turn(child);
    return S_OK;
}

HRESULT CGraphNodeObject::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = u"";
    // The text is already empty at this point, so a node without a family or person yields an
    // empty string and S_OK, not an error.
    if (is_Family()) return node_->family ? node_->family->get_String(text) : S_OK;
    if (node_->person) *text = node_->person->display_Text().c_str();
    return S_OK;
}

HRESULT CGraphNodeObject::get_Person(IPerson** person) {
    if (!person) return E_POINTER;
    *person = nullptr;
    if (!node_->person) return E_NOINTERFACE;
    *person = node_->person->person_Face();
    (*person)->AddRef();
    return S_OK;
}

HRESULT CGraphNodeObject::get_Selected(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // get_Person does not look at the box's kind, so a family box whose node has a person answers
    // that person here, while get_Object would pass the same request to the chart.
    if (iid == com::iid_of<IPerson>) return get_Person(reinterpret_cast<IPerson**>(out));
    if (iid == IID_IGraphTree) return chart_.QueryInterface(iid, out);
    return QueryInterface(iid, out);
}

HRESULT CGraphNodeObject::get_ID(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(reinterpret_cast<intptr_t>(node_));
    return S_OK;
}

HRESULT CGraphNodeObject::set_Focus(HWND* out) {
    // S_FALSE passes a SUCCEEDED test, so the null handle is what tells such a caller that there
    // is no window.
    if (out) *out = nullptr;
    return S_FALSE;
}

HRESULT CGraphNodeObject::get_Focus(HWND* out) {
    if (out) *out = nullptr;
    return S_FALSE;
}

bool CGraphNodeObject::load_Settings(IProperties* store) {
    return chart_.load_Settings(store);
}

bool CGraphNodeObject::save_Settings(IProperties* store) {
    return chart_.save_Settings(store);
}

HRESULT create_GraphObject(IGraphObject** out, CGraphNode* node, CGraphTree& owner) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!node || (node->type() != kPersonNode && node->type() != kFamilyNode)) return E_INVALIDARG;
    return com::create_object<CGraphNodeObject, com::FailureAs<E_INVALIDARG>>(out, owner, node);
}

}  // namespace TavGraph
