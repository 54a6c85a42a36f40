/*
 * Pure geometry for a rectangle with eight resize handles; the functions keep no state, so the
 * caller holds the rectangle and the point where a drag began. A hit test lays out the handle
 * squares and turns a point into a part. That part then picks the cursor shape and, during a drag,
 * the edges that move.
 */
#include "viewers/view/SelectionTracker.h"

#include <initializer_list>

namespace viewers {

namespace {

// Half open: a point at r.right or r.bottom is outside, which is where the right and bottom
// handles begin.
bool in_Rect(const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Entry i names the square that tracker_Handles writes at index i, so the two orders must change
// together.
constexpr TrackerHit kHandleOrder[8] = {TrackerHit::TopLeft,    TrackerHit::Top,         TrackerHit::TopRight,
                                        TrackerHit::Right,      TrackerHit::BottomRight, TrackerHit::Bottom,
                                        TrackerHit::BottomLeft, TrackerHit::Left};

}  // namespace

void tracker_Handles(const RECT& r, RECT (&handles)[8], int side) {
    // Centres the square on the edge: for left 10, right 110 and side 7 it starts at 10 + 93 / 2 =
    // 56.
    const LONG midX = r.left + (r.right - r.left - side) / 2;
    const LONG midY = r.top + (r.bottom - r.top - side) / 2;
    // Outside the rectangle: each handle touches its corner or edge from without.
    const LONG left = r.left - side, top = r.top - side, right = r.right, bottom = r.bottom;
    const auto square = [side](LONG x, LONG y) { return RECT{x, y, x + side, y + side}; };
    handles[0] = square(left, top);
    handles[1] = square(midX, top);
    handles[2] = square(right, top);
    handles[3] = square(right, midY);
    handles[4] = square(right, bottom);
    handles[5] = square(midX, bottom);
    handles[6] = square(left, bottom);
    handles[7] = square(left, midY);
}

TrackerHit tracker_Hit(const RECT& rect, POINT point, int side) {
    RECT handles[8];
    tracker_Handles(rect, handles, side);
    // Corners before edge middles: on a small rectangle they overlap.
    for (int i : {0, 2, 4, 6, 1, 3, 5, 7})
        if (in_Rect(handles[i], point)) return kHandleOrder[i];
    return in_Rect(rect, point) ? TrackerHit::Inside : TrackerHit::None;
}

// Works from the rectangle at the start, so dx and dy are the whole distance since then, not the
// last step. Dragging Left by 60 on a rectangle from 10 to 50 gives left 70 and right 50, turned
// over. With None the rectangle comes back unchanged.
RECT tracker_Drag(const RECT& start, TrackerHit hit, int dx, int dy) {
    RECT r = start;
    const bool left = hit == TrackerHit::TopLeft || hit == TrackerHit::Left || hit == TrackerHit::BottomLeft;
    const bool right =
        hit == TrackerHit::TopRight || hit == TrackerHit::Right || hit == TrackerHit::BottomRight;
    const bool top = hit == TrackerHit::TopLeft || hit == TrackerHit::Top || hit == TrackerHit::TopRight;
    const bool bottom =
        hit == TrackerHit::BottomLeft || hit == TrackerHit::Bottom || hit == TrackerHit::BottomRight;
    // All four edges shift by the same amount, so a move keeps the size.
    if (hit == TrackerHit::Inside) return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    if (left) r.left += dx;
    if (right) r.right += dx;
    if (top) r.top += dy;
    if (bottom) r.bottom += dy;
    return r;
}

TrackerCursor tracker_Cursor(TrackerHit hit) {
    switch (hit) {
        case TrackerHit::Inside:
            return TrackerCursor::Move;
        case TrackerHit::TopLeft:
        case TrackerHit::BottomRight:
            return TrackerCursor::SizeNWSE;
        case TrackerHit::TopRight:
        case TrackerHit::BottomLeft:
            return TrackerCursor::SizeNESW;
        case TrackerHit::Top:
        case TrackerHit::Bottom:
            return TrackerCursor::SizeNS;
        case TrackerHit::Left:
        case TrackerHit::Right:
            return TrackerCursor::SizeWE;
        case TrackerHit::None:
            break;
    }
    return TrackerCursor::Default;
}

}  // namespace viewers
