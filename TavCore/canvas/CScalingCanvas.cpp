/*
 * Fits drawing made in source units into a rectangle on another canvas: the constructor fixes one
 * num/den ratio and an offset, and the drawing calls map their arguments with them and pass the
 * result to the target. Single points and rectangles are mapped into locals, through the forward
 * helpers where the signature fits, while point arrays go through mapped into a buffer that the
 * next array call reuses. Text measurements travel the other way and are divided by the ratio
 * before the caller sees them. Nothing is queued or drawn here, so the target must be alive during
 * these calls.
 */
#include "TavCore/canvas/CScalingCanvas.h"

#include <cstdint>
#include <numeric>
#include <string>

namespace TavGraph {

namespace {

// Multiplies in 64 bits before dividing, so the product of two LONGs cannot overflow, and
// truncates toward zero: at 1/2, 5 gives 2 and -5 gives -2.
LONG scale(LONG v, LONG num, LONG den) {
    return den ? static_cast<LONG>(static_cast<int64_t>(v) * num / den) : 0;
}

}  // namespace

// Takes the smaller of the width and height ratios for both axes, so the drawing fits and keeps
// its shape. A 200x100 source in a 100x100 target compares 100*100 = 10000 with 200*100 = 20000,
// takes the width and scales by 100/200 to 100x50; a 100x200 source compares 20000 with 10000 and
// takes the height. No centring offset is added for the spare room.
CScalingCanvas::CScalingCanvas(ICanvas* target, const CanvasRect& t, const CanvasRect& s)
    : target_(target), sourceOrigin_{-s.x, -s.y}, targetOrigin_{t.x, t.y} {
    // S.height / T.height < S.width / T.width, compared without dividing: an empty rectangle on either side
    // must not divide by zero.
    const bool byWidth = static_cast<int64_t>(s.height) * t.width < static_cast<int64_t>(s.width) * t.height;
    // The width is about to become the divisor, so it must not be 0. Equal ratios go on to the
    // height, which then gives the same scale.
    if (byWidth && s.width != 0) {
        num_ = t.width;
        den_ = s.width;
    } else if (s.height != 0) {
        num_ = t.height;
        den_ = s.height;
    } else if (s.width != 0) {
        // Reached by a source of height 0 when the comparison did not pick the width, for instance
        // because the target height is 0 as well.
        num_ = t.width;
        den_ = s.width;
    } else {
        // A source without width and height has no ratio to take; 1/1 keeps den_ nonzero and
        // leaves sizes as they are.
        num_ = den_ = 1;
    }
}

// Scales first and adds the target's corner after, so the offset itself is not scaled. At 1/2 with
// the target at (10, 20), point (40, 60) lands on (30, 50).
POINT CScalingCanvas::map(const POINT& p) const {
    return POINT{scale(p.x, num_, den_) + targetOrigin_.x, scale(p.y, num_, den_) + targetOrigin_.y};
}

// Position and size are truncated separately, so the right or bottom edge can fall one pixel short
// of where the point overload puts it: at 1/2, x = 1 and width = 1 both become 0, while the point
// x = 2 becomes 1, each before the offset.
CanvasRect CScalingCanvas::map(const CanvasRect& r) const {
    return CanvasRect{scale(r.x, num_, den_) + targetOrigin_.x, scale(r.y, num_, den_) + targetOrigin_.y,
                      scale(r.width, num_, den_), scale(r.height, num_, den_)};
}

// Adding den_ to the doubled product is the half that rounds a non-negative size to the nearest:
// at 1/2, 3 gives (2 + 6) / 4 = 2, where scale would truncate to 1.
int CScalingCanvas::size_To(int v) const {
    return den_ ? static_cast<int>((den_ + 2 * static_cast<int64_t>(v) * num_) /
                                   (2 * static_cast<int64_t>(den_)))
                : 0;
}

// Computes (v - 1/2)·den/num, truncated toward zero: the lower end of the span of source sizes
// that size_To rounds to v. At 1/2, 2 gives 3 * 2 / 2 = 3, and size_To(3) gives 2 again.
int CScalingCanvas::size_From(int v) const {
    // An empty target has no sizes to map back.
    return num_
               ? static_cast<int>((2 * static_cast<int64_t>(v) - 1) * den_ / (2 * static_cast<int64_t>(num_)))
               : 0;
}

// This surface has no device of its own to hand out. The result is negative, which counts as a
// failed HRESULT, and the out pointer is cleared so that the caller is not left with a stale one.
HRESULT CScalingCanvas::GetDevice(ICanvasDevice** out, bool) {
    if (out) *out = nullptr;
    return static_cast<HRESULT>(-1);
}

// The size must be zeroed together with the buffer: mapped allocates only when bufferSize_ is too
// small, so a stale size would make it write through a null pointer. The target is not destroyed
// here.
void CScalingCanvas::Destroy(UINT flags) {
    buffer_.reset();
    bufferSize_ = 0;
    CCanvas::Destroy(flags);
}

// Returns null for a null array or a count of 0 or less, which callers take as nothing to draw.
// Otherwise the result points into the shared buffer: it must not be freed, and the next call
// overwrites it.
const POINT* CScalingCanvas::mapped(const POINT* points, int n) {
    if (!points || n <= 0) return nullptr;
    const auto count = static_cast<std::size_t>(n);
    // The buffer grows but does not shrink, so repeated shapes of similar size need no new
    // allocation. Old points are not copied, since the loop below fills the first count entries
    // again.
    if (bufferSize_ < count) {
        buffer_ = std::make_unique<POINT[]>(count);
        bufferSize_ = count;
    }
    for (std::size_t i = count; i-- > 0;)
        buffer_[i] = map(points[i]);
    return buffer_.get();
}

// Calls the given ICanvas method on the target with mapped copies, leaving the caller's points
// untouched. If either point is null the call is dropped and the target never sees it.
void CScalingCanvas::forward(PointDraw draw, const POINT* a, const POINT* b) {
    if (!a || !b) return;
    const POINT ma = map(*a), mb = map(*b);
    (target_->*draw)(&ma, &mb);
}

void CScalingCanvas::forward(RectDraw draw, const CanvasRect* r) {
    if (!r) return;
    const CanvasRect m = map(*r);
    (target_->*draw)(&m);
}

// Only the two points are mapped. The vectors go through as given, unscaled and without a null
// check, so the target receives a null vector if the caller passed one.
void CScalingCanvas::forward(RadialDraw draw, const POINT* a, const CanvasVector* da, const POINT* b,
                             const CanvasVector* db) {
    if (!a || !b) return;
    const POINT ma = map(*a), mb = map(*b);
    (target_->*draw)(&ma, da, &mb, db);
}

// The target measures in its own units, so the results are multiplied by den/num to return to
// source units: at 1/2, a width of 30 is reported as 60. This truncates and does not use the
// half-unit shift of size_From.
bool CScalingCanvas::GetTextExtent(int* width, int* height, const char16_t* text, int count) {
    // Locals give the target valid pointers even when the caller wants only one of the two sizes.
    // Starting at 0 also defines the output if the target fails without writing.
    int w = 0, h = 0;
    const bool ok = target_->GetTextExtent(&w, &h, text, count);
    if (width) *width = num_ ? static_cast<int>(static_cast<int64_t>(w) * den_ / num_) : 0;
    if (height) *height = num_ ? static_cast<int>(static_cast<int64_t>(h) * den_ / num_) : 0;
    return ok;
}

// Converts back just as GetTextExtent does; when num_ is 0 there is no way back, and both sizes
// are reported as 0.
bool CScalingCanvas::CalcTextSize(int* width, int* height, const char16_t* text, int count) {
    int w = 0, h = 0;
    const bool ok = target_->CalcTextSize(&w, &h, text, count);
    if (width) *width = num_ ? static_cast<int>(static_cast<int64_t>(w) * den_ / num_) : 0;
    if (height) *height = num_ ? static_cast<int>(static_cast<int64_t>(h) * den_ / num_) : 0;
    return ok;
}

// Declares m, the mapped rectangle, and mr, which points to it or is null when r is null. A null
// rectangle therefore reaches the target, unlike in forward, where it cancels the call. The fixed
// names allow one use per scope.
#define TAV_MAPPED_RECT(r) const CanvasRect m = r ? map(*r) : CanvasRect{}, *mr = r ? &m : nullptr

bool CScalingCanvas::DrawPicture(IUnknown* object, const CanvasRect* r) {
    TAV_MAPPED_RECT(r);
    return target_->DrawPicture(object, mr);
}
bool CScalingCanvas::DrawImage(IUnknown* object, const CanvasRect* r) {
    TAV_MAPPED_RECT(r);
    return target_->DrawImage(object, mr);
}
bool CScalingCanvas::DrawImageData(CImage* image, const CanvasRect* r) {
    TAV_MAPPED_RECT(r);
    return target_->DrawImageData(image, mr);
}
// Width and count go through unscaled along with the rows; only the destination rectangle is
// mapped.
bool CScalingCanvas::DrawBits(BYTE* const* rows, int width, int count, const CanvasRect* r) {
    TAV_MAPPED_RECT(r);
    return target_->DrawBits(rows, width, count, mr);
}
void CScalingCanvas::DrawTabbedText(const char16_t* text, int count, const CanvasRect* r) {
    TAV_MAPPED_RECT(r);
    target_->DrawTabbedText(text, count, mr);
}
bool CScalingCanvas::TextOut(const char16_t* text, int count, const CanvasRect* r) {
    TAV_MAPPED_RECT(r);
    return target_->TextOut(text, count, mr);
}
// Only the position is mapped here; no size is passed, so the size of the text depends on the
// target's font.
void CScalingCanvas::DrawTextAt(const char16_t* text, int x, int y) {
    const POINT p = map(POINT{x, y});
    target_->DrawTextAt(text, p.x, p.y);
}
void CScalingCanvas::DrawString(const char16_t* text, const CanvasRect* r) {
    TAV_MAPPED_RECT(r);
    target_->DrawString(text, mr);
}
bool CScalingCanvas::DrawText(const char16_t* text, int count, const CanvasRect* r) {
    TAV_MAPPED_RECT(r);
    return target_->DrawText(text, count, mr);
}
void CScalingCanvas::FillRectColor(COLORREF color, const CanvasRect* r) {
    TAV_MAPPED_RECT(r);
    target_->FillRectColor(color, mr);
}
// All three arguments are needed, so a null among them drops the call, although the rectangle
// methods around it pass null on.
void CScalingCanvas::DrawArc(const CanvasRect* r, const POINT* s, const POINT* e) {
    if (!r || !s || !e) return;
    const CanvasRect m = map(*r);
    const POINT ms = map(*s), me = map(*e);
    target_->DrawArc(&m, &ms, &me);
}

#undef TAV_MAPPED_RECT

void CScalingCanvas::InvertRect(const CanvasRect* r) {
    forward(&ICanvas::InvertRect, r);
}
void CScalingCanvas::EraseRect(const CanvasRect* r) {
    forward(&ICanvas::EraseRect, r);
}
void CScalingCanvas::DrawFrame(const CanvasRect* r) {
    forward(&ICanvas::DrawFrame, r);
}
void CScalingCanvas::FillRect(const CanvasRect* r) {
    forward(&ICanvas::FillRect, r);
}
void CScalingCanvas::FillShadow(const CanvasRect* r) {
    forward(&ICanvas::FillShadow, r);
}
void CScalingCanvas::DrawShapeA(const CanvasRect* r) {
    forward(&ICanvas::DrawShapeA, r);
}
void CScalingCanvas::DrawRectangle(const CanvasRect* r) {
    forward(&ICanvas::DrawRectangle, r);
}
void CScalingCanvas::DrawRoundRect(const CanvasRect* r) {
    forward(&ICanvas::DrawRoundRect, r);
}
void CScalingCanvas::DrawEllipse(const CanvasRect* r) {
    forward(&ICanvas::DrawEllipse, r);
}
void CScalingCanvas::DrawWave(const CanvasRect* r) {
    forward(&ICanvas::DrawWave, r);
}
void CScalingCanvas::DrawConcave(const CanvasRect* r) {
    forward(&ICanvas::DrawConcave, r);
}
void CScalingCanvas::DrawShapeB(const CanvasRect* r) {
    forward(&ICanvas::DrawShapeB, r);
}
void CScalingCanvas::DrawHighlight(const CanvasRect* r) {
    forward(&ICanvas::DrawHighlight, r);
}

void CScalingCanvas::MoveTo(const POINT* p) {
    if (!p) return;
    const POINT m = map(*p);
    target_->MoveTo(&m);
}
void CScalingCanvas::LineTo(const POINT* p) {
    if (!p) return;
    const POINT m = map(*p);
    target_->LineTo(&m);
}
// The angles need no change because both axes share one ratio. The radius is truncated like a
// coordinate, not rounded by size_To: at 1/2, 5 becomes 2.
void CScalingCanvas::DrawAngleArc(const POINT* c, int radius, float start, float sweep) {
    if (!c) return;
    const POINT m = map(*c);
    target_->DrawAngleArc(&m, scale(radius, num_, den_), start, sweep);
}

// For this and the other two-point shapes the target gets only the mapped ends and works out
// whatever lies between them in its own units.
void CScalingCanvas::DrawLine(const POINT* a, const POINT* b) {
    forward(&ICanvas::DrawLine, a, b);
}
void CScalingCanvas::DrawPointLink(const POINT* a, const POINT* b) {
    forward(&ICanvas::DrawPointLink, a, b);
}
void CScalingCanvas::DrawLineH(const POINT* a, const POINT* b) {
    forward(&ICanvas::DrawLineH, a, b);
}
void CScalingCanvas::DrawDoubleLineH(const POINT* a, const POINT* b) {
    forward(&ICanvas::DrawDoubleLineH, a, b);
}
void CScalingCanvas::DrawElbowH(const POINT* a, const POINT* b) {
    forward(&ICanvas::DrawElbowH, a, b);
}
void CScalingCanvas::DrawDoubleElbowH(const POINT* a, const POINT* b) {
    forward(&ICanvas::DrawDoubleElbowH, a, b);
}
void CScalingCanvas::DrawCurveH(const POINT* a, const POINT* b) {
    forward(&ICanvas::DrawCurveH, a, b);
}
void CScalingCanvas::DrawDoubleCurveH(const POINT* a, const POINT* b) {
    forward(&ICanvas::DrawDoubleCurveH, a, b);
}
void CScalingCanvas::DrawLineV(const POINT* a, const POINT* b) {
    forward(&ICanvas::DrawLineV, a, b);
}
void CScalingCanvas::DrawDoubleLineV(const POINT* a, const POINT* b) {
    forward(&ICanvas::DrawDoubleLineV, a, b);
}
void CScalingCanvas::DrawElbowV(const POINT* a, const POINT* b) {
    forward(&ICanvas::DrawElbowV, a, b);
}
void CScalingCanvas::DrawDoubleElbowV(const POINT* a, const POINT* b) {
    forward(&ICanvas::DrawDoubleElbowV, a, b);
}
void CScalingCanvas::DrawCurveV(const POINT* a, const POINT* b) {
    forward(&ICanvas::DrawCurveV, a, b);
}
void CScalingCanvas::DrawDoubleCurveV(const POINT* a, const POINT* b) {
    forward(&ICanvas::DrawDoubleCurveV, a, b);
}
void CScalingCanvas::DrawCornerH(const POINT* a, const POINT* b) {
    forward(&ICanvas::DrawCornerH, a, b);
}
void CScalingCanvas::DrawCurvedCornerH(const POINT* a, const POINT* b) {
    forward(&ICanvas::DrawCurvedCornerH, a, b);
}
void CScalingCanvas::DrawCornerV(const POINT* a, const POINT* b) {
    forward(&ICanvas::DrawCornerV, a, b);
}
void CScalingCanvas::DrawCurvedCornerV(const POINT* a, const POINT* b) {
    forward(&ICanvas::DrawCurvedCornerV, a, b);
}
void CScalingCanvas::DrawRadialLinkA(const POINT* a, const CanvasVector* da, const POINT* b,
                                     const CanvasVector* db) {
    forward(&ICanvas::DrawRadialLinkA, a, da, b, db);
}
void CScalingCanvas::DrawRadialCurve(const POINT* a, const CanvasVector* da, const POINT* b,
                                     const CanvasVector* db) {
    forward(&ICanvas::DrawRadialCurve, a, da, b, db);
}
void CScalingCanvas::DrawRadialArc(const POINT* a, const CanvasVector* da, const POINT* b,
                                   const CanvasVector* db) {
    forward(&ICanvas::DrawRadialArc, a, da, b, db);
}
void CScalingCanvas::DrawRadialLinkB(const POINT* a, const CanvasVector* da, const POINT* b,
                                     const CanvasVector* db) {
    forward(&ICanvas::DrawRadialLinkB, a, da, b, db);
}

void CScalingCanvas::DrawBezier(const POINT* points, int count) {
    if (const POINT* m = mapped(points, count)) target_->DrawBezier(m, count);
}
void CScalingCanvas::DrawPolygon(const POINT* points, int count) {
    if (const POINT* m = mapped(points, count)) target_->DrawPolygon(m, count);
}
void CScalingCanvas::DrawPolyline(const POINT* points, int count) {
    if (const POINT* m = mapped(points, count)) target_->DrawPolyline(m, count);
}
// The points of all polygons lie one after another, so they are mapped as one run; counts {3, 4}
// map 7 points. Mapping does not change how many there are, so counts is passed on as it came.
void CScalingCanvas::DrawPolyPolygon(const POINT* points, const int* counts, int n) {
    if (!counts || n <= 0) return;
    const int total = std::accumulate(counts, counts + n, 0);
    if (const POINT* m = mapped(points, total)) target_->DrawPolyPolygon(m, counts, n);
}
void CScalingCanvas::DrawPolyPolyline(const POINT* points, const int* counts, int n) {
    if (!counts || n <= 0) return;
    const int total = std::accumulate(counts, counts + n, 0);
    if (const POINT* m = mapped(points, total)) target_->DrawPolyPolyline(m, counts, n);
}

// Takes ownership and deletes the font on return, so the caller must not use the pointer
// afterwards. The 0 returned does not identify the font; FindFont is the call that reaches the
// target's fonts.
int CScalingCanvas::AddFont(CFontDesc* font) {
    // The target keeps its own tables: the object is dropped.
    const std::unique_ptr<CFontDesc> dropped(font);
    return 0;
}
int CScalingCanvas::AddPen(CPenDesc* pen) {
    // The target keeps its own tables: the object is dropped.
    const std::unique_ptr<CPenDesc> dropped(pen);
    return 0;
}
int CScalingCanvas::AddBrush(CBrushDesc* brush) {
    // The target keeps its own tables: the object is dropped.
    const std::unique_ptr<CBrushDesc> dropped(brush);
    return 0;
}

}  // namespace TavGraph
