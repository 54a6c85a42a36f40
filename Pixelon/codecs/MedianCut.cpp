/*
 * Builds a limited palette for an image and writes every pixel as an index into it. One MedianCut
 * object carries the data: count_Pixels fills a histogram, split_Boxes divides its occupied range,
 * build_ColourMap makes one colour per box, and map_Histogram replaces the counts with palette
 * indices that diffuse looks up. That order is fixed, because splitting reads the histogram cells
 * as counts while diffuse reads the same cells as indices.
 */
#include "Pixelon/codecs/MedianCut.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

namespace pixelon {

namespace {

constexpr int LEVELS = 32;
constexpr int CELLS = LEVELS * LEVELS * LEVELS;
// Marks a cell without an index; zero cannot serve, as it is a valid palette index.
constexpr int EMPTY = -1;
// Larger than any squared distance between two 8-bit colours, at most 3 × 255 × 255 = 195075, so
// nearest measures at least its first candidate.
constexpr int FAR_DISTANCE = 9999999;

// Takes 8-bit channels, while MedianCut::cell takes 5-bit levels; both use the same layout. For
// (255, 128, 7) the levels are 31, 16 and 0, giving 31 × 1024 + 16 × 32 = 32256.
inline int cell_Of(int r, int g, int b) {
    return (r >> 3) * LEVELS * LEVELS + (g >> 3) * LEVELS + (b >> 3);
}

// A range of 5-bit levels per channel and the pixels inside it.
struct Box {
    // Both bounds are inclusive, so low equal to high means a single level.
    std::array<int, 3> low{};
    std::array<int, 3> high{};
    long count = 0;
    bool splittable() const { return low[0] < high[0] || low[1] < high[1] || low[2] < high[2]; }
};

struct Candidate {
    int distance;
    int index;
};

class MedianCut {
public:
    MedianCut(int colours) : maxBoxes_(colours), histogram_(CELLS, 0) {}

    void count_Pixels(Rows src, int width, int height);
    void split_Boxes();
    void build_ColourMap();
    void map_Histogram();
    void diffuse(Rows dst, Rows src, int width, int height);
    void write_Palette(DWORD* palette, int count) const;

private:
    int& cell(int r, int g, int b) { return histogram_[(r * LEVELS + g) * LEVELS + b]; }
    void shrink(Box& box);
    void split(Box& box);
    const std::vector<Candidate>& candidates_For(int r, int g, int b);
    int nearest(const std::vector<Candidate>& candidates, int r, int g, int b, int shift) const;

    int maxBoxes_;
    // Holds pixel counts until map_Histogram, then palette indices or EMPTY.
    std::vector<int> histogram_;
    std::vector<Box> boxes_;  // the used list, most recent box first
    std::vector<std::array<int, 3>> colours_;
    // One list for each 64-wide colour cell, four per channel, built on first use; a null slot
    // means not built yet.
    std::array<std::unique_ptr<std::vector<Candidate>>, 64> candidates_;
};

void MedianCut::count_Pixels(Rows src, int width, int height) {
    Box first;
    // Starts beyond the highest level so that the first pixel sets both bounds; the caller makes
    // sure there is at least one pixel.
    first.low = {LEVELS, LEVELS, LEVELS};
    first.high = {0, 0, 0};
    for (int y = 0; y < height; ++y) {
        const BYTE* row = src[y];
        for (int x = 0; x < width; ++x) {
            const std::array<int, 3> level = {row[4 * x] >> 3, row[4 * x + 1] >> 3, row[4 * x + 2] >> 3};
            ++cell(level[0], level[1], level[2]);
            for (int c = 0; c < 3; ++c) {
                first.low[c] = std::min(first.low[c], level[c]);
                first.high[c] = std::max(first.high[c], level[c]);
            }
        }
    }
    first.count = long(width) * height;
    boxes_.push_back(first);
}

// Tightens the box to the levels that hold pixels, so its outermost levels on each axis are
// occupied. A box without pixels is left as it is.
void MedianCut::shrink(Box& box) {
    std::array<int, 3> low = {LEVELS, LEVELS, LEVELS}, high = {-1, -1, -1};
    for (int r = box.low[0]; r <= box.high[0]; ++r)
        for (int g = box.low[1]; g <= box.high[1]; ++g)
            for (int b = box.low[2]; b <= box.high[2]; ++b) {
                if (!cell(r, g, b)) continue;
                const std::array<int, 3> level = {r, g, b};
                for (int c = 0; c < 3; ++c) {
                    low[c] = std::min(low[c], level[c]);
                    high[c] = std::max(high[c], level[c]);
                }
            }
    if (high[0] < 0) return;
    box.low = low;
    box.high = high;
}

// Cuts the longest axis near the median pixel. With levels 0 to 3 holding 10, 20, 30 and 40
// pixels, the running sum first reaches half of 100 at level 2, so the new part takes levels 0 and
// 1 with 30 pixels and box keeps 2 and 3 with 70.
void MedianCut::split(Box& box) {
    const int range[3] = {box.high[0] - box.low[0], box.high[1] - box.low[1], box.high[2] - box.low[2]};
    const int axis = range[0] >= range[1] && range[0] >= range[2] ? 0 : range[1] >= range[2] ? 1 : 2;
    long perLevel[LEVELS] = {};
    for (int r = box.low[0]; r <= box.high[0]; ++r)
        for (int g = box.low[1]; g <= box.high[1]; ++g)
            for (int b = box.low[2]; b <= box.high[2]; ++b)
                perLevel[axis == 0 ? r : axis == 1 ? g : b] += cell(r, g, b);
    long sum = 0;
    int level = box.low[axis];
    for (; level <= box.high[axis]; ++level) {
        sum += perLevel[level];
        if (sum >= box.count / 2) break;
    }
    // If the first level alone holds half the pixels, the cut moves up by one; otherwise the lower
    // part would have no levels.
    if (level == box.low[axis]) ++level;
    long lower = 0;
    for (int l = box.low[axis]; l < level; ++l)
        lower += perLevel[l];

    Box part = box;
    part.high[axis] = level - 1;
    part.count = lower;
    box.low[axis] = level;
    box.count -= lower;
    shrink(part);
    shrink(box);
    // Must stay last: inserting moves the elements of boxes_, after which box no longer refers to
    // the box being split.
    boxes_.insert(boxes_.begin(), part);
}

void MedianCut::split_Boxes() {
    while (int(boxes_.size()) < maxBoxes_) {
        Box* largest = nullptr;
        for (Box& box : boxes_)
            if (box.splittable() && (!largest || box.count > largest->count)) largest = &box;
        // Every box is down to one level per channel, so the palette ends up smaller than
        // requested.
        if (!largest) return;
        split(*largest);
    }
}

// Uses the middle of each box in 8-bit scale: levels 4 to 9 give 13 × 8 / 2 = 52. A box's position
// in the list becomes its palette index.
void MedianCut::build_ColourMap() {
    for (const Box& box : boxes_)
        colours_.push_back({(box.low[0] + box.high[0]) * 8 / 2, (box.low[1] + box.high[1]) * 8 / 2,
                            (box.low[2] + box.high[2]) * 8 / 2});
}

// The palette entries worth trying for colours of the reference colour's 64-wide cell, nearest bound first.
const std::vector<Candidate>& MedianCut::candidates_For(int r, int g, int b) {
    auto& slot = candidates_[(r >> 6) * 16 + (g >> 6) * 4 + (b >> 6)];
    if (slot) return *slot;
    slot = std::make_unique<std::vector<Candidate>>();
    auto& list = *slot;
    const std::array<int, 3> reference = {r, g, b};
    const auto inside = [&](const std::array<int, 3>& colour) {
        return (colour[0] >> 6) == (r >> 6) && (colour[1] >> 6) == (g >> 6) && (colour[2] >> 6) == (b >> 6);
    };
    // Stays this large when no palette colour shares the cell; the second loop then accepts every
    // colour, so the list is not left empty.
    int bound = 99999999;
    for (int i = 0; i < int(colours_.size()); ++i) {
        if (!inside(colours_[i])) continue;
        list.push_back({0, i});
        int distance = 0;
        for (int c = 0; c < 3; ++c) {
            int d = colours_[i][c] - reference[c];
            if (d < 32) d = 63 - d;
            distance += d * d;
        }
        bound = std::min(bound, distance);
    }
    for (int i = 0; i < int(colours_.size()); ++i) {
        if (inside(colours_[i])) continue;
        int distance = 0;
        for (int c = 0; c < 3; ++c) {
            const int value = colours_[i][c];
            // Distance to the span from reference to reference + 63. For a reference of 64, a
            // value of 50 gives 14, 130 gives 3, and 100 gives 0.
            const int d = value < reference[c]        ? reference[c] - value
                          : value > reference[c] + 63 ? value - reference[c] - 63
                                                      : 0;
            distance += d * d;
        }
        if (distance < bound) list.push_back({distance, i});
    }
    // Rising order lets nearest stop early, and the stable sort keeps palette order among equal
    // distances.
    std::stable_sort(list.begin(), list.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; });
    return list;
}

// The first nearest candidate to (r, g, b); shift scales both colours before the distance is taken.
int MedianCut::nearest(const std::vector<Candidate>& candidates, int r, int g, int b, int shift) const {
    int best = FAR_DISTANCE, found = 0;
    for (const Candidate& candidate : candidates) {
        if (candidate.distance >= best) break;
        const auto& colour = colours_[candidate.index];
        const int dr = (colour[0] >> shift) - (r >> shift), dg = (colour[1] >> shift) - (g >> shift),
                  db = (colour[2] >> shift) - (b >> shift);
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best) {
            best = distance;
            found = candidate.index;
        }
    }
    return found;
}

void MedianCut::map_Histogram() {
    for (int r = 0; r < LEVELS; ++r)
        for (int g = 0; g < LEVELS; ++g)
            for (int b = 0; b < LEVELS; ++b) {
                int& value = cell(r, g, b);
                if (!value) {
                    value = EMPTY;
                    continue;
                }
                // From here on the cell holds an index, so the counts are gone and no box can be
                // split any more.
                value = nearest(candidates_For(r * 8, g * 8, b * 8), r * 8, g * 8, b * 8, 0);
            }
}

void MedianCut::diffuse(Rows dst, Rows src, int width, int height) {
    // Per pixel three values: the current row and the row below, each starting as the pixel's bytes.
    std::vector<short> current(std::size_t(width) * 3), below(std::size_t(width) * 3);
    const auto load = [width](std::vector<short>& buffer, const BYTE* row) {
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                buffer[3 * x + c] = row[4 * x + c];
    };
    load(current, src[0]);
    for (int y = 0; y < height; ++y) {
        if (y + 1 < height) load(below, src[y + 1]);
        // Decides whether this row's error reaches the row below.
        const bool passDown = y < height - 2;
        BYTE* out = dst[y];
        for (int x = 0; x < width; ++x) {
            int value[3];
            // Carried error can push a channel outside 0 to 255, which would index outside the
            // histogram.
            for (int c = 0; c < 3; ++c)
                value[c] = std::clamp<int>(current[3 * x + c], 0, 255);
            int& index = histogram_[cell_Of(value[0], value[1], value[2])];
            // Diffusion can produce colours that no source pixel had; their index is found on
            // first use and kept for later pixels.
            if (index == EMPTY)
                index =
                    nearest(candidates_For(value[0], value[1], value[2]), value[0], value[1], value[2], 3);
            out[x] = BYTE(index);
            for (int c = 0; c < 3; ++c) {
                // An error of 48 sends 21 to the right, 9 below left, 15 below and 3 below right.
                // Integer division drops any remainder.
                const int error = value[c] - colours_[index][c];
                if (x + 1 < width)
                    current[3 * (x + 1) + c] = short(current[3 * (x + 1) + c] + error * 7 / 16);
                if (!passDown) continue;
                if (x > 0) below[3 * (x - 1) + c] = short(below[3 * (x - 1) + c] + error * 3 / 16);
                below[3 * x + c] = short(below[3 * x + c] + error * 5 / 16);
                if (x + 1 < width) below[3 * (x + 1) + c] = short(below[3 * (x + 1) + c] + error / 16);
            }
        }
        // The row below, with its share of the error, becomes current; the old buffer is
        // overwritten by the next load.
        current.swap(below);
    }
}

void MedianCut::write_Palette(DWORD* palette, int count) const {
    for (int i = 0; i < count; ++i) {
        // Entries beyond the colours found keep this value.
        palette[i] = 0xFF000000;
        if (i < int(colours_.size()))
            palette[i] |= DWORD(colours_[i][0]) | DWORD(colours_[i][1]) << 8 | DWORD(colours_[i][2]) << 16;
    }
}

}  // namespace

bool quantize_Rows(Rows dst, Rows src, int width, int height, DWORD* palette, int count) {
    // Indices are stored in one byte, hence the limit of 256.
    if (!dst || !src || !palette || count < 1 || count > 256) return false;
    try {
        MedianCut cut(count);
        if (width > 0 && height > 0) {
            cut.count_Pixels(src, width, height);
            cut.split_Boxes();
            cut.build_ColourMap();
            cut.map_Histogram();
            cut.diffuse(dst, src, width, height);
        }
        cut.write_Palette(palette, count);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace pixelon
