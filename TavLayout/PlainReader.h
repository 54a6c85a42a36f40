// Graphviz's "plain" output: the graph's size, then a line per node and per edge, in inches with y upwards.
//
//     graph 1 2.5 3
//     node n0 1.25 2.75 1 0.5 "" solid box black lightgrey
//     edge n0 n1 4 1.25 2.5 1.25 2.2 1.25 1.9 1.25 1.6 solid black
//     stop
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/com/hresult.h"

namespace TavLayout {

struct CPlainPoint {
    double x;
    double y;
};

struct CPlainNode {
    std::string name;
    CPlainPoint centre;
    double width;
    double height;
};

struct CPlainEdge {
    std::string tail;
    std::string head;
    std::vector<CPlainPoint> points;
};

struct CPlainLayout {
    double scale = 1;
    double width = 0;
    double height = 0;
    std::vector<CPlainNode> nodes;
    std::vector<CPlainEdge> edges;
};

// E_FAIL for text that is not such a layout: no "graph" line first, a short or non-numeric line, a number
// that is not finite or negative sizes, or no "stop". Unknown line kinds are skipped.
HRESULT read_Plain(std::string_view text, CPlainLayout& layout);

}  // namespace TavLayout
