/*
 * Fills pixel rows with five colour gradients and writes a name made of a word and the colours.
 * Callers take a kind from get_GradientKinds and call its generate with a GradientParams. Each
 * generator writes the name first and stops there when no rows are given, so a name can be had
 * without computing a picture. Four of them look their pixels up in a table from build_ColorTable,
 * while area interpolates directly between four corners. Weights are fixed-point fractions of
 * kWhole throughout.
 */
#include "TavNode/objects/GradientKinds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "TavNode/module/NodeModule.h"
#include "platform/text/format.h"
#include "platform/text/text.h"

namespace node {

namespace {

// Fixed-point one, 2^12. A channel times a weight stays below 2^20 and fits an int; two weights
// multiplied give the 2^24 that area shifts out.
constexpr int kWhole = 4096;

int channel(COLORREF color, int shift) {
    return static_cast<int>((color >> shift) & 0xFF);
}

// The weight runs from 0 (all a) to kWhole (all b). The division truncates: channels 0 and 255 at
// weight 2048 give 127. The top byte of the inputs is not carried over.
COLORREF blend(COLORREF a, COLORREF b, int weight) {
    COLORREF mixed = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int value = (channel(a, shift) * (kWhole - weight) + channel(b, shift) * weight) / kWhole;
        mixed |= static_cast<COLORREF>(value) << shift;
    }
    return mixed;
}

// The word, then "-%x" for every colour.
void write_Name(const GradientParams& params, const char16_t* word) {
    if (!params.name) return;
    *params.name = word;
    // No padding is asked for and red is the low byte, so pure red, 0x0000FF, adds "-ff".
    for (int i = 0; i < params.colorCount; ++i)
        *params.name += text::format(u"-%x", static_cast<unsigned>(params.colors[i]));
}

bool horizontal(const GradientParams& params) {
    write_Name(params, u"HorzGradient");
    if (!params.rows) return true;
    // All rows are alike, so one row is computed and copied down.
    std::vector<COLORREF> table(static_cast<std::size_t>(params.width));
    build_ColorTable(params.colorCount, params.colors, params.width, table.data());
    for (int y = 0; y < params.height; ++y)
        std::copy(table.begin(), table.end(), params.rows[y]);
    return true;
}

bool vertical(const GradientParams& params) {
    write_Name(params, u"VertGradient");
    if (!params.rows) return true;
    // One entry per row here; each row is then filled with its single colour.
    std::vector<COLORREF> table(static_cast<std::size_t>(params.height));
    build_ColorTable(params.colorCount, params.colors, params.height, table.data());
    for (int y = 0; y < params.height; ++y)
        std::fill_n(params.rows[y], params.width, table[static_cast<std::size_t>(y)]);
    return true;
}

bool area(const GradientParams& params) {
    write_Name(params, u"AreaGradient");
    if (!params.rows) return true;
    const int n = params.colorCount;
    // Clockwise from the top left. The modulo reuses colours when there are fewer than four: two
    // colours a, b give a, b, a, b. At least one colour is required, since n is a divisor.
    const COLORREF corner[4] = {params.colors[0], params.colors[1 % n], params.colors[2 % n],
                                params.colors[3 % n]};
    for (int y = 0; y < params.height; ++y) {
        // With 4 rows v is 0, 1024, 2048, 3072: the bottom colours are approached but never
        // reached in full. The same holds for u and the right side.
        const std::int64_t v = MulDiv(y, kWhole, params.height) % kWhole;
        for (int x = 0; x < params.width; ++x) {
            const std::int64_t u = MulDiv(x, kWhole, params.width) % kWhole;
            COLORREF pixel = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                // Up to 255 × 2^24: more than 31 bits.
                const std::int64_t left =
                    channel(corner[0], shift) * (kWhole - v) + channel(corner[3], shift) * v;
                const std::int64_t right =
                    channel(corner[1], shift) * (kWhole - v) + channel(corner[2], shift) * v;
                // left and right each carry one factor of kWhole and this step adds another, so
                // the shift by 24 removes 4096 × 4096.
                const std::int64_t value = (left * (kWhole - u) + right * u) >> 24;
                pixel |= static_cast<COLORREF>(value) << shift;
            }
            params.rows[y][x] = pixel;
        }
    }
    return true;
}

// Square and circle are symmetric about both middle lines and the diagonals: one value is computed for
// each pixel of one eighth (row j, column k, j <= k < h) and written to its eight mirror pixels. A picture
// that is not square is filled pixel by pixel with the same rule.
template <class ValueAt>
void fill_Symmetric(const GradientParams& params, ValueAt value_At) {
    const int n = params.width - 1;
    if (params.width != params.height) {
        for (int y = 0; y < params.height; ++y)
            for (int x = 0; x < params.width; ++x)
                params.rows[y][x] = value_At(std::min(x, n - x), std::max(0, std::min(y, n - y)));
        return;
    }
    // Includes the middle line of an odd width: width 5 gives n = 4 and h = 3, width 4 gives n = 3
    // and h = 2.
    const int h = n / 2 + 1;
    // An empty picture has n = -1 but still h = 1, so the loop runs once; the bounds check keeps
    // it from writing.
    auto put = [&](int x, int y, COLORREF value) {
        if (x >= 0 && x <= n && y >= 0 && y <= n) params.rows[y][x] = value;
    };
    for (int j = 0; j < h; ++j)
        for (int k = j; k < h; ++k) {
            // The value is also written with row and column exchanged, so value_At must give the
            // same answer for (k, j) and (j, k).
            const COLORREF value = value_At(k, j);
            put(k, j, value), put(j, k, value), put(n - k, j, value), put(n - j, k, value);
            put(k, n - j, value), put(j, n - k, value), put(n - k, n - j, value), put(n - j, n - k, value);
        }
}

bool square(const GradientParams& params) {
    write_Name(params, u"SquareGradient");
    if (!params.rows) return true;
    const int n = params.width - 1;
    // One entry for each ring, the first colour at the edge. The largest distance is n / 2, the
    // last index: width 5 has rings 0, 1 and 2.
    std::vector<COLORREF> table(static_cast<std::size_t>(n / 2 + 1));
    build_ColorTable(params.colorCount, params.colors, static_cast<int>(table.size()), table.data());
    // a and b are the distances from the nearer vertical and horizontal edge.
    fill_Symmetric(params, [&](int a, int b) { return table[static_cast<std::size_t>(std::min(a, b))]; });
    return true;
}

bool circle(const GradientParams& params) {
    write_Name(params, u"CircleGradient");
    if (!params.rows) return true;
    // Distances are measured from the middle, so the first colour lies there and not at the edge
    // as in square. Width 5 gives h = 3 and int(4.24) = 4 entries; a corner has distance 4 and is
    // held to index 3.
    const int h = (params.width - 1) / 2 + 1;
    const int entries = static_cast<int>(std::sqrt(2.0) * h);
    std::vector<COLORREF> table(static_cast<std::size_t>(std::max(entries, 1)));
    build_ColorTable(params.colorCount, params.colors, static_cast<int>(table.size()), table.data());
    fill_Symmetric(params, [&](int a, int b) {
        const double da = h - a, db = h - b;
        const auto d = static_cast<std::size_t>(std::sqrt(da * da + db * db));
        // Only the four corners reach past the table.
        return table[std::min(d, table.size() - 1)];
    });
    return true;
}

// Not const, because get_GradientKinds fills in the display names.
GradientKind kinds[kGradientKindCount] = {
    {horizontal, nullptr, com::make_guid("EBF655DA-1A3E-41FE-AAE5-B1BF7CD6E945")},
    {vertical, nullptr, com::make_guid("82FEDFC4-CF29-4BF2-87BF-FD64215D385C")},
    {area, nullptr, com::make_guid("5F47EFC6-E6C4-4DAA-B1ED-DCA21F63E54C")},
    {square, nullptr, com::make_guid("0694B170-6A0B-419E-9C69-3DBE7F2BB509")},
    {circle, nullptr, com::make_guid("2035BA21-BF8F-44A5-B99D-09C846DDFB6E")},
};

// Matched to kinds by index, so both must change together. The ids do not ascend: area has 4469,
// square 4467, circle 4468.
constexpr UINT kNameIds[kGradientKindCount] = {4465, 4466, 4469, 4467, 4468};

}  // namespace

void build_ColorTable(int colorCount, const COLORREF* colors, int entries, COLORREF* table) {
    if (colorCount < 1 || !colors || entries < 1 || !table) return;
    for (int i = 0; i < entries; ++i) {
        // The entry's place along the colours, in units of kWhole. Three colours over 4 entries: i
        // = 1 gives 2048, halfway from colour 0 to 1; i = 3 gives 6144, so k = 1 and f = 2048,
        // halfway from colour 1 to 2.
        const int p = MulDiv(i * kWhole, colorCount - 1, entries);
        const int k = p / kWhole;
        const int f = p % kWhole;
        // With one colour (or at the very end) the second colour has no weight and is not read.
        table[i] = f == 0 || k + 1 >= colorCount ? colors[std::min(k, colorCount - 1)]
                                                 : blend(colors[k], colors[k + 1], f);
    }
}

const GradientKind* get_GradientKinds(int* count) {
    // A local static is initialised once even when threads arrive together, so the names are
    // complete before the table is returned.
    static const bool named = [] {
        for (int i = 0; i < kGradientKindCount; ++i)
            kinds[i].displayName = load_String(kNameIds[i]);
        return true;
    }();
    (void)named;
    if (count) *count = kGradientKindCount;
    return kinds;
}

}  // namespace node
