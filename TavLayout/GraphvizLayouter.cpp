/*
 * Lays a chart graph out by running it through a Graphviz program. CGraphvizLayouter writes the
 * records as DOT text into its program stream, collects the answer in a CTextSink, has read_Plain
 * parse it and make_LayoutResult turn it back into chart coordinates. Nodes travel under the names
 * n0, n1 and so on, and that index is the sole link between the answer and the records, so writer
 * and reader must agree on it. The result refers to the graph source's records instead of copying
 * them, so those arrays must stay in place while the result is used.
 */
#include "TavLayout/GraphvizLayouter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Pixelon/services/tools/GraphvizStreams.h"
#include "TavLayout/ResultLists.h"
#include "TavLayout/TavLayout.h"
#include "platform/com/ComObject.h"
#include "platform/com/guard.h"
#include "streams/processes.h"
#include "streams/streams.h"

namespace TavLayout {

namespace {

using com::ComPtr;

// 1.5 inches become 750 units. The limits are half the int32 range so that the difference of two
// results, as in height - y, still fits.
int32_t to_Units(double inches) {
    const double units = std::lround(inches * kUnitsPerInch);
    if (units > INT32_MAX / 2) return INT32_MAX / 2;
    if (units < INT32_MIN / 2) return INT32_MIN / 2;
    return static_cast<int32_t>(units);
}

std::string inches(double units) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", units / kUnitsPerInch);
    return text;
}

// The index in "n<index>"; -1 for another name.
long long node_Index(const std::string& name, ULONG count) {
    if (name.size() < 2 || name[0] != 'n') return -1;
    long long value = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
        // Stopping once value passes count keeps a long run of digits from overflowing. With a
        // count of 12, n11 gives 11 while n12 gives -1.
        if (name[i] < '0' || name[i] > '9' || value > count) return -1;
        value = value * 10 + (name[i] - '0');
    }
    return value < count ? value : -1;
}

// points is the storage behind the routes' raw pointers, and the two maps hold indexes into
// positions and routes; once filled, none of the vectors may grow or be reordered.
class CLayoutResult final : public com::ComObject<ILayoutResult> {
public:
    std::vector<CPositionRecord> positions;
    std::vector<CRouteRecord> routes;
    std::vector<CRoutePoint> points;
    CanvasRect bounds{0, 0, 0, 0};
    std::unordered_map<const void*, std::size_t> byNode;
    std::map<std::pair<const void*, const void*>, std::size_t> byEdge;

    HRESULT get_Nodes(ULONG* count, const CPositionRecord** records) override {
        if (!count || !records) return E_POINTER;
        *count = static_cast<ULONG>(positions.size());
        *records = positions.data();
        return S_OK;
    }
    HRESULT get_NodesOf(IPositionList** out, INodeList* nodes) override {
        return select_Places(out, this, nodes, [this](void* node) -> const CPositionRecord* {
            const auto found = byNode.find(node);
            return found == byNode.end() ? nullptr : &positions[found->second];
        });
    }
    HRESULT get_Edges(ULONG* count, const CRouteRecord** records) override {
        if (!count || !records) return E_POINTER;
        *count = static_cast<ULONG>(routes.size());
        *records = routes.data();
        return S_OK;
    }
    HRESULT get_EdgesOf(IRouteList** out, IEdgeList* edges) override {
        return select_Routes(out, this, edges, [this](const CEdgeRecord& edge) -> const CRouteRecord* {
            auto found = byEdge.find({edge.from, edge.to});
            // An edge asked for backwards gets the stored route as it is, its points still running
            // in the stored direction.
            if (found == byEdge.end()) found = byEdge.find({edge.to, edge.from});
            return found == byEdge.end() ? nullptr : &routes[found->second];
        });
    }
    HRESULT get_Bounds(CanvasRect* out) override {
        if (!out) return E_POINTER;
        *out = bounds;
        return S_OK;
    }
};

// Collects what a program writes.
class CTextSink final : public com::ComObject<IStream> {
public:
    std::string text;

    HRESULT Read(void*, ULONG, ULONG* read) override {
        if (read) *read = 0;
        return E_NOTIMPL;
    }
    HRESULT Write(const void* data, ULONG count, ULONG* written) override {
        return com::guard([&] {
            text.append(static_cast<const char*>(data), count);
            if (written) *written = count;
            return S_OK;
        });
    }
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }
};

using StreamFactory = HRESULT (*)(REFIID, void**, IStream*, ULONG);

// The position is the kind passed to CreateExeLayouter: 0 dot, 1 neato, 2 fdp, 3 circo, 4 twopi.
// Reordering changes which program callers get.
constexpr StreamFactory kPrograms[] = {CreateGraphVizDotStream, CreateGraphVizNeatoStream,
                                       CreateGraphVizFdpStream, CreateGraphVizCircoStream,
                                       CreateGraphVizTwopiStream};

class CGraphvizLayouter final : public com::ComObject<ILayouter, IRemoteVersion> {
public:
    explicit CGraphvizLayouter(StreamFactory factory) {
        com::check(factory(IID_PPV_ARGS(stream_.GetAddressOf()), nullptr, 0));
    }

    HRESULT Layout(ILayoutResult** out, IGraphSource* graph, ILayoutSettings* settings) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!graph) return E_INVALIDARG;
        return com::guard([&] {
            ULONG nodeCount = 0, edgeCount = 0;
            const CNodeRecord* nodes = nullptr;
            const CEdgeRecord* edges = nullptr;
            com::check(graph->get_Nodes(&nodeCount, &nodes));
            com::check(graph->get_Edges(&edgeCount, &edges));
            const std::string dot =
                write_LayoutDot(nodes, nodeCount, edges, edgeCount, read_DotSettings(settings));
            ComPtr<CTextSink> sink = com::make_object<CTextSink>();
            // All calls share stream_, so each run first points it at a sink of its own; two
            // layouts must not overlap on one layouter.
            com::check(stream_->reset_Stream(sink.Get()));
            ULONG written = 0;
            HRESULT hr = stream_->Write(dot.data(), static_cast<ULONG>(dot.size()), &written);
            // The stream is closed even when Write failed, and the sink is read only after
            // closing, when the program's answer is complete. Write's error is reported ahead of
            // the closing one.
            const HRESULT closed = stream_->close_Stream();
            com::check(hr);
            com::check(closed);
            CPlainLayout plain;
            com::check(read_Plain(sink->text, plain));
            return make_LayoutResult(plain, nodes, nodeCount, edges, edgeCount, out);
        });
    }

    HRESULT get_Version(int* major, int* minor, int* build, bool* beta) override {
        ComPtr<IRemoteVersion> version;
        const HRESULT hr = stream_.As(&version);
        if (FAILED(hr)) return hr;
        return version->get_Version(major, minor, build, beta);
    }
    HRESULT get_Path(const char16_t** path) override {
        ComPtr<IRemoteVersion> version;
        const HRESULT hr = stream_.As(&version);
        if (FAILED(hr)) return hr;
        return version->get_Path(path);
    }

private:
    ComPtr<IResettableStream> stream_;
};

}  // namespace

CDotSettings read_DotSettings(ILayoutSettings* settings) {
    CDotSettings read;
    if (!settings) return read;
    // A failing call may have written one of the two values, so both go back to the default.
    if (FAILED(settings->get_NodeDistance(&read.distanceX, &read.distanceY)))
        read.distanceX = read.distanceY = -1;
    if (FAILED(settings->get_LayoutValue(&read.orientation))) read.orientation = 2;
    return read;
}

std::string write_LayoutDot(const CNodeRecord* nodes, ULONG nodeCount, const CEdgeRecord* edges,
                            ULONG edgeCount, const CDotSettings& settings) {
    std::string dot = "digraph G {\n";
    // Both distances must be given: one negative value leaves both to Graphviz. Distances of 250
    // and 500 become nodesep=0.500000 and ranksep=1.000000.
    if (settings.distanceX >= 0 && settings.distanceY >= 0)
        dot += "graph [nodesep=" + inches(settings.distanceX) + ", ranksep=" + inches(settings.distanceY) +
               "];\n";
    // Downwards is Graphviz's own direction.
    static constexpr const char* kRankDirections[] = {"BT", "LR", nullptr, "RL"};
    // Orientation 1 writes LR. 2 meets the null entry and, like values outside 0 to 3, writes
    // nothing.
    if (settings.orientation >= 0 && settings.orientation < 4 && kRankDirections[settings.orientation])
        dot += std::string("graph [rankdir=") + kRankDirections[settings.orientation] + "];\n";
    // An empty label and fixedsize keep Graphviz from enlarging a box to fit its text, so boxes
    // keep the chart's sizes.
    dot += "node [shape=box, fixedsize=true, label=\"\"];\n";
    std::unordered_map<const void*, ULONG> index;
    index.reserve(nodeCount);
    for (ULONG i = 0; i < nodeCount; ++i) {
        // emplace keeps the first index of a node listed twice: both records get a box, but the
        // edges attach to the first.
        index.emplace(nodes[i].node, i);
        dot += "n" + std::to_string(i) + " [width=" + inches(std::max(0, nodes[i].width)) +
               ", height=" + inches(std::max(0, nodes[i].height)) + "];\n";
    }
    for (ULONG i = 0; i < edgeCount; ++i) {
        const auto from = index.find(edges[i].from);
        const auto to = index.find(edges[i].to);
        // An edge to a node that is not in the graph cannot be laid out.
        if (from == index.end() || to == index.end()) continue;
        dot += "n" + std::to_string(from->second) + " -> n" + std::to_string(to->second) + ";\n";
    }
    dot += "}\n";
    return dot;
}

HRESULT make_LayoutResult(const CPlainLayout& plain, const CNodeRecord* nodes, ULONG nodeCount,
                          const CEdgeRecord* edges, ULONG edgeCount, ILayoutResult** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return com::guard([&] {
        ComPtr<CLayoutResult> result = com::make_object<CLayoutResult>();
        // Graphviz measures y upwards from the bottom, the chart downwards from the top;
        // subtracting from this height flips it.
        const int32_t height = to_Units(plain.height);
        result->bounds = CanvasRect{0, 0, to_Units(plain.width), height};
        std::vector<const CPlainNode*> placed(nodeCount, nullptr);
        for (const CPlainNode& node : plain.nodes) {
            const long long at = node_Index(node.name, nodeCount);
            if (at >= 0) placed[static_cast<std::size_t>(at)] = &node;
        }
        result->positions.reserve(nodeCount);
        std::unordered_map<const void*, ULONG> index;
        for (ULONG i = 0; i < nodeCount; ++i) {
            // One node without a place fails the whole layout, so positions[i] always belongs to
            // nodes[i] and i can serve as the index in byNode.
            if (!placed[i]) return E_FAIL;
            const CPlainNode& node = *placed[i];
            // Graphviz gives centres, the chart wants top-left corners. With a height of 1000, a
            // centre at (1, 1.5) inches and a box of 300 by 200: x = 500 - 150 = 350, y = 1000 -
            // 750 - 100 = 150.
            result->positions.push_back(
                CPositionRecord{&nodes[i], to_Units(node.centre.x) - nodes[i].width / 2,
                                height - to_Units(node.centre.y) - nodes[i].height / 2});
            result->byNode.emplace(nodes[i].node, i);
            index.emplace(nodes[i].node, i);
        }
        // Parallel edges take the routes of their pair in the order both come.
        std::map<std::pair<long long, long long>, std::deque<const CPlainEdge*>> routes;
        std::size_t pointCount = 0;
        for (const CPlainEdge& edge : plain.edges) {
            // An end with an unknown name gets -1, a key no lookup below uses.
            routes[{node_Index(edge.tail, nodeCount), node_Index(edge.head, nodeCount)}].push_back(&edge);
            pointCount += edge.points.size();
        }
        // Routes take raw pointers into points while it is being filled, so it must not
        // reallocate. The total suffices because each parsed edge is popped from its queue at most
        // once.
        result->points.reserve(pointCount);
        result->routes.reserve(edgeCount);
        for (ULONG i = 0; i < edgeCount; ++i) {
            // An edge without a match keeps no points but still gets a record, so routes stays
            // parallel to edges.
            CRouteRecord route{&edges[i], 0, nullptr};
            const auto from = index.find(edges[i].from);
            const auto to = index.find(edges[i].to);
            if (from != index.end() && to != index.end()) {
                auto& queue = routes[{from->second, to->second}];
                if (!queue.empty()) {
                    const CPlainEdge* edge = queue.front();
                    queue.pop_front();
                    route.points = result->points.data() + result->points.size();
                    route.count = static_cast<int32_t>(edge->points.size());
                    for (const CPlainPoint& p : edge->points)
                        result->points.push_back(CRoutePoint{to_Units(p.x), height - to_Units(p.y)});
                }
            }
            // Of parallel edges only the first is entered, so get_EdgesOf answers each of them
            // with the first one's route; get_Edges lists them all.
            result->byEdge.emplace(std::make_pair(edges[i].from, edges[i].to), result->routes.size());
            result->routes.push_back(route);
        }
        // Graphviz rounds sizes and places to points: the bounds take in every box and route as placed.
        CanvasRect& b = result->bounds;
        // x and y are still 0 here, so width and height are also the right and bottom edges; they
        // turn back into sizes once all points are taken in. A page 1000 wide with a box from -2
        // to 1001 ends with x -2 and width 1003.
        LONG right = b.width, bottom = b.height;
        const auto take = [&](LONG x, LONG y) {
            b.x = std::min(b.x, x);
            b.y = std::min(b.y, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        };
        for (const CPositionRecord& place : result->positions) {
            take(place.x, place.y);
            take(place.x + place.node->width, place.y + place.node->height);
        }
        for (const CRoutePoint& point : result->points)
            take(point.x, point.y);
        b.width = right - b.x;
        b.height = bottom - b.y;
        *out = result.Detach();
        return S_OK;
    });
}

}  // namespace TavLayout

extern "C" {

HRESULT CreateDotLayouter(ILayouter** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return com::guard([&] {
        // The temporary pointer holds the object until QueryInterface has given the caller a
        // reference of its own.
        return com::make_object<TavLayout::CGraphvizLayouter>(CreateGraphVizDotStream)
            ->QueryInterface(IID_PPV_ARGS(out));
    });
}

HRESULT CreateExeLayouter(IUnknown** out, int kind) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (kind < 0 || kind >= static_cast<int>(std::size(TavLayout::kPrograms))) return E_INVALIDARG;
    return com::guard([&] {
        return com::make_object<TavLayout::CGraphvizLayouter>(TavLayout::kPrograms[kind])
            ->QueryInterface(IID_PPV_ARGS(out));
    });
}

}  // extern "C"
