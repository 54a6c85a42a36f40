// A drawing device with the state and operations of a GDI device context, drawn with GDI+.
#pragma once

#include <memory>
#include <vector>

#include "TavCommon/metafile/IGdiDevice.h"
#include "TavCommon/pictures/RenderSettings.h"
#include "platform/gdi/coords.h"

// Draws metafile records with GDI+ while keeping the state of a GDI device context in its own
// fields. Begin has to come first: it attaches a graphics to the target and copies the target's
// modes, colours, objects and mapping, which the setters then change. A logical point passes
// through world_ and then mapping_, which apply_Transform multiplies for the graphics. The
// IRasterSite side lends the same graphics, brush and colours to raster code. GDI+ results pass
// through check, and get_LastStatus reads the graphics' status.
class TAV_EXPORT CGdiPlusDevice : public IGdiDevice, public IRasterSite {
public:
    CGdiPlusDevice();
    ~CGdiPlusDevice() override;
    // A copy would drop the same font reference a second time in its destructor, so copying is
    // ruled out.
    CGdiPlusDevice(const CGdiPlusDevice&) = delete;
    CGdiPlusDevice& operator=(const CGdiPlusDevice&) = delete;

    // Drops the creation reference on the process-wide private font collection (once; later calls do
    // nothing).
    static void ReleaseSharedFonts();
    // The process-wide private font collection (null before the first device).
    static GpFontCollection* get_SharedFonts();

    // Quality, page scale and erasing are applied in ReadState, so they must be set before Begin.
    // The colour settings are also read by MapColor at each call and affect colours set later.
    RenderSettings& get_Settings() { return settings_; }
    // GenericError stands for a device that has not been attached yet.
    GpStatus get_LastStatus() const { return graphics_ ? graphics_->status : GenericError; }

    // IGdiDevice
    BOOL Begin(HDC target, HDC reference) override;
    // The graphics stays attached after the end; the next AttachDC or the destructor releases it.
    void End() override {}
    void Polyline(const POINTL* pts, DWORD count) override;
    // POINTS holds 16-bit coordinates, so these variants cover -32768 to 32767 and otherwise match
    // their 32-bit counterparts.
    void Polyline16(const POINTS* pts, DWORD count) override;
    void PolylineTo(const POINTL* pts, DWORD count) override;
    void PolylineTo16(const POINTS* pts, DWORD count) override;
    void PolyBezier(const POINTL* pts, DWORD count) override;
    void PolyBezierTo(const POINTL* pts, DWORD count) override;
    void PolyBezier16(const POINTS* pts, DWORD count) override;
    void PolyBezierTo16(const POINTS* pts, DWORD count) override;
    void Polygon(const POINTL* pts, DWORD count) override;
    void Polygon16(const POINTS* pts, DWORD count) override;
    // The points of all the polygons lie one after another in pts, and counts has one entry per
    // polygon: two polygons with counts 3 and 4 go with a total of 7.
    void PolyPolygon(const POINTL* pts, DWORD total, const DWORD* counts, DWORD polys) override;
    void PolyPolygon16(const POINTS* pts, DWORD total, const DWORD* counts, DWORD polys) override;
    void PolyPolyline(const POINTL* pts, DWORD total, const DWORD* counts, DWORD polys) override;
    void PolyPolyline16(const POINTS* pts, DWORD total, const DWORD* counts, DWORD polys) override;
    // There is one type byte for each point. In the GDI convention Bezier points come in threes,
    // two control points and an end point, and a flag on the last point closes the figure.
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
    void PlgBlt(const POINTL* dest, const RECTL* src, const void* bits, const BITMAPINFO* info, UINT usage,
                const XFORM* xform, COLORREF bk, LONG xMask, LONG yMask, const void* maskBits,
                const BITMAPINFO* maskInfo, UINT maskUsage) override;
    // A rop4 packs two raster operations: the low three bytes apply where the mask bit is 1 and
    // the high byte where it is 0.
    void MaskBlt(const RECTL* dest, const RECTL* src, const void* bits, const BITMAPINFO* info, UINT usage,
                 DWORD rop4, const XFORM* xform, COLORREF bk, LONG xMask, LONG yMask, const void* maskBits,
                 const BITMAPINFO* maskInfo, UINT maskUsage) override;
    void TransparentBlt(const RECTL* dest, const RECTL* src, const void* bits, const BITMAPINFO* info,
                        UINT usage, COLORREF transparent, const XFORM* xform, COLORREF bk) override;
    void AlphaBlend(const RECTL* dest, const RECTL* src, const void* bits, const BITMAPINFO* info, UINT usage,
                    BLENDFUNCTION blend, const XFORM* xform, COLORREF bk) override;
    void SetPixel(LONG x, LONG y, COLORREF color) override;
    void PatBlt(const RECTL* dest, DWORD rop) override;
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
    // GDI+ draws with full ARGB colours, so selecting a palette has no effect here.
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
    // Restoring also discards the levels saved after the chosen one, so they cannot be restored
    // later.
    void RestoreDC(int relative) override;
    void MoveTo(const POINTL* point) override;
    void SetMapMode(int mode) override;
    void SetBkMode(int mode) override;
    // This setter and the similar one-line ones only store the value. GDI+ is not told, so the
    // mode counts from the next drawing call that reads the field.
    void SetPolyFillMode(int mode) override { fillMode_ = mode; }
    void SetStretchBltMode(int mode) override { stretchMode_ = mode; }
    void SetTextAlign(UINT align) override { textAlign_ = align; }
    void SetROP2(int rop) override { rop2_ = rop; }
    void SetBkColor(COLORREF color) override;
    void SetTextColor(COLORREF color) override;
    void SetColorAdjustment(const COLORADJUSTMENT*) override {}
    void SetArcDirection(int direction) override { arcDirection_ = direction; }
    void SetMiterLimit(float limit) override { miterLimit_ = limit; }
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
    // Neither the transform nor the quality settings are carried over to the new graphics. The
    // tokens in saved_ belong to the old one, so no levels saved on it should still be waiting to
    // be restored.
    BOOL AttachDC(HDC hdc) override;
    void SetReferenceDevice(const SIZEL& pixels, const SIZEL& millimetres) override;

    // IRasterSite
    CGpGraphics* get_Graphics() override { return graphics_.get(); }
    HDC GetDC() override;
    void ReleaseDC(HDC hdc) override;
    bool is_Monochrome() const override { return monochrome_; }
    int get_ROP2() const override { return rop2_; }
    COLORREF get_TextColor() const override { return textColor_; }
    COLORREF get_BkColor() const override { return bkColor_; }
    int get_BkMode() const override { return bkMode_; }
    // Points into the current holder, so it should be fetched anew after a brush selection or a
    // change of background mode or colours, each of which can replace the holder.
    CGpBrush* get_Brush() override { return brush_ ? &brush_->brush : nullptr; }
    // Inversion complements a colour, so mapping a value that has already been mapped would undo
    // it; the colour getters above return mapped values.
    COLORREF MapColor(COLORREF color) const override;
    void DrawImage(CGpImage& image, const RECT& dest) override;

    // Read-only views for callers and tests.
    int get_MapMode() const { return mapMode_; }
    SIZE get_WindowExt() const { return windowExt_; }
    SIZE get_ViewportExt() const { return viewportExt_; }
    POINT get_WindowOrg() const { return windowOrg_; }
    POINT get_Position() const { return position_; }
    RECT get_ClipBox() const { return clipBox_; }
    size_t get_SavedCount() const { return saved_.size(); }
    // Two tests are needed because a holder can exist without a GDI+ object in it, for instance
    // when its creation failed.
    bool has_Pen() const { return pen_ && pen_->obj; }
    bool has_Brush() const { return brush_ && brush_->brush.obj; }
    bool has_Font() const { return font_ && font_->obj; }
    CGpPen* get_Pen() { return pen_ ? pen_.get() : nullptr; }
    CGpFont* get_Font() { return font_ ? font_.get() : nullptr; }

    // Context of the brush maker.
    struct BrushContext {
        // make_Context fills this struct by position, so a change in the order of the fields has
        // to be made there too.
        bool monochrome;
        int rop2;
        COLORREF textColor, bkColor;
        int bkMode;
        bool monoPattern;  // out: the brush came from a monochrome pattern
    };
    // Makes a GDI+ brush from a logical brush; null when none can be made.
    static std::unique_ptr<CGpBrush> MakeBrush(const LOGBRUSH& lb, BrushContext& ctx);

private:
    // The definition is in the source file. A vector of unique_ptr to it works here because the
    // constructor and destructor are defined there as well, where the type is complete.
    struct SavedState;

    // Sizes of the reference device for the mapping modes: the metafile's when known, else the context's.
    struct DeviceSize {
        // Sizes are in millimetres and resolutions in pixels. reference_Size fills them by
        // position, so the order has to stay in step with it.
        int horzSize, vertSize, horzRes, vertRes, aspectX, aspectY;
    };
    DeviceSize reference_Size() const;
    // The viewport height of the isotropic mode for a viewport width, with the sign of `sign`.
    LONG isotropic_Height(LONG cx, LONG sign, int aspectX, int aspectY) const;
    // Rebuilds the mapping from the extents and origins, then sets the graphics' transform.
    void UpdateMapping();
    // The graphics' transform: the world transform first, then the mapping, as GDI maps a logical point.
    void apply_Transform();
    void ReadState(HDC hdc);
    void MappingTranslation(float& tx, float& ty) const;
    BrushContext make_Context() const;
    // Any value other than ALTERNATE counts as winding.
    GpFillMode fill_Mode() const { return fillMode_ == ALTERNATE ? FillModeAlternate : FillModeWinding; }
    // Null before the first attach and also when GDI+ could not make a graphics, so callers test
    // it before drawing.
    GpGraphics* graphics() const { return graphics_ ? graphics_->obj : nullptr; }
    // Hands the result to the graphics and passes it back, so a call can be recorded and tested in
    // one expression. Without a graphics the value is only returned.
    GpStatus check(GpStatus s) { return graphics_ ? graphics_->check(s) : s; }
    // Tests only that a path exists and not whether it has ended; a caller to whom this matters
    // has to look at the ended flag itself, as MoveTo does.
    GpPath* open_Path() const { return path_ && path_->obj ? path_->obj : nullptr; }
    void drop_Path() { path_.reset(); }
    void set_Position(const GpPoint& p);
    // Shapes.
    void poly_Lines(std::vector<GpPoint> pts, bool to, bool bezier);
    void polygon(const std::vector<GpPoint>& pts);
    void poly_Poly(const std::vector<GpPoint>& pts, const DWORD* counts, DWORD polys, bool polygon);
    void poly_Draw(const std::vector<GpPoint>& pts, const BYTE* types);
    void fill_Draw(GpPath* path);  // fill with the brush and draw with the pen
    // GDI describes an arc by two points that need not lie on it: the rays from the centre of the
    // box through them cut the ellipse. GDI+ wants a rectangle, a start angle and a sweep in
    // degrees, and these come back through the last three parameters.
    bool arc_Angles(const RECTL* box, const POINTL* s, const POINTL* e, GpRect& r, float& start,
                    float& sweep) const;
    // Text.
    void draw_Glyphs(const WCHAR* text, UINT count, std::vector<PointF> pos, INT flags, GpBrush* ink, LONG x);
    void text_ToPath(LONG x, LONG y, const WCHAR* text, UINT count, const INT* advances, float xScale,
                     float yScale);
    // Bitmaps.
    RECT device_Corners(const RECT& logical);  // the corners in device pixels, as the graphics maps them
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

    bool failed_ = false;
    // The reference context and not the target: it supplies the device sizes and receives the
    // current position. The device does not own it and does not release it.
    HDC hdc_ = nullptr;
    bool monochrome_ = false;
    // Kept in the order of saving, oldest first, because RestoreDC turns its argument into an
    // index.
    std::vector<std::unique_ptr<SavedState>> saved_;
    // Combines the world transforms of reference and target. UpdateMapping works it into mapping_,
    // so a new base has no effect until the mapping is rebuilt.
    CGpMatrix base_;
    std::unique_ptr<CGpGraphics> graphics_;
    PenHolder pen_;
    // Shared with the saved levels, so replace the holder when the brush changes; altering it in
    // place would change those levels too.
    BrushHolder brush_;
    FontHolder font_;
    PathHolder path_;
    POINT position_{0, 0};
    // The values from here to the origins hold only until Begin, when ReadState overwrites them
    // with the target's.
    int mapMode_ = MM_TEXT, bkMode_ = OPAQUE, fillMode_ = ALTERNATE, stretchMode_ = 3;
    UINT textAlign_ = TA_BASELINE;
    int rop2_ = R2_COPYPEN;
    COLORREF bkColor_ = 0xFFFFFF, textColor_ = 0;
    int arcDirection_ = AD_COUNTERCLOCKWISE;
    float miterLimit_ = 10.0f;
    // One to one gives a scale of 1 and no division by zero in the mapping.
    SIZE windowExt_{1, 1}, viewportExt_{1, 1};
    POINT windowOrg_{0, 0}, viewportOrg_{0, 0};
    // Kept apart so that a change of origin or extent keeps the metafile's world transform.
    XFORM world_{1, 0, 0, 1, 0, 0};
    // Holds more than extents and origins: the base matrix is already multiplied in. It survives a
    // zero extent, so it must not be treated as a value that can be worked out again at will.
    XFORM mapping_{1, 0, 0, 1, 0, 0};
    // In logical units of the target as they were at Begin, with left not above right and top not
    // above bottom.
    RECT clipBox_{0, 0, 0, 0};
    // Zero means that the metafile's sizes are not known, and reference_Size then falls back on
    // the context's own.
    SIZEL refPixels_{0, 0}, refMillimetres_{0, 0};
    // Stays empty unless ReadState sets up a replacement for white; GDI+ takes a null pointer as
    // no attributes, so DrawImage passes it on without a test.
    CGpImageAttributes imageAttributes_;
    RenderSettings settings_;
};

// Record coordinates are computed without overflow by the drawing layer's helpers.
using gdi::add_Long;
using gdi::sub_Long;
inline LONG to_Long(double v) {
    // Converting a double beyond the range of LONG is undefined in C++, so the value is limited
    // first.
    return gdi::clamp_Long(v);
}

// Colour helpers shared by the device's parts.
inline ARGB to_Argb(COLORREF c, BYTE alpha = 0xFF) {
    // COLORREF keeps red in the lowest byte and ARGB keeps blue there, so the two are swapped:
    // 0x00112233 becomes 0xFF332211. The cast comes before the shift because 0xFF shifted by 24
    // does not fit a signed int.
    return (static_cast<ARGB>(alpha) << 24) | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}
