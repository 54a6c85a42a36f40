// A drawing device with the state and operations of a GDI device context, drawn with GDI+.
#pragma once

#include <memory>
#include <vector>

#include "TavCommon/IGdiDevice.h"
#include "TavCommon/RenderSettings.h"

// Keeps the state of a device context in members and holders, and offers drawing calls shaped like
// metafile records on top of one GDI+ graphics object. The mode setters defined here only store a
// value, which is read when it is needed, so nothing already drawn changes. Public calls take
// Windows structures, while the private helpers work on GpPoint, GpPath and CGpRegion. Through
// IRasterSite, other code reaches the same graphics, brush, colours and raster mode. The graphics
// may be absent, and the inline accessors allow for that.
class TAV_EXPORT CGdiPlusDevice : public IGdiDevice, public IRasterSite {
public:
    CGdiPlusDevice();
    // Needs a body where SavedState is complete, because m_saved deletes such objects through
    // unique_ptr and the type is only declared in this header. The same goes for the constructor,
    // which destroys the members already built if it throws.
    ~CGdiPlusDevice() override;
    // A copy would put two devices over the same raw HDC, each with its own idea of the current
    // state, and the saved states have a single owner.
    CGdiPlusDevice(const CGdiPlusDevice&) = delete;
    CGdiPlusDevice& operator=(const CGdiPlusDevice&) = delete;

    // Drops the creation reference on the process-wide private font collection (once; later calls do
    // nothing).
    static void ReleaseSharedFonts();
    // The process-wide private font collection (null before the first device).
    static GpFontCollection* get_SharedFonts();

    // Hands out the live settings, so a change made through the reference takes effect without the
    // device being told.
    RenderSettings& get_Settings() { return m_settings; }
    // With no graphics the answer is GenericError, so a device that has not started cannot be
    // mistaken for one whose last call succeeded.
    GpStatus get_LastStatus() const { return m_graphics ? m_graphics->status : GenericError; }

    // IGdiDevice
    BOOL Begin(HDC target, HDC reference) override;
    // Leaves the graphics and the selected objects in place, so get_LastStatus still gives the
    // outcome of the drawing after End.
    void End() override {}
    void Polyline(const POINTL* pts, DWORD count) override;
    // The calls ending in 16 take POINTS, with signed 16-bit coordinates, and their counterparts
    // take 32-bit POINTL. The private shape helpers accept GpPoint vectors, a form to which both
    // can be widened.
    void Polyline16(const POINTS* pts, DWORD count) override;
    void PolylineTo(const POINTL* pts, DWORD count) override;
    void PolylineTo16(const POINTS* pts, DWORD count) override;
    void PolyBezier(const POINTL* pts, DWORD count) override;
    void PolyBezierTo(const POINTL* pts, DWORD count) override;
    void PolyBezier16(const POINTS* pts, DWORD count) override;
    void PolyBezierTo16(const POINTS* pts, DWORD count) override;
    void Polygon(const POINTL* pts, DWORD count) override;
    void Polygon16(const POINTS* pts, DWORD count) override;
    void PolyPolygon(const POINTL* pts, DWORD total, const DWORD* counts, DWORD polys) override;
    void PolyPolygon16(const POINTS* pts, DWORD total, const DWORD* counts, DWORD polys) override;
    void PolyPolyline(const POINTL* pts, DWORD total, const DWORD* counts, DWORD polys) override;
    void PolyPolyline16(const POINTS* pts, DWORD total, const DWORD* counts, DWORD polys) override;
    // The types array runs parallel to pts, with one byte for each point, so it must hold at least
    // count entries.
    void PolyDraw(const POINTL* pts, DWORD count, const BYTE* types) override;
    void PolyDraw16(const POINTS* pts, DWORD count, const BYTE* types) override;
    void Rectangle(const RECTL* box) override;
    void RoundRect(const RECTL* box, LONG width, LONG height) override;
    void Ellipse(const RECTL* box) override;
    void AngleArc(const POINTL* center, DWORD radius, float start, float sweep) override;
    void Arc(const RECTL* box, const POINTL* start, const POINTL* end) override;
    void Chord(const RECTL* box, const POINTL* start, const POINTL* end) override;
    void Pie(const RECTL* box, const POINTL* start, const POINTL* end) override;
    void ArcTo(const RECTL* box, const POINTL* start, const POINTL* end) override;
    void ExtTextOut(LONG x, LONG y, UINT options, const RECTL* rect, const WCHAR* text, UINT count,
                    const INT* advances, float xScale, float yScale) override;
    void StretchDIBits(const RECTL* dest, const RECTL* src, const void* bits, const BITMAPINFO* info,
                       UINT usage, DWORD rop, const XFORM* xform) override;
    // As in GDI, dest is three corners of a parallelogram: upper left A, upper right B and lower
    // left C. The fourth is B + C - A, so (0,0), (10,0) and (0,5) imply (10,5).
    void PlgBlt(const POINTL* dest, const RECTL* src, const void* bits, const BITMAPINFO* info, UINT usage,
                const XFORM* xform, COLORREF bk, LONG xMask, LONG yMask, const void* maskBits,
                const BITMAPINFO* maskInfo, UINT maskUsage) override;
    // As in GDI, rop4 packs two raster operations: the top byte applies where the mask is 0 and
    // the rest where it is 1. SRCCOPY with 0x00AA0029 as the background operation packs to
    // 0xAACC0020.
    void MaskBlt(const RECTL* dest, const RECTL* src, const void* bits, const BITMAPINFO* info, UINT usage,
                 DWORD rop4, const XFORM* xform, COLORREF bk, LONG xMask, LONG yMask, const void* maskBits,
                 const BITMAPINFO* maskInfo, UINT maskUsage) override;
    void TransparentBlt(const RECTL* dest, const RECTL* src, const void* bits, const BITMAPINFO* info,
                        UINT usage, COLORREF transparent, const XFORM* xform, COLORREF bk) override;
    void AlphaBlend(const RECTL* dest, const RECTL* src, const void* bits, const BITMAPINFO* info, UINT usage,
                    BLENDFUNCTION blend, const XFORM* xform, COLORREF bk) override;
    void SetPixel(LONG x, LONG y, COLORREF color) override;
    void PatBlt(const RECTL* dest, DWORD rop) override;
    // The mesh is untyped because mode decides whether its entries are GRADIENT_RECT or
    // GRADIENT_TRIANGLE. Those entries index into vertices, and meshCount counts entries, not
    // bytes.
    void GradientFill(const TRIVERTEX* vertices, ULONG count, const void* mesh, ULONG meshCount,
                      ULONG mode) override;
    void ExtFloodFill(const POINTL* start, COLORREF color, UINT mode) override;
    void DrawPathPoints(const GpPoint* pts, const BYTE* types, INT count, DWORD flags) override;
    void ClipPathPoints(const GpPoint* pts, const BYTE* types, INT count, int mode) override;
    void BeginPath() override;
    void CloseFigure() override;
    void EndPath() override;
    void FinishPath(DWORD flags, int mode) override;
    void FlattenPath() override;
    void WidenPath() override;
    void AbortPath() override;
    void SelectPen(HPEN pen) override;
    void SelectExtPen(HPEN pen) override;
    void SelectBrush(HBRUSH brush) override;
    void SelectFont(HFONT font) override;
    void SelectPalette(HPALETTE) override {}
    void IntersectClipRect(const RECTL* rect) override;
    void ExcludeClipRect(const RECTL* rect) override;
    void OffsetClipRgn(const POINTL* offset) override;
    void ExtSelectClipRgn(const RGNDATA* data, DWORD size, int mode) override;
    void SetMetaRgn() override {}
    void FillRgn(HBRUSH brush, const RGNDATA* data, DWORD size) override;
    void FrameRgn(HBRUSH brush, LONG width, LONG height, const RGNDATA* data, DWORD size) override;
    void InvertRgn(const RGNDATA* data, DWORD size) override;
    void PaintRgn(const RGNDATA* data, DWORD size) override;
    void SaveDC() override;
    void RestoreDC(int relative) override;
    void MoveTo(const POINTL* point) override;
    void SetMapMode(int mode) override;
    void SetBkMode(int mode) override;
    // Stored without a check; fill_Mode interprets the value when a GDI+ fill mode is needed.
    void SetPolyFillMode(int mode) override { m_fillMode = mode; }
    void SetStretchBltMode(int mode) override { m_stretchMode = mode; }
    void SetTextAlign(UINT align) override { m_textAlign = align; }
    void SetROP2(int rop) override { m_rop2 = rop; }
    void SetBkColor(COLORREF color) override;
    void SetTextColor(COLORREF color) override;
    void SetColorAdjustment(const COLORADJUSTMENT*) override {}
    void SetArcDirection(int direction) override { m_arcDirection = direction; }
    void SetMiterLimit(float limit) override { m_miterLimit = limit; }
    void SetBrushOrg(const POINTL* origin) override;
    void SetTransform(const XFORM* xform) override;
    void SetWorldTransform(const XFORM* xform) override;
    void ModifyWorldTransform(const XFORM* xform, DWORD mode) override;
    void SetWindowOrg(LONG x, LONG y) override;
    void SetViewportOrg(LONG x, LONG y) override;
    void SetWindowExt(LONG cx, LONG cy) override;
    void SetViewportExt(LONG cx, LONG cy) override;
    void ScaleWindowExt(LONG xNum, LONG xDenom, LONG yNum, LONG yDenom) override;
    void ScaleViewportExt(LONG xNum, LONG xDenom, LONG yNum, LONG yDenom) override;
    BOOL AttachDC(HDC hdc) override;

    // IRasterSite
    CGpGraphics* get_Graphics() override { return m_graphics.get(); }
    HDC GetDC() override;
    void ReleaseDC(HDC hdc) override;
    bool is_Monochrome() const override { return m_monochrome; }
    int get_ROP2() const override { return m_rop2; }
    COLORREF get_TextColor() const override { return m_textColor; }
    COLORREF get_BkColor() const override { return m_bkColor; }
    int get_BkMode() const override { return m_bkMode; }
    // Points into the holder, so the caller must not free it. A non-null result can still wrap a
    // null GDI+ object, which is the case has_Brush rules out.
    CGpBrush* get_Brush() override { return m_brush ? &m_brush->brush : nullptr; }
    COLORREF MapColor(COLORREF color) const override;
    void DrawImage(CGpImage& image, const RECT& dest) override;

    // Read-only views for callers and tests.
    int get_MapMode() const { return m_mapMode; }
    SIZE get_WindowExt() const { return m_windowExt; }
    SIZE get_ViewportExt() const { return m_viewportExt; }
    POINT get_WindowOrg() const { return m_windowOrg; }
    POINT get_Position() const { return m_position; }
    RECT get_ClipBox() const { return m_clipBox; }
    // Depth of this object's own stack of saved states, zero when nothing is saved.
    size_t get_SavedCount() const { return m_saved.size(); }
    bool has_Pen() const { return m_pen && m_pen->obj; }
    bool has_Brush() const { return m_brush && m_brush->brush.obj; }
    bool has_Font() const { return m_font && m_font->obj; }
    // Like get_Brush, this may return a wrapper whose obj is null; test has_Pen before relying on
    // the GDI+ pen.
    CGpPen* get_Pen() { return m_pen ? m_pen.get() : nullptr; }
    CGpFont* get_Font() { return m_font ? m_font.get() : nullptr; }

    // Context of the brush maker.
    struct BrushContext {
        // The first five fields are input. MakeBrush is static and sees no device, so whatever a
        // brush depends on besides the LOGBRUSH has to travel in here, and ctx is not const
        // because monoPattern is written back.
        bool monochrome;
        int rop2;
        COLORREF textColor, bkColor;
        int bkMode;
        bool monoPattern;  // out: the brush came from a monochrome pattern
    };
    // Makes a GDI+ brush from a logical brush; null when none can be made.
    static std::unique_ptr<CGpBrush> MakeBrush(const LOGBRUSH& lb, BrushContext& ctx);

private:
    struct SavedState;

    void UpdateMapping();
    void ReadState(HDC hdc);
    void MappingTranslation(float& tx, float& ty) const;
    BrushContext make_Context() const;
    // Anything other than ALTERNATE counts as winding, including a value that is no GDI mode: 1
    // gives FillModeAlternate, while 2 and 0 both give FillModeWinding.
    GpFillMode fill_Mode() const { return m_fillMode == ALTERNATE ? FillModeAlternate : FillModeWinding; }
    // Null either without a wrapper or with an empty one. The flat GDI+ functions answer a null
    // graphics with InvalidParameter instead of drawing.
    GpGraphics* graphics() const { return m_graphics ? m_graphics->obj : nullptr; }
    // Routes a GDI+ result through the graphics object, whose status get_LastStatus reports.
    // Without one the result is passed back unchanged and is recorded nowhere.
    GpStatus check(GpStatus s) { return m_graphics ? m_graphics->check(s) : s; }
    // Folds two cases, no holder and a holder without a GDI+ path, into one null, so callers need
    // a single test. After drop_Path it returns null.
    GpPath* open_Path() const { return m_path && m_path->obj ? m_path->obj : nullptr; }
    void drop_Path() { m_path.reset(); }
    void set_Position(const GpPoint& p);
    // Shapes.
    void poly_Lines(std::vector<GpPoint> pts, bool to, bool bezier);
    void polygon(const std::vector<GpPoint>& pts);
    // The vector carries its own length; counts must hold polys entries, one for each figure.
    void poly_Poly(const std::vector<GpPoint>& pts, const DWORD* counts, DWORD polys, bool polygon);
    void poly_Draw(const std::vector<GpPoint>& pts, const BYTE* types);
    void fill_Draw(GpPath* path);  // fill with the brush and draw with the pen
    // The box and two points come in, and r, start and sweep go out. Being const, it leaves the
    // current position and the arc direction as they were.
    bool arc_Angles(const RECTL* box, const POINTL* s, const POINTL* e, GpRect& r, float& start,
                    float& sweep) const;
    // Text.
    void text_ToPath(LONG x, LONG y, const WCHAR* text, UINT count, const INT* advances, float xScale,
                     float yScale);
    // Bitmaps.
    void source_Raster(const RECT& d, const RECT& s, const void* bits, const BITMAPINFO* info, UINT usage,
                       DWORD rop);
    void pattern_Raster(const RECT& d, DWORD rop);
    void fill_Solid(const RECT& d, COLORREF color);
    bool masked_Image(const RECTL* src, const void* bits, const BITMAPINFO* info, UINT usage, LONG xMask,
                      LONG yMask, const void* maskBits, const BITMAPINFO* maskInfo, UINT maskUsage,
                      CGpImage& out);
    RECT source_Rect(const RECTL* src, const XFORM* xform) const;
    // Regions.
    bool region_From(const RGNDATA* data, DWORD size, CGpRegion& out);
    void raster_Region(const RGNDATA* data, DWORD size, DWORD rop);

    bool m_failed = false;
    HDC m_hdc = nullptr;
    bool m_monochrome = false;
    // Members are destroyed in reverse order, so the path, font, brush and pen holders go before
    // m_graphics, and m_graphics goes before m_base and these saved states. Moving a declaration
    // changes that order.
    std::vector<std::unique_ptr<SavedState>> m_saved;
    CGpMatrix m_base;
    std::unique_ptr<CGpGraphics> m_graphics;
    PenHolder m_pen;
    BrushHolder m_brush;
    FontHolder m_font;
    PathHolder m_path;
    POINT m_position{0, 0};
    int m_mapMode = MM_TEXT, m_bkMode = OPAQUE, m_fillMode = ALTERNATE, m_stretchMode = 3;
    // TA_LEFT and TA_NOUPDATECP are both zero, so this start value also stands for left-aligned
    // text that does not move the current position.
    UINT m_textAlign = TA_BASELINE;
    int m_rop2 = R2_COPYPEN;
    COLORREF m_bkColor = 0xFFFFFF, m_textColor = 0;
    int m_arcDirection = AD_COUNTERCLOCKWISE;
    float m_miterLimit = 10.0f;
    // Extents act as the two sides of a ratio. Starting at 1 by 1 gives a scale of one and keeps a
    // division by the window extent away from zero.
    SIZE m_windowExt{1, 1}, m_viewportExt{1, 1};
    POINT m_windowOrg{0, 0}, m_viewportOrg{0, 0};
    RECT m_clipBox{0, 0, 0, 0};
    CGpImageAttributes m_imageAttributes;
    RenderSettings m_settings;
};

// A coordinate computed in floating point, held to the 32-bit range (NaN becomes 0).
inline LONG to_Long(double v) {
    // NaN is the one value that differs from itself, and it would pass both comparisons below
    // unclamped.
    if (!(v == v)) return 0;
    // The clamp comes before the cast because converting an out-of-range double to LONG is
    // undefined. In range, the cast drops the fraction: 2.9 becomes 2 and -2.9 becomes -2.
    return static_cast<LONG>(v < -2147483648.0 ? -2147483648.0 : (v > 2147483647.0 ? 2147483647.0 : v));
}

// The sum and difference of two record coordinates, without overflow.
inline LONG add_Long(LONG a, LONG b) {
    // A double holds the sum of two 32-bit values exactly, so only the final range matters:
    // 2147483647 + 1 is held at 2147483647 instead of wrapping to a negative number.
    return to_Long(static_cast<double>(a) + b);
}
// Saturates at the low end in the same way: -2147483648 - 1 stays -2147483648.
inline LONG sub_Long(LONG a, LONG b) {
    return to_Long(static_cast<double>(a) - b);
}

// Colour helpers shared by the device's parts.
inline ARGB to_Argb(COLORREF c, BYTE alpha = 0xFF) {
    // COLORREF keeps red in the low byte and ARGB keeps blue there, so the two swap places:
    // 0x00332211 becomes 0xFF112233. Alpha is widened before the shift because a BYTE promotes to
    // int, where 0xFF << 24 would not fit. The top byte of the COLORREF is ignored.
    return (static_cast<ARGB>(alpha) << 24) | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}
