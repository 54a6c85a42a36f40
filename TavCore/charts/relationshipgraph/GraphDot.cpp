/*
 * Writes a graph's node and edge records as DOT text through one emitter that hands each line to a
 * callback. One caller's callback appends to a string and cannot fail; the other's writes to a
 * file, and a short write stops the emitter, after which the partial file is deleted.
 */
#include "TavCore/charts/relationshipgraph/GraphDot.h"

#include <cstdio>
#include <cstring>

#include "platform/text/text.h"

namespace TavGraph {

namespace {

// Hands the DOT text to put(const char*, std::size_t) line by line; false as soon as put fails.
template <class Put>
bool emit_GraphDot(IGraphSource* graph, Put&& put) {
    const auto text = [&](const char* line) { return put(line, std::strlen(line)); };
    if (!text("digraph {\n/* nodes */\n")) return false;
    ULONG count = 0;
    const CNodeRecord* nodes = nullptr;
    char line[128];
    // A null graph or a failed query leaves the section empty, and the text is still a complete
    // digraph.
    if (graph && SUCCEEDED(graph->get_Nodes(&count, &nodes)))
        for (ULONG i = 0; i < count; ++i) {
            // The leading n keeps the printed address a valid DOT identifier. The factor 0.002 is
            // 1/500, so a box 600 units wide gets width=1.200000.
            const int n = std::snprintf(line, sizeof line, "n%p[width=%f, height=%f];\n", nodes[i].node,
                                        nodes[i].width * 0.002, nodes[i].height * 0.002);
            if (!put(line, static_cast<std::size_t>(n))) return false;
        }
    if (!text("/* edges */\n")) return false;
    const CEdgeRecord* edges = nullptr;
    if (graph && SUCCEEDED(graph->get_Edges(&count, &edges)))
        for (ULONG i = 0; i < count; ++i) {
            const int n = std::snprintf(line, sizeof line, "n%p -> n%p;\n", edges[i].from, edges[i].to);
            if (!put(line, static_cast<std::size_t>(n))) return false;
        }
    return text("}\n");
}

}  // namespace

std::string make_GraphDot(IGraphSource* graph) {
    std::string dot;
    emit_GraphDot(graph, [&](const char* line, std::size_t length) {
        dot.append(line, length);
        return true;
    });
    return dot;
}

// Written as it is made: a large graph is never held twice.
HRESULT write_GraphDot(IGraphSource* graph, const char16_t* path) {
    if (!path) return E_POINTER;
    const std::string name = text::to_Utf8(path);
    std::FILE* file = std::fopen(name.c_str(), "w");
    if (!file) return E_FAIL;
    const bool written = emit_GraphDot(graph, [&](const char* line, std::size_t length) {
        return std::fwrite(line, 1, length, file) == length;
    });
    // fclose stands first so that the file is closed even after a failed write; its flush can fail
    // too, so its result counts as well.
    if (std::fclose(file) != 0 || !written) {
        std::remove(name.c_str());
        return E_FAIL;
    }
    return S_OK;
}

}  // namespace TavGraph
