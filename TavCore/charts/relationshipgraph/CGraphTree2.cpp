/*
 * Builds a graph of persons and families from a start object, lays it out, draws it and finds the
 * object under a point. create_Tree empties the old state, make_Context measures the nodes and
 * build puts the laid-out context into context_, which drawing, sizing and hit testing read. draw
 * collects shapes in a scene and renders them last; make_Handle runs it through a scaling canvas
 * into a metafile. The selection pair lives apart from the context and decides which path
 * draw_Path marks.
 */
#include "TavCore/charts/relationshipgraph/CGraphTree2.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TavCommon/connections/CCallbackAdapter.h"
#include "TavCore/canvas/CDCCanvas.h"
#include "TavCore/canvas/CMetaCanvas.h"
#include "TavCore/canvas/CScalingCanvas.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/charts/draw/CDrawScene.h"
#include "TavCore/charts/nodes/CComposer.h"
#include "TavCore/charts/relationshipgraph/CGraphLayersPicture.h"
#include "TavCore/charts/relationshipgraph/CGraphTypes.h"
#include "TavCore/charts/relationshipgraph/Graph2Export.h"
#include "TavLayout/RecordLists.h"
#include "model/IPerson.h"
#include "platform/com/connection.h"
#include "platform/com/guard.h"
#include "platform/gdi/coords.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/scopes.h"

namespace TavGraph {

namespace {

constexpr LONG kHandleLimit = 16383;
constexpr int kArrowLength = 45;

// COM gives the same IUnknown pointer for every interface of one object, so two results can be
// compared to tell whether the objects are the same. The reference is released on return, so the
// result is for comparing, not for calling.
IUnknown* identity(IUnknown* object) {
    if (!object) return nullptr;
    com::ComPtr<IUnknown> unknown;
    object->QueryInterface(IID_PPV_ARGS(&unknown));
    return unknown.Get();
}

// value × numerator ÷ denominator rounded to the nearest, halves away from zero.
LONG mul_Div(LONG value, LONG numerator, LONG denominator) {
    // The product is formed as a double, so it cannot overflow a LONG. For example, -1 × 45 ÷ 2 is
    // -22.5 and gives -23, as 22.5 gives 23.
    const double exact = static_cast<double>(value) * numerator / denominator;
    return static_cast<LONG>(exact < 0 ? -std::floor(-exact + 0.5) : std::floor(exact + 0.5));
}

}  // namespace

// Scales the segment's direction to the arrow length and turns it by a right angle for the two
// base corners. From (0,0) to (90,0) e is 45 and f is 0, so the tip is (135,0) and the corners are
// (90,22) and (90,-22), as e / 2 drops the half.
std::vector<POINT> arrow_Head(POINT before, POINT end) {
    const LONG dx = end.x - before.x;
    const LONG dy = end.y - before.y;
    LONG length = static_cast<LONG>(std::hypot(static_cast<double>(dx), static_cast<double>(dy)));
    // Keeps the divisor above zero. When both points are equal, e and f are 0 and the head shrinks
    // to the end point.
    if (length < 2) length = 1;
    const LONG e = mul_Div(dx, kArrowLength, length);
    const LONG f = mul_Div(dy, kArrowLength, length);
    return {POINT{end.x + e, end.y + f}, POINT{end.x - f / 2, end.y + e / 2},
            POINT{end.x + f / 2, end.y - e / 2}};
}

CanvasRect handle_Rect(const CanvasRect& bounds) {
    CanvasRect target{bounds.x, bounds.y, kHandleLimit, kHandleLimit};
    if (bounds.width <= 0 || bounds.height <= 0) return CanvasRect{bounds.x, bounds.y, 0, 0};
    // Both sides are divided by the same limit, so this asks whether the chart is wider than high.
    // The longer side keeps the limit and the other follows: 1000 × 500 gives 16383 × 8191. The
    // products are 64-bit because a side above about 131,000 would overflow a LONG.
    if (static_cast<double>(bounds.height) / kHandleLimit < static_cast<double>(bounds.width) / kHandleLimit)
        target.height = static_cast<LONG>(static_cast<int64_t>(bounds.height) * kHandleLimit / bounds.width);
    else
        target.width = static_cast<LONG>(static_cast<int64_t>(bounds.width) * kHandleLimit / bounds.height);
    return target;
}

HRESULT CGraphTree2::create(IFamilyTree* tree, IGraphTree2** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return com::guard([&] { return com::make_object<CGraphTree2>(tree)->QueryInterface(IID_PPV_ARGS(out)); });
}

// The renderer is initialised from the configuration's settings, so config_ has to stay declared
// before renderer_.
CGraphTree2::CGraphTree2(IFamilyTree* tree)
    : tree_(tree), config_(com::make_object<CGraphConfigEx>()), renderer_(config_->settings().features) {
    connections_.Create(static_cast<IGraphTree2*>(this));
    config_->settings().owner = static_cast<IGraphTree2*>(this);
}

CGraphTree2::~CGraphTree2() {
    // A configuration handed out may outlive its chart: it then has no parent.
    if (config_ && config_->settings().owner == static_cast<IGraphTree2*>(this))
        config_->settings().owner = nullptr;
    // The path manager was given a bare pointer to the context and the index was built from it, so
    // both are emptied before the context goes.
    paths_.clear();
    index_.clear();
    context_.reset();
}

// Returns to a chart without a layout, letting go of the context's users before the context
// itself. first_ and second_ are kept, so after a rebuild draw_Path asks for the same objects in
// the new graph.
void CGraphTree2::reset() {
    paths_.set_Context(nullptr);
    index_.clear();
    context_.reset();
    personText_.clear();
    familyText_.clear();
}

// Measures with the chart's own text stores, which draw reads too, so a call replaces the texts of
// a chart already laid out. The canvas and the distances are set up before any node is created,
// because the node factory measures with them.
std::unique_ptr<CGraphContext2> CGraphTree2::make_Context(IUnknown* start, int type) {
    CGraphCfg& cfg = config();
    personText_.clear();
    familyText_.clear();
    // A memory device for measuring texts.
    CMemoryDC device(CreateCompatibleDC(nullptr));
    CDCCanvas measure(device.get(), nullptr);
    cfg.init_Canvas(&measure, 1, 1);
    cfg.compute_Distances(0);
    renderer_.setup_Fonts(personText_, familyText_, cfg.fontFace, cfg.fontSize);
    // A composer already in the configuration is used as it is; a new one is stored there and
    // serves later builds as well.
    if (!cfg.composer) cfg.composer = get_Composer(0, 0);
    auto factory = std::make_unique<CNodeFactory>(CNodeMeasure{&cfg, &measure, &personText_, &renderer_});
    auto graph = std::make_unique<CGraphBuilder>(std::move(factory));
    CGraphTypes(*graph).create(type, start);
    // Every node adds a block: the content grows once.
    personText_.reserve(graph->nodes().size());
    auto context = std::make_unique<CGraphContext2>(std::move(graph), layouters_);
    // The measuring surface lives only here.
    context->make_Records();
    return context;
}

void CGraphTree2::build(IUnknown* start, int type) {
    CLogMethod method(graphics_Logger(), "CGraphTree2::create_tree", __FILE__, __LINE__);
    if (!start) {
        // Returns without throwing, so create_Tree goes on to report success and tells the
        // listeners, with the chart left empty by reset.
        log_Error("The context object is null.");
        return;
    }
    auto context = make_Context(start, type);
    const HRESULT hr = context->init(&settings_);
    if (FAILED(hr)) {
        // context_ is still empty here; this drops the texts that make_Context has just filled in.
        reset();
        throw method.log_Failure(hr);
    }
    // Stored only after the layout succeeded, so the drawing and query methods never meet a
    // context that failed to initialise.
    context_ = std::move(context);
    paths_.set_Context(context_.get());
}

// The old chart is dropped before the new one is tried, so a failure leaves no chart at all. The
// listeners are told only after success.
HRESULT CGraphTree2::create_Tree(IUnknown* start, int type) {
    CLogMethod method(graphics_Logger(), "CGraphTree2::create_Tree", __FILE__, __LINE__);
    reset();
    const HRESULT hr = com::guard([&] {
        build(start, type);
        return S_OK;
    });
    if (FAILED(hr)) return method.log_Failure(hr);
    announce_Change(DISPID_PICTURE);
    return hr;
}

bool CGraphTree2::draw(ICanvas* canvas, int flags) {
    if (!context_ || !canvas) return false;
    CGraphCfg& cfg = config();
    cfg.init_Canvas(canvas, 1, 1);
    canvas->SelectFont(cfg.textFont);
    canvas->SelectPen(cfg.linePen);
    canvas->SelectBrush(cfg.whiteBrush);
    // The scene gets the addresses of both lists, so they must live until render has run.
    const std::vector<CFontSpec> fontsA = personText_.fonts_At(1, 1);
    const std::vector<CFontSpec> fontsB = familyText_.fonts_At(1, 1);
    CDrawScene scene(&fontsA, &fontsB, CSceneStyle{std::max(1, cfg.lineWidth), 0x0000FF});
    if (flags & kDrawChart) {
        const CNodeDrawing drawing{&cfg, &personText_, canvas->GetShadowOffset()};
        ULONG count = 0;
        const CPositionRecord* places = nullptr;
        context_->get_Positions(&count, &places);
        for (ULONG i = 0; i < count; ++i)
            static_cast<const CGraph2Node*>(places[i].node->node)
                ->draw(places[i].x, places[i].y, scene, drawing);
        const CRouteRecord* routes = nullptr;
        context_->get_Routes(&count, &routes);
        for (ULONG i = 0; i < count; ++i)
            draw_Route(scene, routes[i]);
    }
    if (flags & kDrawPath) draw_Path(scene);
    // Up to here the scene has not seen the canvas: the shapes were only collected.
    scene.render(canvas);
    return true;
}

void CGraphTree2::draw_Route(CDrawScene& scene, const CRouteRecord& route) {
    // The arrow head needs the last two points for its direction.
    if (route.count < 2 || !route.points) return;
    std::vector<POINT> line;
    line.reserve(static_cast<std::size_t>(route.count));
    for (int i = 0; i < route.count; ++i)
        line.push_back(POINT{route.points[i].x, route.points[i].y});
    const CGraphCfg& cfg = config();
    // The points are captured by value because the callback runs in render, when the local vector
    // is gone.
    scene.add_Shape(cfg.whiteBrush, cfg.linePen, [line](ICanvas* canvas) {
        canvas->DrawPolyline(line.data(), static_cast<int>(line.size()));
    });
    scene.add_Polygon(arrow_Head(line[line.size() - 2], line.back()));
}

// Finds the path between the selected objects, marks its nodes at their laid-out places and then
// its edges. A failure ends only the path: draw still renders whatever is in the scene and returns
// true.
void CGraphTree2::draw_Path(CDrawScene& scene) {
    if (!first_ || !context_ || !context_->result()) return;
    // With one object selected it is both ends of the path.
    IUnknown* second = second_ ? second_.Get() : first_.Get();
    com::ComPtr<IPath> found;
    com::ComPtr<IPathNodeList> list;
    HRESULT hr = paths_.get_Path(&found, first_.Get(), second);
    if (SUCCEEDED(hr)) hr = found->get_Nodes(&list);
    if (FAILED(hr)) {
        CLogMethod(graphics_Logger(), "CGraphTree2::draw_path", __FILE__, __LINE__).log_Failure(hr);
        return;
    }
    const std::vector<CGraph2Node*> path = nodes_Of(list.Get());
    std::vector<void*> nodes(path.begin(), path.end());
    com::ComPtr<INodeList> asked;
    com::ComPtr<IPositionList> places;
    if (SUCCEEDED(TavLayout::make_StoredList<INodeList, INodeEnum>(&asked, nullptr, std::move(nodes))) &&
        SUCCEEDED(context_->get_NodesOf(&places, asked.Get())))
        for (const CPositionRecord* place : TavLayout::items_Of<const CPositionRecord*>(places.Get()))
            static_cast<CGraph2Node*>(place->node->node)->mark(place->x, place->y, scene);
    com::ComPtr<IEdgeList> edges;
    com::ComPtr<IRouteList> routes;
    // A path of one node has no edges. The nodes marked above stay in the scene on this return.
    if (path.size() < 2 || FAILED(make_PathEdges(&edges, list.Get())) ||
        FAILED(context_->get_EdgesOf(&routes, edges.Get())))
        return;
    for (const CRouteRecord* route : TavLayout::items_Of<const CRouteRecord*>(routes.Get())) {
        if (route->count < 2) continue;
        std::vector<POINT> line;
        for (int i = 0; i < route->count; ++i)
            line.push_back(POINT{route->points[i].x, route->points[i].y});
        scene.add_MarkedCurve(line);
        scene.add_Polygon(arrow_Head(line[line.size() - 2], line.back()));
    }
}

// Draws the chart in its own coordinates while the scaling canvas maps bounds onto the target
// rectangle. An empty or missing layout is no error: the result is S_OK with a null handle, which
// callers must check for.
HRESULT CGraphTree2::make_Handle(HANDLE* out, int format, int flags) {
    if (!out) return E_POINTER;
    *out = nullptr;
    CLogMethod method(graphics_Logger(), "CGraphTree2::get_Handle", __FILE__, __LINE__);
    const HRESULT hr = com::guard([&] {
        const CanvasRect bounds = context_ ? context_->get_Bounds() : CanvasRect{0, 0, 0, 0};
        if (bounds.width <= 0 || bounds.height <= 0) {
            log_Error("No handle created, because the canvas was empty.");
            return S_OK;
        }
        const CanvasRect target = handle_Rect(bounds);
        log_Debug("Creating scaled metafile: " + std::to_string(target.x) + ", " + std::to_string(target.y) +
                  ", " + std::to_string(target.width) + ", " + std::to_string(target.height));
        // Format 3 gives a Windows metafile and every other value an enhanced one.
        const int kind = format == 3 ? kWindowsMetafile : kEnhancedMetafile;
        void* handle = nullptr;
        {
            // The surface gets the address of handle for its result; the inner block ends both
            // canvases before handle is read.
            CMetaHandleCanvas surface(target, kind, &handle);
            CScalingCanvas scaled(&surface, target, bounds);
            draw(&scaled, flags);
            // Two invisible points make the extent cover the whole chart and its shadows.
            const CGraphCfg& cfg = config();
            // With shadows the margin is half the font size: at size 12 and bounds 0, 0, 100 × 50
            // the points are (-6,0) and (100,56). They are drawn whatever the flags are, so a
            // path-only metafile spans the chart's area too and lies in place over the chart
            // layer.
            const LONG m = cfg.shadow ? cfg.fontSize / 2 : 0;
            scaled.SelectPen(scaled.FindPen(0, 0xFFFFFF, 0));
            const POINT a{bounds.x - m, bounds.y};
            const POINT b{bounds.x + bounds.width, bounds.y + bounds.height + m};
            scaled.DrawLine(&a, &a);
            scaled.DrawLine(&b, &b);
        }
        *out = static_cast<HANDLE>(handle);
        return S_OK;
    });
    return FAILED(hr) ? method.log_Failure(hr) : hr;
}

HRESULT CGraphTree2::get_Handle(HANDLE* out, int format) {
    return make_Handle(out, format, kDrawChart | kDrawPath);
}

HRESULT CGraphTree2::get_Config(IGraphConfig** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!config_) {
        log_Error("Could not get the config, because the config is not initialized.");
        return E_POINTER;
    }
    return config_->QueryInterface(IID_PPV_ARGS(out));
}

HRESULT CGraphTree2::get_Picture(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The caller's pointer is an IUnknown, so the picture is received in a local first; the
    // reference from create then passes to the caller.
    IPicture* picture = nullptr;
    const HRESULT hr = CGraphLayersPicture::create(*this, &picture);
    if (FAILED(hr)) return hr == E_OUTOFMEMORY ? E_INVALIDARG : hr;
    *out = picture;
    return hr;
}

HRESULT CGraphTree2::get_Reader(IUnknown** out, LONG width, LONG height) {
    return get_ChartReader(*this, out, width, height);
}

HRESULT CGraphTree2::Export(const char16_t* path, LONG_PTR, HWND owner) {
    return export_Chart2(*this, path, owner);
}

// Without a layout both sizes are 0. Either pointer may be null when only one size is wanted.
HRESULT CGraphTree2::get_Size(LONG* width, LONG* height) {
    return com::guard([&] {
        const CanvasRect bounds = context_ ? context_->get_Bounds() : CanvasRect{0, 0, 0, 0};
        if (width) *width = bounds.width;
        if (height) *height = bounds.height;
        return S_OK;
    });
}

HRESULT CGraphTree2::find_Person(LONG id, IPerson** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return context_ ? context_->find_Person(id, out) : E_FAIL;
}

HRESULT CGraphTree2::hit_Test(POINT point, const CanvasRect* view, int, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Both view sizes are divisors below, so zero must be refused here.
    if (!view || view->width <= 0 || view->height <= 0) return E_INVALIDARG;
    if (!context_) return S_FALSE;
    return com::guard([&] {
        // Takes the offset within the view, scales it by bounds over view in 64 bits and adds the
        // bounds' origin. With a view of 200 × 100 at 0, 0 and bounds of 400 × 200 at -50, 0, the
        // point (100,50) becomes (150,100).
        const CanvasRect b = context_->get_Bounds();
        const auto x =
            static_cast<LONG>(static_cast<int64_t>(point.x - view->x) * b.width / view->width + b.x);
        const auto y =
            static_cast<LONG>(static_cast<int64_t>(point.y - view->y) * b.height / view->height + b.y);
        // Built at the first hit test after a layout; reset clears it, so a new chart gets a new
        // index.
        if (!index_.is_Built()) index_.build(*context_);
        return index_.query(x, y, iid, out);
    });
}

HRESULT CGraphTree2::get_Selected(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!(iid == IID_IPerson)) return E_NOINTERFACE;
    return get_Person(reinterpret_cast<IPerson**>(out));
}

HRESULT CGraphTree2::get_Person(IPerson** person) {
    if (!person) return E_POINTER;
    *person = nullptr;
    if (!first_) return S_FALSE;
    // The object as it was selected.
    first_->AddRef();
    *person = reinterpret_cast<IPerson*>(first_.Get());
    return S_OK;
}

// Selecting an object again takes it out, and a third object replaces the second. Starting empty,
// choosing A, B, C, A, C gives (A), (A,B), (A,C), (C) and then nothing. When the first is taken
// out, the second moves up, so second_ is never set without first_.
HRESULT CGraphTree2::select_Object(IUnknown* object) {
    HRESULT hr = S_OK;
    IUnknown* id = identity(object);
    if (!object) {
        first_ = nullptr;
        second_ = nullptr;
        hr = S_FALSE;
    } else if (!first_) {
        first_ = object;
    } else if (id == identity(first_.Get())) {
        first_ = second_;
        second_ = nullptr;
    } else if (second_ && id == identity(second_.Get())) {
        second_ = nullptr;
    } else {
        second_ = object;
    }
    // Fired after the pair is updated, because the path layer redraws from first_ and second_ when
    // it hears this. It is fired for a null object too.
    CCallbackAdapter changed(&notify_PropertyChanged, kDispidSelected);
    connections_.Fire(IID_IPropertyNotifySink, &changed);
    return hr;
}

void CGraphTree2::announce_Change(LONG dispid) {
    CCallbackAdapter changed(&notify_PropertyChanged, dispid);
    connections_.Fire(IID_IPropertyNotifySink, &changed);
}

HRESULT CGraphTree2::set_SelectedId(LONG id) {
    com::ComPtr<IPerson> person;
    const HRESULT hr = find_Person(id, &person);
    // A failed search returns before select_Object, so the selection stays as it was.
    if (FAILED(hr))
        return CLogMethod(graphics_Logger(), "CGraphTree2::set_Selected", __FILE__, __LINE__).log_Failure(hr);
    return select_Object(person.Get());
}

HRESULT CGraphTree2::set_Selected(IPerson* person) {
    return select_Object(person);
}

// The configuration's layout mode, 0 when it does not answer.
HRESULT CGraphTree2::CLayoutSettings::get_LayoutMode(LONG* mode) {
    if (!mode) return E_POINTER;
    // The configuration is asked on each call and nothing is cached, so a changed value counts
    // from the next query.
    int value = 0;
    *mode = chart_.config_ && SUCCEEDED(chart_.config_->get_Value(32, &value, 0)) ? value : 0;
    return S_OK;
}

// The configuration's orientation of the generations, 2 (downwards) when it does not answer.
HRESULT CGraphTree2::CLayoutSettings::get_LayoutValue(LONG* value) {
    if (!value) return E_POINTER;
    int orientation = 2;
    *value = chart_.config_ && SUCCEEDED(chart_.config_->get_Value(31, &orientation, 0)) ? orientation : 2;
    return S_OK;
}

}  // namespace TavGraph
