// Fuzz target: any bytes as Graphviz "plain" output. What the reader accepts must also make a layout result
// over a small graph without reading outside it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "TavLayout/PlainReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TavLayout::CPlainLayout layout;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (TavLayout::read_Plain(text, layout) != S_OK) return 0;
    std::size_t points = 0;
    for (const TavLayout::CPlainEdge& edge : layout.edges)
        points += edge.points.size();
    // Every point was read from two words of the text.
    if (points * 2 > size) __builtin_trap();
    return 0;
}
