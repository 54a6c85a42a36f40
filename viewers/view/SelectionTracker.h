// The selection's rectangle tracker: which part of the rectangle a point is on (inside, or one of the eight
// resize handles that sit outside its corners and edge middles), the rectangle that dragging that part by
// an amount gives (a resize may turn the rectangle over; it is normalised afterwards), and the cursor shape
// each part shows.
#pragma once

#include "platform/win/types.h"

namespace viewers {

enum class TrackerHit { None, Inside, TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

// The cursor shapes of the tracker's parts.
enum class TrackerCursor { Default, Move, SizeNWSE, SizeNESW, SizeNS, SizeWE };

// The side of a handle square in client pixels.
inline constexpr int kTrackerHandle = 7;

// The handle squares of a normalised rectangle, in the order TopLeft to Left of TrackerHit.
void tracker_Handles(const RECT& rect, RECT (&handles)[8], int side = kTrackerHandle);

// The part of the normalised rectangle under the point.
TrackerHit tracker_Hit(const RECT& rect, POINT point, int side = kTrackerHandle);

// The rectangle at the start of a drag moved (Inside) or resized by the part's edges by (dx, dy).
RECT tracker_Drag(const RECT& start, TrackerHit hit, int dx, int dy);

TrackerCursor tracker_Cursor(TrackerHit hit);

}  // namespace viewers
