// The chart's interfaces over its C++ operations: the chart interface, hit testing and selection, its
// place in the tree, its description, its persons, its copies and the objects it hands out.
#include <algorithm>
#include <cstdio>
#include <limits>
#include <unordered_set>

#include "TavCommon/settings/Url.h"
#include "TavCore/canvas/CanvasFactory.h"
#include "TavCore/charts/chart/CGraphNodeObject.h"
#include "TavCore/charts/chart/CGraphObject.h"
#include "TavCore/charts/chart/CGraphObjectList.h"
#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/charts/chart_texts.h"
#include "TavCore/charts/export/ChartExport.h"
#include "TavCore/charts/output/CChartPrinting.h"
#include "TavCore/charts/output/ChartBitmap.h"
#include "TavCore/charts/output/ChartCanvases.h"
#include "TavCore/charts/output/ChartPicture.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/tree/CFamilyTree.h"
#include "TavCore/tree/persons/CFamily.h"
#include "TavCore/tree/persons/CPerson.h"
#include "model/IFamily.h"
#include "model/IGraphConfig.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "platform/invariant.h"
#include "platform/text/text.h"

namespace TavGraph {

namespace {

// The names of the chart kinds 0 to 4.
constexpr UINT kKindTexts[kChartKinds] = {4472, 4471, 4473, 4474, 4475};

// The current object handed out by hit testing: the chart's answer for one node. It holds no reference on
// the chart and must not outlive it.
class CChartSelection final : public com::ComObject<ISelection> {
public:
    CChartSelection(CGraphTree& chart, CGraphNode* node) : chart_(chart), node_(node) {}
    // Answers as query_NodeObject does, so S_FALSE can come back as well as S_OK. A caller must
    // look at the pointer in out and not at success alone.
    HRESULT get_Selected(REFIID iid, void** out) override { return chart_.query_NodeObject(node_, iid, out); }

private:
    CGraphTree& chart_;
    CGraphNode* node_;
};

// The cast means that out receives an ISelection pointer, so callers come here only for
// IID_ISelection.
HRESULT new_Selection(CGraphTree& chart, CGraphNode* node, void** out) {
    return com::create_object<CChartSelection, com::FailureAs<E_INVALIDARG>>(
        reinterpret_cast<ISelection**>(out), chart, node);
}

// The person of an object that answers IPerson; null for others.
core::CPerson* person_Of(IUnknown* object) {
    ComPtr<IPerson> person;
    // Null is tested before the call, so callers may pass on an optional object unchecked.
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&person)))) return nullptr;
    return core::CPerson::from_Face(person.Get());
}

// Shared by get_Size and get_ScaledSize. Either out pointer may be null, and on failure neither is
// written.
HRESULT scaled_Size(const CGraphTree& chart, bool scaled, LONG* width, LONG* height) {
    CanvasRect r{};
    const HRESULT hr = scaled ? chart.get_ScaledExtent(&r) : chart.get_Extent(&r);
    if (FAILED(hr)) return hr;
    if (width) *width = r.width;
    if (height) *height = r.height;
    return S_OK;
}

// Interface pointers in a holder, as a collection that asks each for the item interface.
template <class Item, class Collection>
HRESULT make_Held(Collection** out, std::vector<ComPtr<IUnknown>> items) {
    // The vector moves into a counted holder because the local one ends with this call, while the
    // collection is read later.
    auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
    return core::make_Collection(out, holder.Get(), core::HeldItems<Item>{holder.Get()});
}

}  // namespace

// The tree may be null, as new_Object uses it. On success the caller owns one reference. Running
// out of memory comes back as E_INVALIDARG, and no other exception is caught here.
HRESULT CGraphTree::create(IFamilyTree* tree, IGraphTree** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    try {
        auto* chart = new CGraphTree(tree);
        chart->counted_ = true;
        *out = chart;
        chart->AddRef();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_INVALIDARG;
    }
}

// The pointer is borrowed: no reference is added, so a caller that keeps it must query or add one.
// Null means no node, or a node whose family or person is not set.
IUnknown* CGraphTree::object_Of(const CGraphNode* node) {
    if (!node) return nullptr;
    if (node->kind == CNodeKind::family) return node->family ? static_cast<IFamily*>(node->family) : nullptr;
    return node->person ? node->person->person_Face() : nullptr;
}

POINT CGraphTree::fan_Origin() const {
    return root_ ? root_->extent() : POINT{0, 0};
}

// The pointers are borrowed from the node tree and hold only as long as it stands. The order is
// that of for_Each, and get_Persons builds its own order on it. An empty chart gives an empty
// vector.
std::vector<CGraphNode*> CGraphTree::all_Nodes() const {
    std::vector<CGraphNode*> nodes;
    if (root_) root_->for_Each([&nodes](CGraphNode& node) { nodes.push_back(&node); });
    return nodes;
}

HRESULT CGraphTree::get_Extent(CanvasRect* rect) const {
    if (!rect) return E_INVALIDARG;
    // A chart without a root has no extent even when a frame is on, so this test comes before the
    // frame is asked.
    if (!root_) return E_FAIL;
    if (is_Framed()) return frame_.get_Rect(rect);
    *rect = root_->bounds();
    return S_OK;
}

HRESULT CGraphTree::get_ScaledExtent(CanvasRect* rect) const {
    if (!rect) return E_INVALIDARG;
    if (is_Framed()) return frame_.get_MappedRect(rect);
    SIZE size{};
    if (FAILED(get_ScaledSize(&size))) return E_FAIL;
    // The drawn origin is where the partial trees' drawn bounds begin (a shift moves it).
    constexpr LONG kNone = std::numeric_limits<LONG>::max();
    // The two minima are taken separately, so the corner may belong to no single tree: drawn
    // bounds starting at (40, 10) and (-5, 25) give (-5, 10). With no partial tree both stay at
    // kNone and become 0.
    LONG x = kNone;
    LONG y = kNone;
    for (CGraphNode* tree : root_->partial_Trees()) {
        x = std::min(x, tree->box->drawn_SubtreeBounds().x);
        y = std::min(y, tree->box->drawn_SubtreeBounds().y);
    }
    *rect = CanvasRect{x == kNone ? 0 : x, y == kNone ? 0 : y, size.cx, size.cy};
    return S_OK;
}

// ---- IGraphTree

HRESULT CGraphTree::get_Size(LONG* width, LONG* height) {
    return scaled_Size(*this, false, width, height);
}

HRESULT CGraphTree::get_ScaledSize(LONG* width, LONG* height) {
    return scaled_Size(*this, true, width, height);
}

HRESULT CGraphTree::has_Background() {
    // Only a frame has a background of its own.
    return frame_.is_Enabled() && frame_.has_Background() ? S_OK : S_FALSE;
}

HRESULT CGraphTree::draw_Fitted(ICanvas* canvas, const CanvasRect* target, const CanvasRect* clip) {
    if (!canvas || !target || !clip) return E_INVALIDARG;
    return draw_Fitted(canvas, *target, *clip);
}

HRESULT CGraphTree::draw(ICanvas* canvas, const CanvasRect* clip) {
    if (!canvas) return E_INVALIDARG;
    CanvasRect whole{};
    // The extent is asked for even when a clip is given, so a chart that has none fails here
    // before anything is drawn.
    if (FAILED(get_ScaledExtent(&whole))) return E_FAIL;
    return draw(canvas, clip ? *clip : whole) ? S_OK : E_FAIL;
}

HRESULT CGraphTree::create_Chart(IUnknown* start, int kind) {
    // A missing start object is a valid request and goes on as null, while an object that is not a
    // person is refused with E_INVALIDARG.
    if (!start) return create_Chart(nullptr, kind);
    core::CPerson* person = person_Of(start);
    return person ? create_Chart(person, kind) : E_INVALIDARG;
}

HRESULT CGraphTree::get_Generations(int* count) {
    if (!count) return E_POINTER;
    *count = get_Generations();
    // A negative count is the inner method's sign of failure. It is still left in *count, so
    // callers must go by the result.
    return *count < 0 ? E_FAIL : S_OK;
}

// The move takes place even if object is null; the parameter only asks for the new current object
// as well.
HRESULT CGraphTree::move_Current(int direction, IUnknown** object) {
    if (object) *object = nullptr;
    CGraphNode* node = nullptr;
    const HRESULT hr = move_Current(direction, &node);
    if (FAILED(hr) || !object) return hr;
    if (IUnknown* face = object_Of(node)) {
        // The interface follows the kind of node, so the IUnknown handed out is really an IFamily
        // or an IPerson pointer. If the query gives nothing, *object stays null and the result is
        // still S_OK.
        const IID& iid = node->kind == CNodeKind::family ? com::iid_of<IFamily> : com::iid_of<IPerson>;
        face->QueryInterface(iid, reinterpret_cast<void**>(object));
    }
    return S_OK;
}

HRESULT CGraphTree::hit_Test(POINT point, const CanvasRect* view, int flags, REFIID iid, void** out) {
    // The frame hands the test on to the chart's drawable when the point lies on it.
    if (is_Framed()) return frame_.hit_Test(point, view, flags, iid, out);
    if (out) *out = nullptr;
    CGraphNode* node = nullptr;
    hit_Test(point, flags & kHitExact, &node);
    // Stays E_FAIL when nothing was hit or when the caller passed no out pointer, even if the
    // selection below changes.
    HRESULT result = E_FAIL;
    if (out && node)
        result = iid == IID_ISelection ? new_Selection(*this, node, out) : query_NodeObject(node, iid, out);
    // Without one of these three flags the call is a pure query and leaves current_ alone.
    if (!(flags & (kHitSelect | kHitClear | kHitToggle))) return result;
    // A miss clears the selection under any of the three flags, and kHitClear clears it even on a
    // hit. Both end with E_FAIL, whatever the query above gave.
    if (!node || (flags & kHitClear)) {
        current_ = nullptr;
        return E_FAIL;
    }
    // kHitSelect wins over kHitToggle when both are set. Toggling the node that is already current
    // clears the selection; toggling another moves it there: with A current, a toggle on A gives
    // null and a toggle on B gives B.
    if (flags & kHitSelect)
        current_ = node;
    else
        current_ = current_ == node ? nullptr : node;
    return result;
}

HRESULT CGraphTree::get_ObjectRect(IUnknown* person, CanvasRect* rect) {
    if (!rect) return E_INVALIDARG;
    *rect = CanvasRect{0, 0, 0, 0};
    core::CPerson* shown = person_Of(person);
    // The search goes by person id. A person can stand in several nodes, as get_ObjectsOf shows,
    // and the rectangle is that of the one node find_Node returns.
    CGraphNode* node = shown ? find_Node(shown->id()) : nullptr;
    if (!node) return E_FAIL;
    *rect = node->box->drawn_Rect();
    return S_OK;
}

HRESULT CGraphTree::select_From(IUnknown* object) {
    ComPtr<ISelection> selection;
    // An object that offers no selection, null included, clears the current one and answers
    // S_FALSE.
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&selection)))) {
        current_ = nullptr;
        return S_FALSE;
    }
    ComPtr<IPerson> person;
    // A failure here leaves the current selection as it was. A selection may also succeed without
    // giving a person, for instance with S_FALSE; set_Selected then receives null and clears.
    const HRESULT hr = selection->get_Selected(IID_PPV_ARGS(&person));
    if (FAILED(hr)) return hr;
    return set_Selected(person.Get());
}

HRESULT CGraphTree::get_TilePrint(ITilePrint** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The tile object is a part of the printing object, which printing() makes on first use, so
    // this query may create it.
    return printing().tile().QueryInterface(IID_PPV_ARGS(out));
}

HRESULT CGraphTree::get_Metafile(HANDLE* out, int format) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // 3 an old metafile picture, 14 an enhanced metafile; no other format.
    if (format != 3 && format != 14) return E_FAIL;
    // Success needs both a good export and a handle that is not null. Format 14 passes true and
    // format 3 passes false.
    return export_MetafileHandle(out, format == 14) && *out ? S_OK : E_FAIL;
}

HRESULT CGraphTree::get_Config(IGraphConfig** out) {
    return query_Config(IID_IGraphConfig, reinterpret_cast<void**>(out));
}

HRESULT CGraphTree::get_Objects(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // An empty chart still gets a list, with no nodes in it, unlike get_ObjectsOf, which fails
    // when it finds none.
    return create_GraphObjectList(reinterpret_cast<IGraphObjectSet**>(out), all_Nodes(), *this);
}

HRESULT CGraphTree::get_ObjectsOf(LONG id, IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    std::vector<CGraphNode*> nodes;
    if (root_)
        root_->for_Each([&nodes, id](CGraphNode& node) {
            // Family nodes are left out even if they carry a person with this id, so the list
            // holds person nodes only.
            if (node.kind != CNodeKind::family && node.person && node.person->id() == id)
                nodes.push_back(&node);
        });
    if (nodes.empty()) return E_FAIL;
    return create_GraphObjectList(reinterpret_cast<IGraphObjectSet**>(out), nodes, *this);
}

HRESULT CGraphTree::create_Image(IUnknown** out, LONG width, LONG height) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IDisplayImage> image;
    // The namespace must be named: inside the class the plain name finds the member functions and
    // hides the free one.
    const HRESULT hr = TavGraph::create_Image(*this, width, height, &image);
    if (FAILED(hr)) return hr;
    *out = image.Detach();
    // Detach handed the image's reference to the caller, so there is nothing left to release here.
    return S_OK;
}

HRESULT CGraphTree::create_EmfPicture(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IPicture> picture;
    const HRESULT hr = TavGraph::create_EmfPicture(*this, &picture, nullptr);
    if (FAILED(hr)) return hr;
    *out = picture.Detach();
    return S_OK;
}

HRESULT CGraphTree::query_Object(IUnknown* object, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return object ? object->QueryInterface(iid, out) : E_POINTER;
}

HRESULT CGraphTree::get_Nodes(std::vector<CGraphNode*>* nodes) {
    if (!nodes) return E_POINTER;
    *nodes = all_Nodes();
    return S_OK;
}

HRESULT CGraphTree::create_Drawable(IUnknown** out, LONG_PTR) {
    if (!out) return E_INVALIDARG;
    // The drawable is a proxy that works on this chart; the integer argument has no effect.
    return create_GraphProxy(reinterpret_cast<IDrawable**>(out), *this);
}

// Gives whatever draws the whole chart: the frame's pane when the frame is on, otherwise the
// chart's own drawable. The caller owns the reference.
HRESULT CGraphTree::get_Layout(IUnknown** out) {
    if (!frame_.is_Enabled()) return create_Drawable(out, 0);
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IDrawable> pane = frame_.pane_Face<IDrawable>();
    if (!pane) return E_FAIL;
    *out = pane.Detach();
    return S_OK;
}

HRESULT CGraphTree::get_Graph(IUnknown** designer) {
    if (!designer) return E_POINTER;
    *designer = frame_.designer();
    // The designer pointer from the frame is borrowed, which is why a reference is added for the
    // caller once it is known not to be null.
    if (!*designer) return E_POINTER;
    (*designer)->AddRef();
    return S_OK;
}

HRESULT CGraphTree::get_Tree(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!treeFace_) return E_POINTER;
    // Asking for IID_IUnknown yields the tree's COM identity, the pointer that can be compared
    // with that of another object.
    return treeFace_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(out));
}

HRESULT CGraphTree::set_Designer(IUnknown* object) {
    // The old designer goes first, so a null object or one that is no IDesigner leaves the frame
    // without a designer. The chart is laid out again only after a new one is in place.
    frame_.set_Designer(nullptr);
    if (!object) return E_POINTER;
    ComPtr<IDesigner> designer;
    const HRESULT hr = object->QueryInterface(IID_PPV_ARGS(&designer));
    if (FAILED(hr)) return hr;
    frame_.set_Designer(std::move(designer));
    return relayout() ? S_OK : E_FAIL;
}

HRESULT CGraphTree::get_PaneValue(LONG_PTR* value) {
    if (value) *value = 0;
    // Unframed, the layout is the chart's own drawable: it holds the design itself, and the value is 0.
    if (!frame_.is_Enabled()) return E_FAIL;
    if (!value) return E_POINTER;
    ComPtr<IUnknown> layout;
    if (FAILED(get_Layout(&layout))) return E_FAIL;
    ComPtr<IDesignHolder> holder;
    // A layout that holds the design itself needs no inner holder: the call succeeds and the value
    // stays 0.
    if (SUCCEEDED(layout->QueryInterface(IID_PPV_ARGS(&holder)))) return S_OK;
    // The design holder inside the frame (the chart's drawable), handed out with a reference.
    ComPtr<IPane> pane;
    if (FAILED(layout->QueryInterface(IID_PPV_ARGS(&pane))) || !pane) return E_FAIL;
    ComPtr<IUnknown> content;
    // Attach takes over the reference find_Content returns without adding another, so the content
    // is released exactly once when this call ends.
    content.Attach(pane->find_Content());
    // The holder found here is detached into *value as an integer, so the caller must turn it back
    // into a pointer and release it.
    if (!content || FAILED(content->QueryInterface(IID_PPV_ARGS(&holder))) || !holder) return E_FAIL;
    *value = reinterpret_cast<LONG_PTR>(holder.Detach());
    return S_OK;
}

HRESULT CGraphTree::query_Config(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!config_) return E_POINTER;
    return config_->QueryInterface(iid, out);
}

HRESULT CGraphTree::get_GraphObject(IGraphObject** out, CGraphNode* node) {
    return create_GraphObject(out, node, *this);
}

// Answers for one node by the interface asked for, and the result tells more than success. S_FALSE
// means that the node is not itself of the kind asked for: a family asked for a person, or a
// person asked for a family.
HRESULT CGraphTree::query_NodeObject(CGraphNode* node, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!node) return E_POINTER;
    const bool family = node->type() == kFamilyNode;
    IUnknown* object = node->box->object();
    if (iid == com::iid_of<IPerson>) {
        // The result of this query is dropped, so *out can be null although the return value is a
        // success. Callers such as select_From have to allow for that.
        if (object) object->QueryInterface(iid, out);
        return family ? S_FALSE : S_OK;
    }
    if (iid == com::iid_of<IFamily>) {
        if (family) {
            // A family node answers with its own family and S_OK. If it has none, control falls
            // through to E_FAIL below.
            if (node->family && SUCCEEDED(static_cast<IFamily*>(node->family)->QueryInterface(iid, out)))
                return S_OK;
        } else if (node->person) {
            IFamily* parents = nullptr;
            // A person node answers with the family of its parents, and S_FALSE marks it as a
            // related object and not the node's own. The pointer is passed on as received.
            if (SUCCEEDED(node->person->person_Face()->get_ParentFamily(&parents)) && parents) {
                *out = parents;
                return S_FALSE;
            }
        }
        return E_FAIL;
    }
    if (iid == IID_IUnknown) {
        // A family node prefers its family and falls back to the box's object when none is set;
        // other nodes give the box's object.
        IUnknown* face = family && node->family ? static_cast<IFamily*>(node->family) : object;
        return face ? face->QueryInterface(iid, out) : E_FAIL;
    }
    if (iid == IID_IGraphObject) return get_GraphObject(reinterpret_cast<IGraphObject**>(out), node);
    // This makes a new selection object on each request, bound to this node, so it keeps answering
    // for the node after current_ has moved on.
    if (iid == IID_ISelection) return new_Selection(*this, node, out);
    return E_FAIL;
}

HRESULT CGraphTree::get_PersonList(IUnknown** out) {
    return get_Persons(reinterpret_cast<IObjectCollection**>(out));
}

HRESULT CGraphTree::get_PersonManager(IUnknown* object, IPersonManager** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return object ? object->QueryInterface(IID_PPV_ARGS(out)) : E_POINTER;
}

HRESULT CGraphTree::configure_TilePrint(bool noDialog) {
    ComPtr<ITilePrint> tiles;
    const HRESULT hr = get_TilePrint(&tiles);
    // With noDialog the call only makes sure that the tile object exists and can be reached; no
    // settings window is opened.
    if (FAILED(hr) || noDialog) return hr;
    return printing().tile().Configure(nullptr, static_cast<IGraphTree*>(this), 0) ? S_OK : E_FAIL;
}

HRESULT CGraphTree::get_Configurable(IConfigurable** out) {
    if (!out) return E_POINTER;
    if (frame_.is_Enabled()) {
        // A pane that does not offer IConfigurable is no error: the chart then answers for itself,
        // as it does when unframed.
        if (ComPtr<IConfigurable> pane = frame_.pane_Face<IConfigurable>()) {
            *out = pane.Detach();
            return S_OK;
        }
    }
    *out = this;
    // The chart hands itself out, so the caller gets a reference of its own to release.
    AddRef();
    return S_OK;
}

HRESULT CGraphTree::is_Handled(LONG_PTR) {
    return S_OK;
}

HRESULT CGraphTree::refresh(LONG_PTR argument) {
    // is_Handled answers S_OK for an argument that was not handled.
    if (is_Handled(argument) != S_OK || !treeFace_) return S_OK;
    ComPtr<IPersonManager> persons;
    if (FAILED(treeFace_->QueryInterface(IID_PPV_ARGS(&persons))) || !persons) return E_FAIL;
    // The tree is passed as its own source, so the identity test in OnPersonListChanged lets the
    // notice through.
    return OnPersonListChanged(persons.Get());
}

// ---- ISelection, ISelectionTarget

HRESULT CGraphTree::get_Selected(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The chart and the tree can be had whatever is selected. Any other interface is a question
    // about the current node and gives E_POINTER when there is none.
    if (iid == IID_IGraphTree) return QueryInterface(iid, out);
    if (iid == IID_IFamilyTree) return treeFace_ ? treeFace_->QueryInterface(iid, out) : E_FAIL;
    return query_NodeObject(current_, iid, out);
}

HRESULT CGraphTree::set_SelectedId(LONG id) {
    // An id for which find_Node returns null clears the selection, and the result is S_OK in
    // either case.
    current_ = find_Node(id);
    return S_OK;
}

HRESULT CGraphTree::set_Selected(IPerson* person) {
    if (!person) {
        current_ = nullptr;
        return S_FALSE;
    }
    LONG id = 0;
    const HRESULT hr = person->get_Id(&id);
    // The selection is kept when the person cannot give its id; only a known id reaches
    // set_SelectedId.
    return FAILED(hr) ? hr : set_SelectedId(id);
}

// ---- IParentLink

HRESULT CGraphTree::get_Parent(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!treeFace_) return E_POINTER;
    // The chart's parent is the family tree itself, asked for as an IFamily.
    return treeFace_->QueryInterface(com::iid_of<IFamily>, reinterpret_cast<void**>(out));
}

HRESULT CGraphTree::get_Root(IFamilyTree** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!treeFace_) return E_INVALIDARG;
    *out = treeFace_.Get();
    (*out)->AddRef();
    return S_OK;
}

HRESULT CGraphTree::get_Members(IUnknown** out) {
    return get_Persons(reinterpret_cast<IObjectCollection**>(out));
}

// ---- IObjectInfo

HRESULT CGraphTree::query_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // This must come before the general query, because with a frame on the drawable is the frame's
    // pane and not the chart's own.
    if (iid == IID_IDrawable) return get_Layout(reinterpret_cast<IUnknown**>(out));
    // The frame's design holder; an unframed chart holds no design.
    if (iid == IID_IDesignHolder && frame_.is_Enabled())
        return get_PaneValue(reinterpret_cast<LONG_PTR*>(out));
    return QueryInterface(iid, out);
}

HRESULT CGraphTree::get_Caption(const char16_t** kind, const char16_t** text) {
    // Both out pointers are optional. The text is set to empty before the configuration is asked
    // and that result is ignored, so a caller never reads an unset pointer.
    if (kind) *kind = core::load_String(kTextChartClass);
    if (text) {
        *text = u"";
        config_->get_Text(7, text, -1);
    }
    return S_OK;
}

HRESULT CGraphTree::get_Properties(IUnknown** collection) {
    if (!collection) return E_POINTER;
    *collection = nullptr;
    // The configuration, the tile object and the designer when there is one.
    std::vector<ComPtr<IUnknown>> items;
    items.emplace_back(static_cast<IGraphConfig*>(config_.Get()));
    ComPtr<IUnknown> tile;
    // A tile object that cannot be queried is simply missing from the list, which does not make
    // the call fail.
    if (SUCCEEDED(printing().tile().QueryInterface(IID_PPV_ARGS(&tile)))) items.push_back(std::move(tile));
    if (IDesigner* designer = frame_.designer()) items.emplace_back(designer);
    return make_Held<IUnknown>(reinterpret_cast<IObjectCollection**>(collection), std::move(items));
}

// ---- IPersonManager

HRESULT CGraphTree::get_Persons(IObjectCollection** out) {
    if (!out) return E_FAIL;
    *out = nullptr;
    // Each person once, in node order.
    std::vector<ComPtr<IUnknown>> persons;
    // Persons are told apart by pointer. The insert reports false for one already met, so nodes
    // showing A, B, A give the list A, B. Unlike get_ObjectsOf, this does not look at the kind of
    // node.
    std::unordered_set<const core::CPerson*> met;
    for (CGraphNode* node : all_Nodes())
        if (node->person && met.insert(node->person).second)
            persons.emplace_back(node->person->person_Face());
    return make_Held<IPerson>(out, std::move(persons));
}

// ---- IStringable

HRESULT CGraphTree::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = u"";
    if (!root_) return E_FAIL;
    const int kind = config().chartKind;
    // A kind outside the table gives an empty name, which also keeps the index within kKindTexts.
    const char16_t* kindName = kind >= 0 && kind < kChartKinds ? core::load_String(kKindTexts[kind]) : u"";
    core::CPerson* start = root_->object();
    const char16_t* startText = u"";
    // A remembered family takes precedence over the start person, so such a chart is described by
    // the family's text.
    if (core::CFamily* family = remembered_Family(start))
        family->get_String(&startText);
    else if (start)
        startText = start->display_Text().c_str();
    SIZE size{};
    get_Size(&size);
    // The text is kept in status_ because the caller gets a bare pointer to it. That pointer is
    // good until the next call rebuilds the string. With kind K, start S and a size of 800 by 600
    // it reads "K, S : (800 x 600)".
    status_ = std::u16string(kindName ? kindName : u"") + u", " + startText + u" : (" +
              text::from_Utf8(std::to_string(size.cx)) + u" x " + text::from_Utf8(std::to_string(size.cy)) +
              u")";
    *text = status_.c_str();
    return S_OK;
}

// ---- IConfigurable: the settings belong to the frame.

bool CGraphTree::load_Settings(IProperties* store) {
    if (!frame_.is_Enabled()) return false;
    const bool loaded = frame_.load_Settings(store);
    // The layout is redone even if loading failed, and the return value speaks of the loading
    // alone.
    relayout();
    return loaded;
}

bool CGraphTree::save_Settings(IProperties* store) {
    return frame_.is_Enabled() && frame_.save_Settings(store);
}

bool CGraphTree::Configure(HWND owner, IUnknown*, LONG_PTR context) {
    ComPtr<IDesignerManager> manager;
    if (ComPtr<IUnknown> made = new_DesignerManager()) made->QueryInterface(IID_PPV_ARGS(&manager));
    ComPtr<IUnknown> layout;
    if (!manager || FAILED(get_Layout(&layout))) return false;
    // The window changes the design as the user works; the chart is laid out again however it ends.
    const bool confirmed =
        manager->edit_Design(layout.Get(), treeFace_.Get(), reinterpret_cast<IUnknown*>(context), owner);
    // Kept in a variable of its own: written as confirmed && relayout(), the layout would be
    // skipped after a cancelled window.
    const bool laidOut = relayout();
    return confirmed && laidOut;
}

// ---- ICloneable

HRESULT CGraphTree::clone_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IGraphTree> made;
    // The copy works on the same tree object and gets nodes of its own. The selection is not
    // copied, since current_ points into this chart's nodes.
    if (FAILED(create(treeFace_.Get(), &made))) return E_FAIL;
    auto* copy = tav::down_cast<CGraphTree*>(made.Get());
    copy->config() = config();
    // Copying the configuration also copied the owner pointer, which would leave the copy's
    // settings tied to this chart.
    copy->config().owner = static_cast<IGraphTree*>(copy);
    copy->numerator_ = numerator_;
    copy->denominator_ = denominator_;
    copy->cachedKind_ = cachedKind_;
    copy->cachedGenerations_ = cachedGenerations_;
    copy->rememberedPartner_ = rememberedPartner_;
    // The layout comes last because it has to see the copied settings, scale and remembered
    // partner. A chart without a root is copied without any layout.
    if (root_ && !copy->layout(root_->object())) return E_FAIL;
    return made->QueryInterface(iid, out);
}

HRESULT CGraphTree::new_Object(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IGraphTree> made;
    // The new chart has no tree, so calls that need one, such as get_Root, fail on it.
    if (FAILED(create(nullptr, &made))) return E_FAIL;
    return made->QueryInterface(iid, out);
}

HRESULT CGraphTree::Export(const char16_t* path, LONG_PTR, HWND owner) {
    return export_Chart(*this, path, owner);
}

// ---- Clipboard, surfaces, pictures and printing

ComPtr<IProgressSrc> CGraphTree::tree_Progress() const {
    // Null when the chart has no tree or the tree reports no progress. Copying and the thumbnail
    // receive it as it is.
    ComPtr<IProgressSrc> progress;
    if (treeFace_) treeFace_->QueryInterface(IID_PPV_ARGS(&progress));
    return progress;
}

HRESULT CGraphTree::copy() {
    return copy_Picture(*this, tree_Progress().Get());
}

HRESULT CGraphTree::create_DCCanvas(HDC dc, HDC attributes, ICanvas** out) {
    // Without the namespace this call would find the member with the same parameters and call
    // itself without end. The same holds for the three methods below.
    return TavGraph::create_DCCanvas(dc, attributes, out);
}

HRESULT CGraphTree::create_PrinterCanvas(HDC dc, HDC attributes, ICanvas** out) {
    return TavGraph::create_PrinterCanvas(dc, attributes, out);
}

HRESULT CGraphTree::create_WindowCanvas(HWND window, ICanvas** out) {
    return TavGraph::create_WindowCanvas(window, out);
}

HRESULT CGraphTree::create_PsCanvas(LONG type, const char16_t* path, IUnknown* tile, ICanvas** out) {
    return TavGraph::create_PsCanvas(type, path, tile, out);
}

HRESULT CGraphTree::create_Object(REFIID id, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (id == IID_IDisplayImage) return QueryInterface(id, reinterpret_cast<void**>(out));
    if (id != IID_IExtractImage) return E_INVALIDARG;
    auto thumbnail =
        com::make_object<CChartThumbnail>(*this, static_cast<IGraphTree*>(this), tree_Progress().Get());
    // The local pointer lets go at the end of the call, so the reference taken here is what keeps
    // the thumbnail alive for the caller.
    return thumbnail->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(out));
}

CChartPrinting& CGraphTree::printing() {
    if (!printing_) {
        ComPtr<IUnknown> tree;
        // The result is ignored on purpose of the null case: without a tree the pointer stays null
        // and printing is set up without one. The tree is read only once, on first use.
        get_Tree(&tree);
        printing_ = std::make_unique<CChartPrinting>(*this, tree.Get(), static_cast<IGraphTree*>(this));
    }
    return *printing_;
}

// These faces belong to members of the chart and not to the chart class itself. No reference is
// added here, and asking for a printing face creates the printing object if needed.
void* CGraphTree::query_Face(REFIID iid) {
    if (iid == IID_IPrintable || iid == IID_IPrintView) return static_cast<IPrintable*>(&printing());
    if (iid == IID_IPersonListNotify) return static_cast<IPersonListNotify*>(&listNotify_);
    return nullptr;
}

HRESULT CGraphTree::query_TearOff(REFIID iid, void** out) {
    // The URI faces pass every call on to the tree's URI manager.
    if (iid == com::iid_of<IUriResolver> || iid == IID_IUriManager || iid == com::iid_of<IUriEncoder>) {
        // A chart without a tree, or whose tree has no URI manager, does not offer these
        // interfaces at all.
        const ComPtr<IUriManager> tree = uri_Manager();
        if (!tree) return E_NOINTERFACE;
        ComPtr<IUriManager> face;
        const HRESULT hr = CreateUriManager(&face, tree.Get(), static_cast<IUriEncoder*>(tree.Get()));
        // A success without an object is turned into E_NOINTERFACE, so the code below can rely on
        // face.
        if (FAILED(hr) || !face) return FAILED(hr) ? hr : E_NOINTERFACE;
        // The manager answers its encoder through its base, not through QueryInterface.
        if (iid == com::iid_of<IUriEncoder>) {
            *out = static_cast<IUriEncoder*>(face.Detach());
            return S_OK;
        }
        return face->QueryInterface(iid, out);
    }
    if (iid != IID_IDisplayImage) return E_NOINTERFACE;
    // Each request makes a new picture object, so two queries for this interface give different
    // pointers.
    auto picture = com::make_object<CChartPicture>(*this, static_cast<IGraphTree*>(this));
    return picture->QueryInterface(iid, out);
}

// ---- Listening to the tree

HRESULT CGraphTree::OnPersonListChanged(IUnknown* source) {
    ComPtr<IUnknown> identity, tree;
    if (!source || !treeFace_) return S_OK;
    source->QueryInterface(IID_PPV_ARGS(&identity));
    treeFace_->QueryInterface(IID_PPV_ARGS(&tree));
    // COM gives an object one IUnknown pointer whichever interface is asked, so comparing these
    // two shows whether the source is this chart's tree. Notices from other sources are ignored
    // with S_OK.
    if (!identity || identity.Get() != tree.Get()) return S_OK;
    // The chart passes itself on as the source, so listeners read the persons through the chart's
    // get_Persons and not through the tree.
    return listNotify_.OnPersonListChanged(static_cast<IPersonManager*>(this));
}

}  // namespace TavGraph
