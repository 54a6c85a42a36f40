/*
 * Writes a chart graph as Graphviz DOT text, either as a string or straight to a file. Nodes and
 * edges spell a node pointer with the same %p pattern, which is what ties an edge to its boxes.
 */
#include "TavCore/charts/graph2/GraphDot.h"

#include <cstdio>

#include "platform/text/text.h"

namespace TavGraph {

std::string make_GraphDot(IGraphSource* graph) {
    std::string dot = "digraph {\n/* nodes */\n";
    ULONG count = 0;
    const CNodeRecord* nodes = nullptr;
    // A null graph or a failed query just leaves this section empty, so the result is still a
    // complete digraph.
    if (graph && SUCCEEDED(graph->get_Nodes(&count, &nodes))) {
        char line[128];
        for (ULONG i = 0; i < count; ++i) {
            std::snprintf(line, sizeof line, "n%p[width=%f, height=%f];\n", nodes[i].node,
                          nodes[i].width * 0.002, nodes[i].height * 0.002);
            dot += line;
        }
    }
    dot += "/* edges */\n";
    const CEdgeRecord* edges = nullptr;
    if (graph && SUCCEEDED(graph->get_Edges(&count, &edges))) {
        char line[96];
        for (ULONG i = 0; i < count; ++i) {
            std::snprintf(line, sizeof line, "n%p -> n%p;\n", edges[i].from, edges[i].to);
            dot += line;
        }
    }
    return dot + "}\n";
}

HRESULT write_GraphDot(IGraphSource* graph, const char16_t* path) {
    if (!path) return E_POINTER;
    const std::string name = text::to_Utf8(path);
    std::FILE* file = std::fopen(name.c_str(), "w");
    if (!file) return E_FAIL;
    const std::string dot = make_GraphDot(graph);
    const bool written = std::fwrite(dot.data(), 1, dot.size(), file) == dot.size();
    // fclose flushes buffered data and can fail after a good fwrite, so both results count and a
    // partial file is removed.
    if (std::fclose(file) != 0 || !written) {
        std::remove(name.c_str());
        return E_FAIL;
    }
    return S_OK;
}

}  // namespace TavGraph
