/*
 * Finds the object under a point by searching a tree of bounding boxes stored in two flat arrays.
 * build() turns each placed node into a leaf, sorts the leaves by the Hilbert key of their centres
 * and groups neighbours level by level up to one root; query() walks down from that root. The
 * leaves point into the context's position records, so the index must be cleared before those
 * records go away.
 */
#include "TavCore/charts/relationshipgraph/CHitIndex.h"

#include <algorithm>

#include "TavCore/charts/relationshipgraph/CGraph2Node.h"
#include "TavCore/charts/relationshipgraph/CGraphContext2.h"
#include "platform/com/guard.h"

namespace TavGraph {

namespace {

// Per state: the digit and the next state of each quadrant (0: x 0 y 0, 1: x 0 y 1, 2: x 1 y 1, 3: x 1 y 0).
constexpr uint32_t kDigits[4][4] = {{0, 1, 2, 3}, {2, 3, 0, 1}, {0, 3, 2, 1}, {2, 1, 0, 3}};
// Choosing the next state turns the curve inside each quadrant so that its pieces join. At order
// 2, cell (0, 1) gets key 3 and its neighbour (0, 2) gets key 4.
constexpr int kNext[4][4] = {{2, 0, 0, 3}, {1, 2, 3, 1}, {0, 1, 2, 2}, {3, 3, 1, 0}};

// The cell of a centre on one axis; an empty extent puts every box into cell 0.
uint32_t cell(int64_t offset, int64_t extent, uint32_t grid) {
    if (extent <= 0) return 0;
    // With a grid of 256, offset 50 of 100 gives cell 128; offset 100 would give 256 and is
    // clamped to 255.
    const int64_t value = static_cast<int64_t>(grid) * offset / extent;
    return static_cast<uint32_t>(std::clamp<int64_t>(value, 0, grid - 1));
}

}  // namespace

// Each step takes one bit of x and y, highest first, and appends two bits to the key, so order may
// be 16 at most for 32 bits.
uint32_t CHitIndex::hilbert_Key(uint32_t x, uint32_t y, int order) {
    uint32_t key = 0;
    int state = 0;
    for (int bit = order - 1; bit >= 0; --bit) {
        const uint32_t bx = (x >> bit) & 1;
        const uint32_t by = (y >> bit) & 1;
        const int quadrant = bx ? (by ? 2 : 3) : (by ? 1 : 0);
        key = (key << 2) | kDigits[state][quadrant];
        state = kNext[state][quadrant];
    }
    return key;
}

// For n = 12 and d = 5 the leaves form 3 groups and the root makes 4 entries. The fan-out must be
// at least 2, since with 1 a level never shrinks and the loop would not end.
int CHitIndex::inner_Entries(int n, int d) {
    if (n <= d) return 1;
    int c = n;
    int e = 1;
    do {
        c = (c + d - 1) / d;
        e += c;
    } while (c > d);
    return e;
}

void CHitIndex::clear() {
    leaves_.clear();
    inner_.clear();
    context_ = nullptr;
}

void CHitIndex::build(const CGraphContext2& context) {
    clear();
    ULONG count = 0;
    const CPositionRecord* places = nullptr;
    com::check(context.get_Positions(&count, &places));
    const CanvasRect bounds = context.get_Bounds();
    const uint32_t grid = 1u << order_;
    leaves_.reserve(count);
    for (ULONG i = 0; i < count; ++i) {
        const CPositionRecord& place = places[i];
        const int64_t w = place.node->width;
        const int64_t h = place.node->height;
        const Box box{place.x, place.y, static_cast<LONG>(place.x + w), static_cast<LONG>(place.y + h)};
        const uint32_t cx = cell(w / 2 + place.x - bounds.x, bounds.width, grid);
        const uint32_t cy = cell(h / 2 + place.y - bounds.y, bounds.height, grid);
        leaves_.push_back(Leaf{box, &place, hilbert_Key(cx, cy, order_)});
    }
    // Leaves with equal keys end up in no fixed order, so which of two overlapping boxes in one
    // cell is tested first is open.
    std::sort(leaves_.begin(), leaves_.end(), [](const Leaf& a, const Leaf& b) { return a.key < b.key; });
    const int n = static_cast<int>(leaves_.size());
    inner_.reserve(static_cast<std::size_t>(inner_Entries(n, fanOut_)));
    // The current level as a range of entries; leaves are entries 0 … n−1, inner entry k is entry n + k.
    int levelFirst = 0;
    int levelCount = n;
    // Starts from the first box and not from the zero box, which would stretch every union to the
    // origin.
    const auto unite = [this](int first, int count) {
        Box box{0, 0, 0, 0};
        for (int i = 0; i < count; ++i) {
            const Box& b = box_Of(first + i);
            box = i == 0 ? b
                         : Box{std::min(box.left, b.left), std::min(box.top, b.top),
                               std::max(box.right, b.right), std::max(box.bottom, b.bottom)};
        }
        return box;
    };
    while (levelCount > fanOut_) {
        const int nextFirst = n + static_cast<int>(inner_.size());
        int made = 0;
        for (int at = 0; at < levelCount; at += fanOut_) {
            const int group = std::min(fanOut_, levelCount - at);
            inner_.push_back(Inner{unite(levelFirst + at, group), levelFirst + at, group});
            ++made;
        }
        levelFirst = nextFirst;
        levelCount = made;
    }
    // The root is added even without leaves; its count is then 0 and a query answers S_FALSE.
    inner_.push_back(Inner{unite(levelFirst, levelCount), levelFirst, levelCount});
    // Set last, so is_Built() stays false when an earlier step throws.
    context_ = &context;
}

const CHitIndex::Box& CHitIndex::box_Of(int entry) const {
    const int n = static_cast<int>(leaves_.size());
    return entry < n ? leaves_[static_cast<std::size_t>(entry)].box
                     : inner_[static_cast<std::size_t>(entry - n)].box;
}

HRESULT CHitIndex::query(LONG x, LONG y, REFIID iid, void** out, int* visited) const {
    if (!out) return E_POINTER;
    *out = nullptr;
    int tested = 0;
    HRESULT answer = S_FALSE;
    if (!inner_.empty()) {
        const int n = static_cast<int>(leaves_.size());
        // The root is the last entry, so the search starts there.
        std::vector<int> stack{n + static_cast<int>(inner_.size()) - 1};
        while (!stack.empty()) {
            const int entry = stack.back();
            stack.pop_back();
            ++tested;
            if (entry >= n) {
                const Inner& inner = inner_[static_cast<std::size_t>(entry - n)];
                if (inner.count == 0 || !inner.box.contains(x, y)) continue;
                // Pushed in reverse, so the first child is popped first and leaves are tested in
                // key order.
                for (int i = inner.count - 1; i >= 0; --i)
                    stack.push_back(inner.first + i);
                continue;
            }
            const Leaf& leaf = leaves_[static_cast<std::size_t>(entry)];
            if (!leaf.box.contains(x, y)) continue;
            const auto* node = static_cast<const CGraph2Node*>(leaf.place->node->node);
            IUnknown* object = node ? node->object() : nullptr;
            // A refusal does not end the search: the next box under the point is tried, and answer
            // keeps the latest refusal.
            answer = object ? object->QueryInterface(iid, out) : E_NOINTERFACE;
            if (SUCCEEDED(answer)) break;
        }
    }
    if (visited) *visited = tested;
    return answer;
}

}  // namespace TavGraph
