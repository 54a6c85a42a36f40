/*
 * Holds the lookup tables that turn chart settings into drawing calls and attachment points. A
 * connector table is picked by orientation and layout and then indexed by connector type; a style
 * set is picked in a similar way and leads from node type and frame type to an entry with a draw
 * function and the anchors for child and parent lines. The tables are built once and handed out as
 * references or pointers that stay valid while the program runs. Radial connections have no canvas
 * function in their rows; the arc between two polar ends is computed here instead.
 */
#include "TavCore/charts/draw/ChartTables.h"

#include <cmath>

namespace TavGraph {

namespace {

using C = CConnector;

// The position is the connector type: 0 draws nothing, 1 to 3 are line, elbow and curve, and 4 to
// 6 are their double forms in the same order.
const std::array<CConnector, 7> kVertical = {C{},
                                             C{&ICanvas::DrawLineV},
                                             C{&ICanvas::DrawElbowV},
                                             C{&ICanvas::DrawCurveV},
                                             C{&ICanvas::DrawDoubleLineV},
                                             C{&ICanvas::DrawDoubleElbowV},
                                             C{&ICanvas::DrawDoubleCurveV}};
// Must keep the type order of kVertical, because the same type number is used whichever
// orientation is chosen.
const std::array<CConnector, 7> kHorizontal = {C{},
                                               C{&ICanvas::DrawLineH},
                                               C{&ICanvas::DrawElbowH},
                                               C{&ICanvas::DrawCurveH},
                                               C{&ICanvas::DrawDoubleLineH},
                                               C{&ICanvas::DrawDoubleElbowH},
                                               C{&ICanvas::DrawDoubleCurveH}};
// The corner forms have no double variants: double types fall back to the single ones.
const std::array<CConnector, 7> kVerticalCorners = {C{},
                                                    C{&ICanvas::DrawLineV},
                                                    C{&ICanvas::DrawCornerV},
                                                    C{&ICanvas::DrawCurvedCornerV},
                                                    C{&ICanvas::DrawDoubleLineV},
                                                    C{&ICanvas::DrawCornerV},
                                                    C{&ICanvas::DrawCurvedCornerV}};
// Type 4 still draws a double line; only 5 and 6 reuse the corner forms of 2 and 3.
const std::array<CConnector, 7> kHorizontalCorners = {C{},
                                                      C{&ICanvas::DrawLineH},
                                                      C{&ICanvas::DrawCornerH},
                                                      C{&ICanvas::DrawCurvedCornerH},
                                                      C{&ICanvas::DrawDoubleLineH},
                                                      C{&ICanvas::DrawCornerH},
                                                      C{&ICanvas::DrawCurvedCornerH}};
// Without a canvas function connect draws nothing for these types; the flag tells them apart from
// type 0, which has no function either.
const C kRadial{nullptr, true};
const std::array<CConnector, 7> kRadialRow = {C{}, kRadial, kRadial, kRadial, kRadial, kRadial, kRadial};

// One row holds what the six frame types of a table have in common; only the draw function differs
// between them.
struct CAnchors {
    Anchor child;
    Anchor parent;
    bool swap;
};

using A = Anchor;
// T0 to T19: child side, parent side, and whether parent and first child swap in navigation.
constexpr CAnchors kFrameTables[20] = {
    {A::bottomCentre, A::topCentre, true},   {A::rightMiddle, A::leftMiddle, true},
    {A::bottomCentre, A::rightMiddle, true}, {A::leftMiddle, A::topCentre, true},
    {A::rightMiddle, A::bottomCentre, true}, {A::topCentre, A::leftMiddle, true},
    {A::rightMiddle, A::bottomCentre, true}, {A::bottomCentre, A::rightMiddle, true},
    {A::rightMiddle, A::rightEdge, true},    {A::leftMiddle, A::bottomCentre, true},
    {A::bottomCentre, A::bottomEdge, true},  {A::topCentre, A::rightMiddle, true},
    {A::topCentre, A::bottomCentre, false},  {A::leftMiddle, A::rightMiddle, false},
    {A::topCentre, A::rightMiddle, false},   {A::leftMiddle, A::bottomCentre, false},
    {A::leftMiddle, A::bottomCentre, false}, {A::topCentre, A::rightMiddle, false},
    {A::leftMiddle, A::rightEdge, false},    {A::topCentre, A::bottomEdge, false},
};

// Indexed by frame type; type 0 has no function, so its box gets no frame but still has anchors.
constexpr CFrameEntry::Draw kFrameDraws[6] = {nullptr,
                                              &ICanvas::DrawRectangle,
                                              &ICanvas::DrawRoundRect,
                                              &ICanvas::DrawEllipse,
                                              &ICanvas::DrawWave,
                                              &ICanvas::DrawConcave};

// Crosses the 20 anchor rows with the 6 frame types on the first call. Entry [8][2], for example,
// is a rounded rectangle with child anchor rightMiddle, parent anchor rightEdge and swapped
// navigation.
const std::array<std::array<CFrameEntry, 6>, 20>& frame_Tables() {
    static const auto tables = [] {
        std::array<std::array<CFrameEntry, 6>, 20> built{};
        for (std::size_t t = 0; t < built.size(); ++t)
            for (std::size_t f = 0; f < 6; ++f)
                built[t][f] = CFrameEntry{kFrameDraws[f], kFrameTables[t].child, kFrameTables[t].parent,
                                          kFrameTables[t].swap};
        return built;
    }();
    return tables;
}

// Index: set A 0 / B 1, tree 0 / indented 1, then the four columns (axis x, x with rows, y, y with rows).
constexpr std::array<int, 4> kStyleSets[2][2][4] = {
    {{{0, 0, 0, 0}, {0, 0, 2, 3}, {1, 1, 1, 1}, {1, 1, 4, 5}},
     {{6, 6, 6, 6}, {6, 6, 8, 9}, {7, 7, 7, 7}, {7, 7, 10, 11}}},
    {{{12, 12, 12, 12}, {12, 12, 14, 16}, {13, 13, 13, 13}, {13, 13, 15, 17}},
     {{16, 16, 16, 16}, {16, 16, 18, 16}, {17, 17, 17, 17}, {17, 17, 19, 17}}},
};

// The sum is formed in 64 bits so that it cannot overflow, and the shift rounds down on both sides
// of zero: origin 10 with extent 5 gives 12, origin -4 with extent 1 gives -4.
LONG centre_Of(LONG origin, LONG extent) {
    return static_cast<LONG>((2 * static_cast<int64_t>(origin) + extent) >> 1);
}

}  // namespace

void CConnector::connect(ICanvas* canvas, const POINT& from, const POINT& to) const {
    if (draw) (canvas->*draw)(&from, &to);
}

void draw_RadialArc(ICanvas* canvas, const CRadialContext& context, CRadialEnd a, CRadialEnd b) {
    // A zero denominator counts as 1, which leaves the multiplied origin undivided.
    const int64_t d = context.denominator ? context.denominator : 1;
    const LONG cx = static_cast<LONG>(static_cast<int64_t>(context.origin.x) * context.numerator / d);
    const LONG cy = static_cast<LONG>(static_cast<int64_t>(context.origin.y) * context.numerator / d);
    // The end with the larger angle goes first, so the sweep passed to the arc is never negative.
    if (a.angle < b.angle) std::swap(a, b);
    const auto end_Point = [cx, cy](const CRadialEnd& end) {
        // The radial value is a y coordinate, so its distance from the centre is the radius. Angle
        // 0 points straight down from the centre, and for a positive radius growing angles swing
        // to the left.
        const double r = static_cast<double>(end.radial) - cy;
        return POINT{static_cast<LONG>(cx - std::sin(end.angle) * r),
                     static_cast<LONG>(cy + std::cos(end.angle) * r)};
    };
    const POINT start = end_Point(a);
    const POINT stop = end_Point(b);
    const POINT centre{cx, cy};
    // The arc runs at the mean of both radii: distances of 100 and 140 give 120. The path still
    // starts and stops at the true end points.
    const int radius =
        static_cast<int>(((static_cast<int64_t>(a.radial) - cy) + (static_cast<int64_t>(b.radial) - cy)) / 2);
    canvas->MoveTo(&start);
    // Converts from angles measured from straight down to angles measured counterclockwise from
    // the x axis. Angle 0 becomes -π/2, which is also straight down on the canvas.
    canvas->DrawAngleArc(&centre, radius, static_cast<float>(-a.angle - M_PI / 2),
                         static_cast<float>(a.angle - b.angle));
    canvas->LineTo(&stop);
}

// Returns null for a type outside the table, whereas type 0 gives a valid entry that draws
// nothing.
const CConnector* CConnectorTable::get_Connector(int type) const {
    if (type < 0 || type >= static_cast<int>(connectors_.size())) return nullptr;
    return &connectors_[static_cast<std::size_t>(type)];
}

void anchor_Point(Anchor anchor, const CanvasRect& r, POINT& point) {
    switch (anchor) {
        case Anchor::topCentre:
            point = {centre_Of(r.x, r.width), r.y};
            break;
        case Anchor::bottomCentre:
            point = {centre_Of(r.x, r.width), r.y + r.height};
            break;
        case Anchor::leftMiddle:
            point = {r.x, centre_Of(r.y, r.height)};
            break;
        case Anchor::rightMiddle:
            point = {r.x + r.width, centre_Of(r.y, r.height)};
            break;
        case Anchor::rightEdge:
            // The two edge anchors set one coordinate and keep the other, so the caller must have
            // filled the point before. For x 10, y 20, width 30 and height 40, rightMiddle gives
            // (40, 40), but rightEdge changes only x to 40.
            point.x = r.x + r.width;
            break;
        case Anchor::bottomEdge:
            point.y = r.y + r.height;
            break;
    }
}

// Directions 3 and 5 trade places in tables whose swap flag is set; other values pass through
// unchanged.
int CFrameEntry::map_Direction(int direction) const {
    if (!swapParentAndChild) return direction;
    return direction == 3 ? 5 : direction == 5 ? 3 : direction;
}

void CFrameEntry::draw_Frame(ICanvas* canvas, const CanvasRect& rect) const {
    if (draw) (canvas->*draw)(&rect);
}

// The node type picks one of the set's four table numbers, the frame type the column in it. With
// the set {0, 0, 2, 3}, node type 2 and frame type 1 lead to T2 with a plain rectangle. Values out
// of range give null.
const CFrameEntry* CBoxStyleSet::get_Entry(int nodeType, int frameType) const {
    if (nodeType < 0 || nodeType > 3 || frameType < 0 || frameType > 5) return nullptr;
    return &frame_Tables()[static_cast<std::size_t>(tables_[static_cast<std::size_t>(nodeType)])]
                          [static_cast<std::size_t>(frameType)];
}

const CConnectorTable& get_ConnectorTable(bool siblingAxisX, bool setA, bool indented) {
    // Set A and set B keep instances of their own.
    static const CConnectorTable tables[2][2][2] = {
        {{CConnectorTable(kHorizontal), CConnectorTable(kVertical)},
         {CConnectorTable(kHorizontalCorners), CConnectorTable(kVerticalCorners)}},
        {{CConnectorTable(kHorizontal), CConnectorTable(kVertical)},
         {CConnectorTable(kHorizontalCorners), CConnectorTable(kVerticalCorners)}},
    };
    // Siblings lined up along x need connectors that run vertically, so siblingAxisX picks the
    // second table of each pair.
    return tables[setA ? 0 : 1][indented ? 1 : 0][siblingAxisX ? 1 : 0];
}

const CConnectorTable& get_RadialTable() {
    static const CConnectorTable table(kRadialRow);
    return table;
}

// The sets are listed in the order of the index computed below, so the two must change together.
// Set B, indented, with siblings along y and partner rows gives 8 + 4 + 3 = 15, the last set.
const CBoxStyleSet& get_BoxStyleSet(bool siblingAxisX, bool setA, bool indented, bool partnerRows) {
    static const auto sets = [] {
        std::array<CBoxStyleSet, 16> built{
            CBoxStyleSet(kStyleSets[0][0][0]), CBoxStyleSet(kStyleSets[0][0][1]),
            CBoxStyleSet(kStyleSets[0][0][2]), CBoxStyleSet(kStyleSets[0][0][3]),
            CBoxStyleSet(kStyleSets[0][1][0]), CBoxStyleSet(kStyleSets[0][1][1]),
            CBoxStyleSet(kStyleSets[0][1][2]), CBoxStyleSet(kStyleSets[0][1][3]),
            CBoxStyleSet(kStyleSets[1][0][0]), CBoxStyleSet(kStyleSets[1][0][1]),
            CBoxStyleSet(kStyleSets[1][0][2]), CBoxStyleSet(kStyleSets[1][0][3]),
            CBoxStyleSet(kStyleSets[1][1][0]), CBoxStyleSet(kStyleSets[1][1][1]),
            CBoxStyleSet(kStyleSets[1][1][2]), CBoxStyleSet(kStyleSets[1][1][3])};
        return built;
    }();
    const std::size_t column = (siblingAxisX ? 0u : 2u) + (partnerRows ? 1u : 0u);
    return sets[(setA ? 0u : 8u) + (indented ? 4u : 0u) + column];
}

}  // namespace TavGraph
