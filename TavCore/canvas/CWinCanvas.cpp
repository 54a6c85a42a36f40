/*
 * Carries out the canvas operations on a Windows device context that the caller lends. Attach
 * saves the context's state, Detach restores it and ReleaseContext forgets the context as well.
 * Fonts, pens and brushes live in the base class's tables: selecting an index is recorded there
 * first, and the GDI object then goes into the context. Connectors and the wave and concave
 * outlines get their points from the shapes helpers and are drawn here as polylines or Bézier
 * curves, while framed shapes share one routine that lays a shadow beneath them.
 */
#include "TavCore/canvas/CWinCanvas.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "TavCore/canvas/Connectors.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/record/images/CImage.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/drawtext.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/syscolor.h"

namespace TavGraph {

namespace {

// Attach stores the current object of each kind at the same index in savedObjects_, so its loop
// count must match this length.
constexpr DWORD kSavedKinds[6] = {OBJ_BITMAP, OBJ_BRUSH, OBJ_COLORSPACE, OBJ_FONT, OBJ_PAL, OBJ_PEN};

RECT to_Rect(const CanvasRect& r) {
    return RECT{r.x, r.y, r.x + r.width, r.y + r.height};
}

// Selects objects for the length of a scope and restores the previous ones.
class CSelection {
public:
    // A null object selects nothing, and the destructor then has nothing to restore.
    CSelection(HDC dc, HGDIOBJ object) : dc_(dc), old_(object ? SelectObject(dc, object) : nullptr) {}
    ~CSelection() {
        if (old_) SelectObject(dc_, old_);
    }
    CSelection(const CSelection&) = delete;
    CSelection& operator=(const CSelection&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace

// The white brush is a stock object and isn't deleted; the other brush and the pen are created
// here and freed in the destructor.
CWinCanvas::CWinCanvas()
    : shadowBrush_(CreateSolidBrush(RGB(192, 192, 192))),
      eraseBrush_(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))),
      nullPen_(CreatePen(PS_NULL, 0, 0)) {}

CWinCanvas::~CWinCanvas() {
    // Detaching puts the original objects back, since GDI can't properly delete one that is still
    // selected.
    Detach();
    // The tables' GDI objects go before the context they might still be selected in is forgotten.
    clear_Tables();
    if (nullPen_) DeleteObject(nullPen_);
    if (shadowBrush_) DeleteObject(shadowBrush_);
}

bool CWinCanvas::Attach(HDC dc, HDC reference) {
    dc_ = dc;
    reference_ = reference ? reference : dc;
    if (!dc_) return false;
    // Saved before the first change, so that restoring also undoes the background mode.
    saved_ = SaveDC(dc_);
    SetBkMode(dc_, TRANSPARENT);
    const int technology = GetDeviceCaps(dc_, TECHNOLOGY);
    printer_ = technology == DT_PLOTTER || technology == DT_RASPRINTER;
    color_ =
        (GetDeviceCaps(dc_, RASTERCAPS) & (RC_STRETCHDIB | RC_STRETCHBLT | RC_DIBTODEV | RC_SCALING)) != 0;
    for (int i = 0; i < 6; ++i)
        savedObjects_[i] = GetCurrentObject(dc_, kSavedKinds[i]);
    return dc_ && reference_ && saved_ > 0;
}

bool CWinCanvas::Detach() {
    if (!dc_) return saved_ == 0;
    // Restoring to this level also drops states saved above it. The level and the objects are
    // cleared afterwards, so a second call changes nothing; dc_ itself stays set.
    if (saved_ > 0) RestoreDC(dc_, saved_);
    saved_ = 0;
    for (auto& object : savedObjects_) {
        if (object) SelectObject(dc_, object);
        object = nullptr;
    }
    return saved_ == 0;
}

void CWinCanvas::ReleaseContext() {
    Detach();
    dc_ = nullptr;
    reference_ = nullptr;
}

SIZE CWinCanvas::MaximumExtent() {
    return SIZE{268435455, 268435455};
}

// The base class records the index even without a context. With one, the font's own colour becomes
// the text colour too, so a different colour has to be set after the selection.
bool CWinCanvas::SelectFont(int index) {
    if (!CCanvas::SelectFont(index)) return false;
    const auto* font = dynamic_cast<const CWinFont*>(current_Font());
    if (!dc_ || !font) return true;
    if (font->handle() && !SelectObject(dc_, font->handle())) {
        log_LastError("TavGraph::CWinCanvas::SelectFont");
        return false;
    }
    ::SetTextColor(dc_, font->color);
    return true;
}

bool CWinCanvas::SelectPen(int index) {
    if (!CCanvas::SelectPen(index)) return false;
    const auto* pen = dynamic_cast<const CWinPen*>(current_Pen());
    // No context, another kind of pen or a pen without a handle still counts as success; only a
    // refused selection fails.
    return !dc_ || !pen || !pen->handle() || SelectObject(dc_, pen->handle());
}

bool CWinCanvas::SelectBrush(int index) {
    if (!CCanvas::SelectBrush(index)) return false;
    const auto* brush = dynamic_cast<const CWinBrush*>(current_Brush());
    return !dc_ || !brush || !brush->handle() || SelectObject(dc_, brush->handle());
}

bool CWinCanvas::StartPage(int page) {
    // The number is only checked to be positive; GDI itself counts no pages here and reports
    // success with a value above zero.
    return page > 0 && ::StartPage(dc_) > 0;
}

bool CWinCanvas::EndPage() {
    return ::EndPage(dc_) > 0;
}

bool CWinCanvas::SetAdvancedMode(bool on) {
    // World transforms work only in the advanced mode, so it must be on before SetRotation or
    // SetTransform. GDI refuses the way back until the transform is the identity again, which
    // ResetTransform provides.
    return ::SetGraphicsMode(dc_, on ? GM_ADVANCED : GM_COMPATIBLE) != 0;
}

bool CWinCanvas::ResetTransform() {
    return ModifyWorldTransform(dc_, nullptr, MWT_IDENTITY) != 0;
}

int CWinCanvas::SetGraphicsMode(int mode) {
    return ::SetGraphicsMode(dc_, mode);
}

bool CWinCanvas::SetRotation(float cosine, float sine) {
    // A point goes to (x * cosine - y * sine, x * sine + y * cosine): with cosine 0 and sine 1,
    // (10, 0) lands on (0, 10). The turn is about the origin and replaces the earlier transform.
    const XFORM xf{cosine, sine, -sine, cosine, 0, 0};
    return SetWorldTransform(dc_, &xf) != 0;
}

bool CWinCanvas::SetTransform(const XFORM* transform) {
    return transform && SetWorldTransform(dc_, transform) != 0;
}

bool CWinCanvas::GetTextExtent(int* width, int* height, const char16_t* text, int count) {
    SIZE size{};
    const bool ok = dc_ && text && GetTextExtentPoint32W(dc_, text, count, &size);
    if (width) *width = ok ? size.cx : 0;
    if (height) *height = ok ? size.cy : 0;
    return ok;
}

int CWinCanvas::font_Descent() const {
    const auto* font = dynamic_cast<const CWinFont*>(current_Font());
    return font ? font->descent() : 0;
}

HFONT CWinCanvas::current_FontHandle() const {
    const auto* font = dynamic_cast<const CWinFont*>(current_Font());
    return font ? font->handle() : nullptr;
}

// Lays the text out with the same flags as DrawText, then adds one to each dimension and the
// font's descent to the height. A result of 50 by 16 with descent 3 is reported as 51 by 20; a
// failure reports zeros.
bool CWinCanvas::CalcTextSize(int* width, int* height, const char16_t* text, int count) {
    RECT r{0, 0, 0, 0};
    const bool ok = dc_ && text && DrawTextW(dc_, text, count, &r, textFormat_ | DT_CALCRECT) != 0;
    if (width) *width = ok ? r.right - r.left + 1 : 0;
    if (height) *height = ok ? r.bottom - r.top + 1 + (current_Font() ? font_Descent() : 0) : 0;
    return ok;
}

bool CWinCanvas::DrawPicture(IUnknown* object, const CanvasRect* rect) {
    if (!object || !rect) return false;
    com::ComPtr<IDisplayImage> image;
    if (FAILED(object->QueryInterface(IID_IDisplayImage, &image))) return false;
    const RECT r = to_Rect(*rect);
    // Only a printer outside draft mode gets the full drawing. True means that the object could be
    // asked to draw, not that it succeeded.
    if (IsPrinter() && !IsDraft())
        image->draw(dc_, &r);
    else
        image->draw_Scaled(dc_, &r);
    return true;
}

bool CWinCanvas::DrawImage(IUnknown* object, const CanvasRect* rect) {
    com::ComPtr<IDisplayImage> image;
    if (object) object->QueryInterface(IID_IDisplayImage, &image);
    return DrawPicture(image.Get(), rect);
}

bool CWinCanvas::DrawImageData(CImage* image, const CanvasRect* rect) {
    // Unlike in DrawPicture, having nothing to draw counts as success.
    if (!image || !rect) return true;
    const RECT r = to_Rect(*rect);
    if (IsPrinter() && !IsDraft())
        image->draw_Scaled(dc_, r);
    else
        image->draw_Thumbnail(dc_, r);
    return true;
}

bool CWinCanvas::DrawBits(BYTE* const* rows, int width, int rowCount, const CanvasRect* rect) {
    if (!rows || width < 1 || rowCount < 1 || !rect || !dc_) return false;
    // The rows come bottom row first: a bottom-up device-independent bitmap.
    std::vector<DWORD> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(rowCount));
    for (int y = 0; y < rowCount; ++y) {
        // The rows are all gathered before anything is painted, so a null one leaves the device
        // untouched.
        if (!rows[y]) return false;
        std::memcpy(&pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)], rows[y],
                    static_cast<std::size_t>(width) * 4);
    }
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, rowCount, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // HALFTONE averages pixels when shrinking, while COLORONCOLOR just drops them, which is enough
    // for a draft on screen. The earlier mode is put back below.
    const int mode = SetStretchBltMode(dc_, IsDraft() && !IsPrinter() ? COLORONCOLOR : HALFTONE);
    const int drawn = StretchDIBits(dc_, rect->x, rect->y, rect->width, rect->height, 0, 0, width, rowCount,
                                    pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    SetStretchBltMode(dc_, mode);
    return drawn > 0;
}

void CWinCanvas::for_EachTextLine(const char16_t* text, int count, const CanvasRect& rect,
                                  const std::function<void(POINT, std::u16string_view)>& draw) const {
    const auto* font = dynamic_cast<const CWinFont*>(current_Font());
    POINT origin = font ? font->origin_Of(rect.x, rect.y, rect.width, rect.height) : POINT{rect.x, rect.y};
    const POINT step = font ? font->line_Step() : POINT{0, 0};
    // A negative count means that the text runs to its terminator.
    const std::u16string_view all(
        text, count < 0 ? std::char_traits<char16_t>::length(text) : static_cast<std::size_t>(count));
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find_first_of(u"\r\n", start);
        if (end == std::u16string_view::npos) end = all.size();
        if (end > start) draw(origin, all.substr(start, end - start));
        if (end == all.size()) break;
        // A run of line-break characters moves down one step only: "a\r\n\r\nb" draws "a", skips
        // from index 1 to 5 and puts "b" on the very next line. A break at the start still moves
        // the first text down.
        start = all.find_first_not_of(u"\r\n", end);
        if (start == std::u16string_view::npos) break;
        origin.x += step.x;
        origin.y += step.y;
    }
}

void CWinCanvas::DrawTabbedText(const char16_t* text, int count, const CanvasRect* rect) {
    if (!text || !rect || !dc_) return;
    for_EachTextLine(text, count, *rect, [this](POINT origin, std::u16string_view line) {
        TextOutW(dc_, origin.x, origin.y, line.data(), static_cast<int>(line.size()));
    });
}

bool CWinCanvas::TextOut(const char16_t* text, int count, const CanvasRect* rect) {
    // Only the rectangle's corner matters here, and the count must be the real length; DrawTextW
    // in DrawText also accepts -1 for terminated text.
    return dc_ && text && rect && TextOutW(dc_, rect->x, rect->y, text, count);
}

bool CWinCanvas::DrawText(const char16_t* text, int count, const CanvasRect* rect) {
    if (!dc_ || !text || !rect) return false;
    RECT r = to_Rect(*rect);
    return DrawTextW(dc_, text, count, &r, textFormat_) != 0;
}

void CWinCanvas::InvertRect(const CanvasRect* rect) {
    if (!dc_ || !rect) return;
    // R2_NOT flips what is already on the device, so a second call with the same rectangle brings
    // it back. With a null pen Rectangle covers one pixel less on the right and at the bottom,
    // which the + 1 makes up for: x 0 and width 10 cover 0 to 9.
    const int rop = SetROP2(dc_, R2_NOT);
    {
        CSelection pen(dc_, nullPen_);
        Rectangle(dc_, rect->x, rect->y, rect->x + rect->width + 1, rect->y + rect->height + 1);
    }
    SetROP2(dc_, rop);
}

void CWinCanvas::EraseRect(const CanvasRect* rect) {
    if (!dc_ || !rect) return;
    CSelection pen(dc_, nullPen_);
    CSelection brush(dc_, eraseBrush_);
    Rectangle(dc_, rect->x, rect->y, rect->x + rect->width, rect->y + rect->height);
}

void CWinCanvas::FillRectColor(COLORREF color, const CanvasRect* rect) {
    if (!dc_ || !rect) return;
    HBRUSH fill = CreateSolidBrush(color);
    {
        // The scope ends before DeleteObject, so the brush has left the context by the time it is
        // deleted.
        CSelection pen(dc_, nullPen_);
        CSelection brush(dc_, fill);
        Rectangle(dc_, rect->x, rect->y, rect->x + rect->width, rect->y + rect->height);
    }
    DeleteObject(fill);
}

void CWinCanvas::MoveTo(const POINT* point) {
    if (dc_ && point) MoveToEx(dc_, point->x, point->y, nullptr);
}

void CWinCanvas::LineTo(const POINT* point) {
    if (dc_ && point) ::LineTo(dc_, point->x, point->y);
}

void CWinCanvas::DrawArc(const CanvasRect* b, const POINT* s, const POINT* e) {
    if (dc_ && b && s && e) Arc(dc_, b->x, b->y, b->x + b->width, b->y + b->height, s->x, s->y, e->x, e->y);
}

void CWinCanvas::DrawAngleArc(const POINT* c, int radius, float start, float sweep) {
    if (!dc_ || !c || radius < 0) return;
    // Degrees in a radian: AngleArc wants degrees, so a quarter turn of 1.5708 becomes about 90.
    // Negative radii were turned away above because the cast to DWORD would make them huge.
    constexpr double kDegrees = 57.29577951308232;
    AngleArc(dc_, c->x, c->y, static_cast<DWORD>(radius), static_cast<float>(start * kDegrees),
             static_cast<float>(sweep * kDegrees));
}

void CWinCanvas::DrawFrame(const CanvasRect* r) {
    if (!dc_ || !r) return;
    // The fifth point repeats the first, since Polyline doesn't close a figure by itself.
    const POINT p[5] = {{r->x, r->y},
                        {r->x + r->width, r->y},
                        {r->x + r->width, r->y + r->height},
                        {r->x, r->y + r->height},
                        {r->x, r->y}};
    Polyline(dc_, p, 5);
}

void CWinCanvas::FillRect(const CanvasRect* rect) {
    const auto* brush = dynamic_cast<const CWinBrush*>(current_Brush());
    if (!dc_ || !rect || !brush) return;
    const RECT r = to_Rect(*rect);
    ::FillRect(dc_, &r, brush->handle());
}

void CWinCanvas::FillShadow(const CanvasRect* rect) {
    if (!dc_ || !rect) return;
    const RECT r = to_Rect(*rect);
    ::FillRect(dc_, &r, shadowBrush_);
}

void CWinCanvas::draw_Curve(const POINT* points, int count) {
    if (!dc_ || !points || count < 1) return;
    // The straight version joins the control points themselves. PolyBezier needs a start point and
    // three more for each segment, so counts of 4, 7 and so on.
    if (polylineCurves_)
        Polyline(dc_, points, count);
    else
        PolyBezier(dc_, points, static_cast<DWORD>(count));
}

void CWinCanvas::DrawBezier(const POINT* points, int count) {
    draw_Curve(points, count);
}

void CWinCanvas::DrawPolygon(const POINT* points, int count) {
    if (dc_ && points) Polygon(dc_, points, count);
}

void CWinCanvas::DrawPolyline(const POINT* points, int count) {
    if (dc_ && points) Polyline(dc_, points, count);
}

void CWinCanvas::DrawPolyPolygon(const POINT* points, const int* counts, int polygons) {
    if (dc_ && points && counts) PolyPolygon(dc_, points, counts, polygons);
}

void CWinCanvas::DrawPolyPolyline(const POINT* points, const int* counts, int lines) {
    if (!dc_ || !points || !counts || lines < 0) return;
    // PolyPolyline takes its counts as DWORD, unlike PolyPolygon, hence the copy; a negative
    // number of lines would make the range invalid.
    std::vector<DWORD> sizes(counts, counts + lines);
    PolyPolyline(dc_, points, sizes.data(), static_cast<DWORD>(lines));
}

void CWinCanvas::DrawLineH(const POINT* a, const POINT* b) {
    if (!dc_ || !a || !b) return;
    const POINT p[2] = {*a, *b};
    Polyline(dc_, p, 2);
}

void CWinCanvas::DrawLineV(const POINT* a, const POINT* b) {
    // The two end points already fix the direction, so both line methods can share one body.
    DrawLineH(a, b);
}

void CWinCanvas::DrawElbowH(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    const auto line = shapes::elbow_H(*a, *b);
    DrawPolyline(line.data(), line.count);
}

void CWinCanvas::DrawElbowV(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    const auto line = shapes::elbow_V(*a, *b);
    DrawPolyline(line.data(), line.count);
}

void CWinCanvas::DrawCurveH(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    // The elbow's points serve as Bézier control points here, so the curve bends towards the
    // corners the elbow would have.
    const auto line = shapes::elbow_H(*a, *b);
    DrawBezier(line.data(), line.count);
}

void CWinCanvas::DrawCurveV(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    const auto line = shapes::elbow_V(*a, *b);
    DrawBezier(line.data(), line.count);
}

void CWinCanvas::DrawDoubleElbowH(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    // The current pen's width enters the geometry, so the pen must be selected before the call.
    for (const auto& line : shapes::double_Elbow_H(*a, *b, GetPenWidth(GetPenIndex())))
        DrawPolyline(line.data(), line.count);
}

void CWinCanvas::DrawDoubleElbowV(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    for (const auto& line : shapes::double_Elbow_V(*a, *b, GetPenWidth(GetPenIndex())))
        DrawPolyline(line.data(), line.count);
}

void CWinCanvas::DrawDoubleCurveH(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    for (const auto& line : shapes::double_Elbow_H(*a, *b, GetPenWidth(GetPenIndex())))
        DrawBezier(line.data(), line.count);
}

void CWinCanvas::DrawDoubleCurveV(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    for (const auto& line : shapes::double_Elbow_V(*a, *b, GetPenWidth(GetPenIndex())))
        DrawBezier(line.data(), line.count);
}

void CWinCanvas::DrawCornerH(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    const auto line = shapes::corner_H(*a, *b);
    DrawPolyline(line.data(), line.count);
}

void CWinCanvas::DrawCornerV(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    const auto line = shapes::corner_V(*a, *b);
    DrawPolyline(line.data(), line.count);
}

void CWinCanvas::DrawCurvedCornerH(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    const auto line = shapes::curved_Corner_H(*a, *b);
    DrawBezier(line.data(), line.count);
}

void CWinCanvas::DrawCurvedCornerV(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    const auto line = shapes::curved_Corner_V(*a, *b);
    DrawBezier(line.data(), line.count);
}

void CWinCanvas::DrawRadialCurve(const POINT* a, const CanvasVector* da, const POINT* b,
                                 const CanvasVector* db) {
    if (!a || !da || !b || !db) return;
    const auto curve = shapes::radial_Curve(*a, *da, *b, *db);
    DrawBezier(curve.data(), curve.count);
}

void CWinCanvas::DrawRadialArc(const POINT* a, const CanvasVector* da, const POINT* b,
                               const CanvasVector* db) {
    if (!dc_ || !a || !da || !b || !db) return;
    const auto [a1, b1] = shapes::radial_Inner(*a, *da, *b, *db);
    MoveToEx(dc_, a->x, a->y, nullptr);
    ::LineTo(dc_, a1.x, a1.y);
    // The arc is centred on the origin and runs at the mean of the two radii: 100 and 200 give
    // 150.
    const LONG rm = (shapes::radius_Of(*a) + shapes::radius_Of(*b)) / 2;
    const double alpha = std::atan2(a1.y, a1.x), beta = std::atan2(b1.y, b1.x);
    // GDI draws arcs counterclockwise by default, which with y pointing down means falling angles.
    // Starting at the larger angle therefore covers just the span between the two. With equal
    // angles the arc is left out, because equal end points would give a full circle.
    if (alpha > beta)
        Arc(dc_, -rm, -rm, rm, rm, a1.x, a1.y, b1.x, b1.y);
    else if (beta > alpha)
        Arc(dc_, -rm, -rm, rm, rm, b1.x, b1.y, a1.x, a1.y);
    MoveToEx(dc_, b1.x, b1.y, nullptr);
    ::LineTo(dc_, b->x, b->y);
}

void CWinCanvas::draw_Framed(Shape shape, const CanvasRect* rect) {
    if (!dc_ || !rect) return;
    auto draw = [&](LONG s) {
        const int l = rect->x + s, t = rect->y + s, r = rect->x + rect->width + s,
                  b = rect->y + rect->height + s;
        switch (shape) {
            case Shape::rectangle:
                Rectangle(dc_, l, t, r, b);
                break;
            case Shape::round:
                RoundRect(dc_, l, t, r, b, GetRounding(), GetRounding());
                break;
            case Shape::ellipse:
                Ellipse(dc_, l, t, r, b);
                break;
        }
    };
    // The shadow is the same shape moved by s both ways, filled without a border: x 10 and width
    // 50 with offset 3 run from 13 to 63. The scope then restores the caller's pen and brush for
    // the shape itself.
    const int s = GetShadowOffset();
    if (s > 0) {
        CSelection pen(dc_, nullPen_);
        CSelection brush(dc_, shadowBrush_);
        draw(s);
    }
    draw(0);
}

void CWinCanvas::DrawRectangle(const CanvasRect* rect) {
    draw_Framed(Shape::rectangle, rect);
}

void CWinCanvas::DrawRoundRect(const CanvasRect* rect) {
    draw_Framed(Shape::round, rect);
}

void CWinCanvas::DrawEllipse(const CanvasRect* rect) {
    draw_Framed(Shape::ellipse, rect);
}

void CWinCanvas::draw_Path(bool wave, const CanvasRect* rect) {
    if (!dc_ || !rect) return;
    // A third of the rounding, rounded down, shapes the outline: 12 gives 4.
    const LONG k = GetRounding() / 3;
    auto build = [&](LONG offset) {
        const auto outline =
            wave ? shapes::wave(*rect, offset, offset, k) : shapes::concave(*rect, offset, offset, k);
        BeginPath(dc_);
        // The first point only sets the start; the Bézier call then needs the rest in groups of
        // three.
        MoveToEx(dc_, outline.points[0].x, outline.points[0].y, nullptr);
        if (polylineCurves_)
            PolylineTo(dc_, outline.data() + 1, static_cast<DWORD>(outline.count - 1));
        else
            PolyBezierTo(dc_, outline.data() + 1, static_cast<DWORD>(outline.count - 1));
        CloseFigure(dc_);
        EndPath(dc_);
    };
    const int s = GetShadowOffset();
    if (s > 0) {
        build(s);
        CSelection pen(dc_, nullPen_);
        CSelection brush(dc_, shadowBrush_);
        FillPath(dc_);
    }
    // FillPath used up the shadow's path, so the outline is built again without the offset, and is
    // now drawn with the restored pen and brush.
    build(0);
    StrokeAndFillPath(dc_);
}

void CWinCanvas::DrawWave(const CanvasRect* rect) {
    draw_Path(true, rect);
}

void CWinCanvas::DrawConcave(const CanvasRect* rect) {
    draw_Path(false, rect);
}

bool CWinCanvas::SetTextColor(COLORREF color) {
    CCanvas::SetTextColor(color);
    if (dc_) ::SetTextColor(dc_, color);
    return true;
}

void CWinCanvas::DrawHighlight(const CanvasRect* rect) {
    // An empty size can't have a bitmap; DrawRectangle does its own checks for a null context or
    // rectangle.
    if (!dc_ || !rect || rect->width < 1 || rect->height < 1) {
        DrawRectangle(rect);
        return;
    }
    HDC memory = CreateCompatibleDC(dc_);
    HBITMAP bitmap = CreateCompatibleBitmap(dc_, rect->width, rect->height);
    if (!memory || !bitmap) {
        if (bitmap) DeleteObject(bitmap);
        if (memory) DeleteDC(memory);
        DrawRectangle(rect);
        return;
    }
    // This brush belongs to the system and must not be deleted.
    HBRUSH highlight = GetSysColorBrush(COLOR_HIGHLIGHT);
    {
        // The bitmap leaves the memory context when this scope ends, before both are deleted.
        CSelection selected(memory, bitmap);
        const RECT all{0, 0, rect->width, rect->height};
        ::FillRect(memory, &all, highlight);
        // One opacity for the whole area, 64 of 255 or about a quarter; the last 0 says that the
        // pixels carry no alpha of their own. The frame below is drawn at full strength.
        const BLENDFUNCTION blend{AC_SRC_OVER, 0, 64, 0};
        AlphaBlend(dc_, rect->x, rect->y, rect->width, rect->height, memory, 0, 0, rect->width, rect->height,
                   blend);
    }
    const RECT frame = to_Rect(*rect);
    FrameRect(dc_, &frame, highlight);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

bool CWinCanvas::UseColor(bool color) {
    // True only when asked with false, outside draft mode and on a device whose raster abilities
    // Attach found. CTiledImage uses that answer to choose between DrawBits and drawing on the
    // context itself.
    return !color && !IsDraft() && color_;
}

int CWinCanvas::NewFont(const char16_t* face, int height, int style, COLORREF color, int orientation) {
    auto font = std::make_unique<CWinFont>();
    font->Create(face, height, style, color, orientation);
    // Releasing the pointer hands the font over to the table, so nothing here may delete it.
    return AddFont(font.release());
}

int CWinCanvas::NewPen(int width, COLORREF color, int style) {
    auto pen = std::make_unique<CWinPen>();
    // A failed pen never reaches the table, and the caller gets -1 instead of an index.
    if (!pen->Create(width, color, style)) {
        log_Error("Failed to create the pen.");
        return -1;
    }
    return AddPen(pen.release());
}

int CWinCanvas::NewBrush(COLORREF color) {
    auto brush = std::make_unique<CWinBrush>();
    brush->Create(color);
    return AddBrush(brush.release());
}

bool CWinCanvas::Reset() {
    if (dc_ && saved_ > 0) {
        // Restoring uses up the saved state, so a new one is saved at once for Detach or the next
        // Reset. The transparent background was set after the first save and has to be set again.
        RestoreDC(dc_, saved_);
        saved_ = SaveDC(dc_);
        SetBkMode(dc_, TRANSPARENT);
    }
    return CCanvas::Reset();
}

}  // namespace TavGraph
