// The object under a point of the second chart: a packed R-tree over the laid-out boxes whose leaves are
// sorted along a Hilbert curve, built once per layout on the first query. A query stops at the first box
// that holds the point and whose object answers the interface asked for.
#pragma once

#include <cstdint>
#include <vector>

#include "TavLayout/LayoutInterfaces.h"

namespace TavGraph {

class CGraphContext2;

class CHitIndex {
public:
    explicit CHitIndex(int fanOut = 5, int order = 8) : fanOut_(fanOut), order_(order) {}

    void clear();
    bool is_Built() const { return context_ != nullptr; }
    // The index over the context's placed nodes inside its bounds; failures are thrown.
    void build(const CGraphContext2& context);
    // S_OK with the interface of the first box hit, the last refusal when every box under the point refused
    // it, S_FALSE when none lies there. `visited` counts the entries tested.
    HRESULT query(LONG x, LONG y, REFIID iid, void** out, int* visited = nullptr) const;

    int leaf_Count() const { return static_cast<int>(leaves_.size()); }
    int inner_Count() const { return static_cast<int>(inner_.size()); }

    // The index of cell (x, y) along the Hilbert curve over 2^order × 2^order cells.
    static uint32_t hilbert_Key(uint32_t x, uint32_t y, int order);
    // Inner entries a tree of n leaves needs at fan-out d.
    static int inner_Entries(int n, int d);

private:
    struct Box {
        LONG left, top, right, bottom;
        bool contains(LONG x, LONG y) const { return x >= left && x < right && y >= top && y < bottom; }
    };
    struct Leaf {
        Box box;
        const CPositionRecord* place;
        uint32_t key;
    };
    struct Inner {
        Box box;
        // Children in the entry list: [first, first + count).
        int first;
        int count;
    };

    const Box& box_Of(int entry) const;

    int fanOut_;
    int order_;
    const CGraphContext2* context_ = nullptr;
    std::vector<Leaf> leaves_;
    std::vector<Inner> inner_;
    // Leaves in key order (0 … n−1), then the inner entries level by level; the last is the root.
};

}  // namespace TavGraph
