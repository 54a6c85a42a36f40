// The GDI-like drawing device that the metafile player drives, and the face its raster helpers use.
#pragma once

#include "TavCommon/metafile/GdiPlusWrappers.h"
#include "platform/gdi/emf.h"

// A plain abstract class without reference counting; operations in this order.
class TAV_EXPORT IGdiDevice {
public:
    virtual BOOL Begin(HDC target, HDC reference) = 0;
    virtual void End() = 0;
    virtual void Polyline(const POINTL* pts, DWORD count) = 0;
    // POINTS holds 16-bit coordinates and POINTL 32-bit ones; the methods ending in 16 differ from
    // their namesakes in that alone.
    virtual void Polyline16(const POINTS* pts, DWORD count) = 0;
    virtual void PolylineTo(const POINTL* pts, DWORD count) = 0;
    virtual void PolylineTo16(const POINTS* pts, DWORD count) = 0;
    // A first point and three more per curve: two curves take 7 points. PolyBezierTo starts at the
    // current position and takes 6.
    virtual void PolyBezier(const POINTL* pts, DWORD count) = 0;
    virtual void PolyBezierTo(const POINTL* pts, DWORD count) = 0;
    virtual void PolyBezier16(const POINTS* pts, DWORD count) = 0;
    virtual void PolyBezierTo16(const POINTS* pts, DWORD count) = 0;
    virtual void Polygon(const POINTL* pts, DWORD count) = 0;
    virtual void Polygon16(const POINTS* pts, DWORD count) = 0;
    // counts has one entry per polygon, and the points of all polygons follow each other in pts:
    // counts of 3 and 4 go with polys 2 and total 7.
    virtual void PolyPolygon(const POINTL* pts, DWORD total, const DWORD* counts, DWORD polys) = 0;
    virtual void PolyPolygon16(const POINTS* pts, DWORD total, const DWORD* counts, DWORD polys) = 0;
    virtual void PolyPolyline(const POINTL* pts, DWORD total, const DWORD* counts, DWORD polys) = 0;
    virtual void PolyPolyline16(const POINTS* pts, DWORD total, const DWORD* counts, DWORD polys) = 0;
    // types runs parallel to pts, one byte per point, so count is the length of both arrays.
    virtual void PolyDraw(const POINTL* pts, DWORD count, const BYTE* types) = 0;
    virtual void PolyDraw16(const POINTS* pts, DWORD count, const BYTE* types) = 0;
    virtual void Rectangle(const RECTL* box) = 0;
    virtual void RoundRect(const RECTL* box, LONG width, LONG height) = 0;
    virtual void Ellipse(const RECTL* box) = 0;
    // As in GDI, both angles are in degrees and run counterclockwise from the x axis.
    virtual void AngleArc(const POINTL* center, DWORD radius, float start, float sweep) = 0;
    // The two points need not lie on the ellipse: as in GDI, the arc ends where the rays from the
    // centre through them cross it.
    virtual void Arc(const RECTL* box, const POINTL* start, const POINTL* end) = 0;
    virtual void Chord(const RECTL* box, const POINTL* start, const POINTL* end) = 0;
    virtual void Pie(const RECTL* box, const POINTL* start, const POINTL* end) = 0;
    virtual void ArcTo(const RECTL* box, const POINTL* start, const POINTL* end) = 0;
    // advances needs count entries, one per character. A count of 0 is valid and can still paint
    // the opaque rectangle.
    virtual void ExtTextOut(LONG x, LONG y, UINT options, const RECTL* rect, const WCHAR* text, UINT count,
                            const INT* advances, float xScale, float yScale) = 0;
    // usage tells whether the colour table in info holds RGB values or palette indexes.
    virtual void StretchDIBits(const RECTL* dest, const RECTL* src, const void* bits, const BITMAPINFO* info,
                               UINT usage, DWORD rop, const XFORM* xform) = 0;
    // dest holds three corners, upper left, upper right and lower left. The fourth follows from
    // them: (0, 0), (10, 0) and (2, 5) give (12, 5).
    virtual void PlgBlt(const POINTL* dest, const RECTL* src, const void* bits, const BITMAPINFO* info,
                        UINT usage, const XFORM* xform, COLORREF bk, LONG xMask, LONG yMask,
                        const void* maskBits, const BITMAPINFO* maskInfo, UINT maskUsage) = 0;
    // rop4 packs two raster operations, as GDI's MAKEROP4 does: the foreground one applies where
    // the mask bit is 1, the background one where it is 0.
    virtual void MaskBlt(const RECTL* dest, const RECTL* src, const void* bits, const BITMAPINFO* info,
                         UINT usage, DWORD rop4, const XFORM* xform, COLORREF bk, LONG xMask, LONG yMask,
                         const void* maskBits, const BITMAPINFO* maskInfo, UINT maskUsage) = 0;
    virtual void TransparentBlt(const RECTL* dest, const RECTL* src, const void* bits, const BITMAPINFO* info,
                                UINT usage, COLORREF transparent, const XFORM* xform, COLORREF bk) = 0;
    virtual void AlphaBlend(const RECTL* dest, const RECTL* src, const void* bits, const BITMAPINFO* info,
                            UINT usage, BLENDFUNCTION blend, const XFORM* xform, COLORREF bk) = 0;
    virtual void SetPixel(LONG x, LONG y, COLORREF color) = 0;
    virtual void PatBlt(const RECTL* dest, DWORD rop) = 0;
    // mesh is untyped because mode decides its elements: GRADIENT_RECT for the two rectangle
    // modes, GRADIENT_TRIANGLE for triangles. meshCount counts these elements, not the vertices.
    virtual void GradientFill(const TRIVERTEX* vertices, ULONG count, const void* mesh, ULONG meshCount,
                              ULONG mode) = 0;
    virtual void ExtFloodFill(const POINTL* start, COLORREF color, UINT mode) = 0;
    virtual void DrawPathPoints(const GpPoint* pts, const BYTE* types, INT count, DWORD flags) = 0;
    virtual void ClipPathPoints(const GpPoint* pts, const BYTE* types, INT count, int mode) = 0;
    // Until the bracket ends, drawing calls build the path instead of painting; text, for
    // instance, adds its outlines.
    virtual void BeginPath() = 0;
    virtual void CloseFigure() = 0;
    virtual void EndPath() = 0;
    virtual void FinishPath(DWORD flags, int mode) = 0;
    virtual void FlattenPath() = 0;
    virtual void WidenPath() = 0;
    virtual void AbortPath() = 0;
    virtual void SelectPen(HPEN pen) = 0;
    virtual void SelectExtPen(HPEN pen) = 0;
    virtual void SelectBrush(HBRUSH brush) = 0;
    virtual void SelectFont(HFONT font) = 0;
    virtual void SelectPalette(HPALETTE palette) = 0;
    virtual void IntersectClipRect(const RECTL* rect) = 0;
    virtual void ExcludeClipRect(const RECTL* rect) = 0;
    virtual void OffsetClipRgn(const POINTL* offset) = 0;
    virtual void ExtSelectClipRgn(const RGNDATA* data, DWORD size, int mode) = 0;
    // In GDI this intersects the clip region with the meta region and then resets the clip region,
    // so the result can no longer be widened by clip calls.
    virtual void SetMetaRgn() = 0;
    virtual void FillRgn(HBRUSH brush, const RGNDATA* data, DWORD size) = 0;
    virtual void FrameRgn(HBRUSH brush, LONG width, LONG height, const RGNDATA* data, DWORD size) = 0;
    virtual void InvertRgn(const RGNDATA* data, DWORD size) = 0;
    virtual void PaintRgn(const RGNDATA* data, DWORD size) = 0;
    virtual void SaveDC() = 0;
    // In GDI a negative number counts back from the latest save, so -1 undoes the last SaveDC.
    virtual void RestoreDC(int relative) = 0;
    // Text output also reads and moves this position when the alignment has TA_UPDATECP.
    virtual void MoveTo(const POINTL* point) = 0;
    virtual void SetMapMode(int mode) = 0;
    // OPAQUE makes ExtTextOut fill the text cell even without ETO_OPAQUE.
    virtual void SetBkMode(int mode) = 0;
    virtual void SetPolyFillMode(int mode) = 0;
    virtual void SetStretchBltMode(int mode) = 0;
    virtual void SetTextAlign(UINT align) = 0;
    virtual void SetROP2(int rop) = 0;
    virtual void SetBkColor(COLORREF color) = 0;
    virtual void SetTextColor(COLORREF color) = 0;
    virtual void SetColorAdjustment(const COLORADJUSTMENT* adjustment) = 0;
    virtual void SetArcDirection(int direction) = 0;
    virtual void SetMiterLimit(float limit) = 0;
    virtual void SetBrushOrg(const POINTL* origin) = 0;
    virtual void SetTransform(const XFORM* xform) = 0;
    virtual void SetWorldTransform(const XFORM* xform) = 0;
    // mode decides the side of the multiplication, which matters because matrix products do not
    // commute; MWT_IDENTITY ignores xform and resets the transform.
    virtual void ModifyWorldTransform(const XFORM* xform, DWORD mode) = 0;
    virtual void SetWindowOrg(LONG x, LONG y) = 0;
    virtual void SetViewportOrg(LONG x, LONG y) = 0;
    virtual void SetWindowExt(LONG cx, LONG cy) = 0;
    virtual void SetViewportExt(LONG cx, LONG cy) = 0;
    // The extent is multiplied by the numerator and divided by the denominator: 100 with 3 and 2
    // becomes 150.
    virtual void ScaleWindowExt(LONG xNum, LONG xDenom, LONG yNum, LONG yDenom) = 0;
    virtual void ScaleViewportExt(LONG xNum, LONG xDenom, LONG yNum, LONG yDenom) = 0;
    // Virtual, so a device can be deleted through this interface. Its place among the operations
    // is part of their fixed order.
    virtual ~IGdiDevice() = default;
    virtual BOOL AttachDC(HDC hdc) = 0;
    // The device the metafile was recorded against (the header's szlDevice and szlMillimeters): the metric
    // mapping modes scale by it.
    virtual void SetReferenceDevice(const SIZEL& pixels, const SIZEL& millimetres) = 0;
};

// What the raster helpers and region operations need of the device.
class TAV_EXPORT IRasterSite {
public:
    // Gives the wrapper rather than the bare GpGraphics, so that helpers can record failures
    // through its check.
    virtual CGpGraphics* get_Graphics() = 0;
    virtual HDC GetDC() = 0;
    virtual void ReleaseDC(HDC hdc) = 0;
    virtual bool is_Monochrome() const = 0;
    virtual int get_ROP2() const = 0;
    virtual COLORREF get_TextColor() const = 0;
    virtual COLORREF get_BkColor() const = 0;
    virtual int get_BkMode() const = 0;
    virtual CGpBrush* get_Brush() = 0;
    virtual COLORREF MapColor(COLORREF color) const = 0;
    virtual void DrawImage(CGpImage& image, const RECT& dest) = 0;

protected:
    // Protected and not virtual: a helper holding this face can use the device but cannot delete
    // it.
    ~IRasterSite() = default;
};
