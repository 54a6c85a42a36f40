// The spacing of chart boxes as fractions of the text font size: sibling distances ("HorizDistance", 8 node
// types) and generation distances ("VertDistance", 4 node types), with the pixel values computed from them.
#pragma once

#include <array>

#include "TavCommon/settings/IProperties.h"

namespace TavGraph {

template <int N>
struct CDistanceTable {
    std::array<int, N> numerators{};
    std::array<int, N> denominators;
    std::array<int, N> pixels{};

    CDistanceTable() { denominators.fill(1); }

    void write(IProperties* store, const char16_t* section) const;
    // Missing numerators become 0 and missing denominators 1; true when the section and both arrays were
    // there.
    bool read(IProperties* store, const char16_t* section);
    // font size × numerator ÷ denominator (+ extra) for every entry; a denominator of 0 counts as 1.
    void compute(int fontSize, const std::array<int, N>& extra = {});
};

using CSiblingDistances = CDistanceTable<8>;
using CGenerationDistances = CDistanceTable<4>;

void set_DefaultDistances(CSiblingDistances& siblings, CGenerationDistances& generations);

// The chart mode of the configuration, 0 or 1.
struct CGraphMode {
    int mode = 0;
    CGraphMode() = default;
    explicit CGraphMode(int value) : mode(value) {}
    // The remainder by 2 with the value's sign: 5 gives 1, 4 gives 0, -3 gives -1.
    void set_Mode(int value) { mode = value % 2; }
    void write(IProperties* store) const;
    void read(IProperties* store);
};

}  // namespace TavGraph
