// The drawing interface of the layer: device contexts, objects, drawing, text, bitmaps, regions and enhanced
// metafiles with the semantics callers expect of GDI, rendered with cairo and measured with FreeType.
#pragma once

#include "platform/gdi/gdi_types.h"
#include "platform/win/export.h"

// Device contexts.
TAV_EXPORT HDC CreateCompatibleDC(HDC hdc);
// Objects still selected do not go with the context. The fuzz targets show the order to keep:
// select the old bitmap back, delete their own bitmap, then delete the context.
TAV_EXPORT BOOL DeleteDC(HDC hdc);
// The screen (a null window): a 96 dpi reference context without pixels.
TAV_EXPORT HDC GetDC(HWND hwnd);
// Pairs with GetDC; a context from CreateCompatibleDC goes to DeleteDC instead.
TAV_EXPORT int ReleaseDC(HWND hwnd, HDC hdc);
// Pushes the state of the context on a stack and returns the new depth, or 0 on failure.
TAV_EXPORT int SaveDC(HDC hdc);
// A positive `saved` is a depth from SaveDC, a negative one counts back from the top. After saves
// that returned 1 and 2, -1 restores the second and 1 restores the first, dropping the second with
// it.
TAV_EXPORT BOOL RestoreDC(HDC hdc, int saved);
TAV_EXPORT int GetDeviceCaps(HDC hdc, int index);
TAV_EXPORT DWORD GetObjectType(HGDIOBJ obj);
TAV_EXPORT HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
// Returns the object of the same kind that was selected before, which the caller keeps to put back
// later. A region is different: it becomes the clip region and the result is a complexity code,
// not a handle.
TAV_EXPORT HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
TAV_EXPORT HGDIOBJ GetStockObject(int index);
TAV_EXPORT BOOL DeleteObject(HGDIOBJ obj);
// `size` is the room at `out` in bytes; with a null `out` the result is the size needed.
TAV_EXPORT int GetObjectW(HGDIOBJ obj, int size, LPVOID out);
TAV_EXPORT BOOL GdiFlush();

// Mapping and transforms.
TAV_EXPORT int SetMapMode(HDC hdc, int mode);
TAV_EXPORT int GetMapMode(HDC hdc);
// Extents and origins form the mapping: device = (logical - window origin) * viewport extent /
// window extent + viewport origin. With origins 0, a window extent of 2000 and a viewport extent
// of 100, x = 500 lands on 25. Extents take effect in MM_ISOTROPIC and MM_ANISOTROPIC; the other
// modes fix their own, so set the mode first.
TAV_EXPORT BOOL SetWindowExtEx(HDC hdc, int cx, int cy, SIZE* old);
TAV_EXPORT BOOL SetViewportExtEx(HDC hdc, int cx, int cy, SIZE* old);
TAV_EXPORT BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old);
TAV_EXPORT BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old);
// Adds to the present origin instead of replacing it.
TAV_EXPORT BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* old);
TAV_EXPORT BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old);
TAV_EXPORT BOOL GetWindowExtEx(HDC hdc, SIZE* size);
TAV_EXPORT BOOL GetViewportExtEx(HDC hdc, SIZE* size);
TAV_EXPORT BOOL GetWindowOrgEx(HDC hdc, POINT* point);
TAV_EXPORT BOOL GetViewportOrgEx(HDC hdc, POINT* point);
// Multiplies before it divides: an extent of 200 scaled by 3/4 becomes 150. `xd` and `yd` are
// divisors and must not be 0.
TAV_EXPORT BOOL ScaleWindowExtEx(HDC hdc, int xn, int xd, int yn, int yd, SIZE* old);
TAV_EXPORT BOOL ScaleViewportExtEx(HDC hdc, int xn, int xd, int yn, int yd, SIZE* old);
// GM_ADVANCED has to be set before SetWorldTransform or ModifyWorldTransform can succeed.
TAV_EXPORT int SetGraphicsMode(HDC hdc, int mode);
TAV_EXPORT int GetGraphicsMode(HDC hdc);
TAV_EXPORT BOOL SetWorldTransform(HDC hdc, const XFORM* xf);
TAV_EXPORT BOOL GetWorldTransform(HDC hdc, XFORM* xf);
// MWT_LEFTMULTIPLY applies `xf` before the present transform, MWT_RIGHTMULTIPLY after it;
// MWT_IDENTITY resets the transform and ignores `xf`.
TAV_EXPORT BOOL ModifyWorldTransform(HDC hdc, const XFORM* xf, DWORD mode);
// The result applies `a` first and then `b`. Doubling followed by a shift of 10 takes 3 to 16; the
// reverse order takes it to 26.
TAV_EXPORT BOOL CombineTransform(XFORM* out, const XFORM* a, const XFORM* b);
// Converts the points in place, through the world transform as well as the mapping mode, so
// results depend on the state of the context at the time of the call.
TAV_EXPORT BOOL DPtoLP(HDC hdc, POINT* points, int count);
TAV_EXPORT BOOL LPtoDP(HDC hdc, POINT* points, int count);

// Attributes.
TAV_EXPORT COLORREF SetTextColor(HDC hdc, COLORREF color);
TAV_EXPORT COLORREF GetTextColor(HDC hdc);
// Like the other setters of attributes, returns the former value so that a caller can put it back.
TAV_EXPORT COLORREF SetBkColor(HDC hdc, COLORREF color);
TAV_EXPORT COLORREF GetBkColor(HDC hdc);
TAV_EXPORT int SetBkMode(HDC hdc, int mode);
TAV_EXPORT int GetBkMode(HDC hdc);
TAV_EXPORT int SetPolyFillMode(HDC hdc, int mode);
TAV_EXPORT int GetPolyFillMode(HDC hdc);
TAV_EXPORT int SetROP2(HDC hdc, int rop2);
TAV_EXPORT int GetROP2(HDC hdc);
TAV_EXPORT int SetStretchBltMode(HDC hdc, int mode);
TAV_EXPORT int GetStretchBltMode(HDC hdc);
// Fails with GDI_ERROR rather than 0, because 0 is a valid alignment (left, top, no update of the
// position).
TAV_EXPORT UINT SetTextAlign(HDC hdc, UINT align);
TAV_EXPORT UINT GetTextAlign(HDC hdc);
TAV_EXPORT int SetArcDirection(HDC hdc, int dir);
TAV_EXPORT int GetArcDirection(HDC hdc);
// The former limit comes back through `old`, since the result reports success.
TAV_EXPORT BOOL SetMiterLimit(HDC hdc, float limit, float* old);
TAV_EXPORT BOOL GetMiterLimit(HDC hdc, float* limit);
TAV_EXPORT BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* old);
TAV_EXPORT BOOL GetBrushOrgEx(HDC hdc, POINT* point);
TAV_EXPORT DWORD SetMapperFlags(HDC hdc, DWORD flags);
TAV_EXPORT BOOL GetCurrentPositionEx(HDC hdc, POINT* point);
// Sets the point from which LineTo, PolylineTo, PolyBezierTo and ArcTo start; those calls then
// move it to their own end.
TAV_EXPORT BOOL MoveToEx(HDC hdc, int x, int y, POINT* old);

// Pens, brushes, fonts, palettes.
TAV_EXPORT HPEN CreatePen(int style, int width, COLORREF color);
TAV_EXPORT HPEN CreatePenIndirect(const LOGPEN* pen);
// `styles` holds `count` dash and gap lengths for PS_USERSTYLE; the other styles take a count of 0
// and a null pointer.
TAV_EXPORT HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD count,
                             const DWORD* styles);
TAV_EXPORT HBRUSH CreateSolidBrush(COLORREF color);
TAV_EXPORT HBRUSH CreateHatchBrush(int hatch, COLORREF color);
TAV_EXPORT HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
TAV_EXPORT HBRUSH CreatePatternBrush(HBITMAP bitmap);
// `packedDib` is a BITMAPINFO followed by its colour table and pixels; the brush keeps a copy.
TAV_EXPORT HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage);
TAV_EXPORT HFONT CreateFontIndirectW(const LOGFONTW* font);
TAV_EXPORT HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                             DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                             DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR face);
TAV_EXPORT HPALETTE CreatePalette(const LOGPALETTE* palette);
// Palettes have a call of their own because SelectObject does not accept them; RealizePalette then
// maps the selected palette to the device.
TAV_EXPORT HPALETTE SelectPalette(HDC hdc, HPALETTE palette, BOOL background);
TAV_EXPORT UINT RealizePalette(HDC hdc);
TAV_EXPORT UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
TAV_EXPORT UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
TAV_EXPORT BOOL ResizePalette(HPALETTE palette, UINT count);
TAV_EXPORT UINT GetSystemPaletteEntries(HDC hdc, UINT start, UINT count, PALETTEENTRY* entries);

// Bitmaps and raster operations.
TAV_EXPORT HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// Takes its format from `hdc`. A new memory context holds a 1 by 1 monochrome bitmap, so passing
// that context gives a monochrome bitmap; pass the context that will be drawn on.
TAV_EXPORT HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);
// `bits` receives the address of the pixels, which live as long as the bitmap unless a section
// supplies them. Call GdiFlush before touching them directly, so that pending drawing has landed.
TAV_EXPORT HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                                    DWORD offset);
// `bits` and `info` are read when `init` has CBM_INIT; without it the pixels stay undefined.
TAV_EXPORT HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                                  const BITMAPINFO* info, UINT usage);
// `start` and `lines` count rows in the order of the DIB: for a bottom-up one, row 0 is the bottom
// row of the picture. The result is the number of rows copied.
TAV_EXPORT int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
                         const BITMAPINFO* info, UINT usage);
// With null `bits` the call fills in the header of `info`, so callers ask once for the format and
// again for the pixels. `biSize` must be set beforehand, and `info` needs room for the colour
// table.
TAV_EXPORT int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info,
                         UINT usage);
TAV_EXPORT BOOL BitBlt(HDC dest, int x, int y, int cx, int cy, HDC src, int x1, int y1, DWORD rop);
// Opposite signs of the source and destination extents mirror the picture; SetStretchBltMode
// decides what happens to rows and columns lost in shrinking.
TAV_EXPORT BOOL StretchBlt(HDC dest, int x, int y, int cx, int cy, HDC src, int xs, int ys, int cxs, int cys,
                           DWORD rop);
// For operations that do not use a source, such as PATCOPY, DSTINVERT or BLACKNESS; the pattern is
// the selected brush.
TAV_EXPORT BOOL PatBlt(HDC hdc, int x, int y, int cx, int cy, DWORD rop);
TAV_EXPORT int StretchDIBits(HDC hdc, int xd, int yd, int cxd, int cyd, int xs, int ys, int cxs, int cys,
                             const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
// Copies pixel for pixel: `cx` and `cy` are device units and there is no stretching. `startScan`
// and `scans` describe the band held in `bits`, so a tall image can arrive in several calls.
TAV_EXPORT int SetDIBitsToDevice(HDC hdc, int xd, int yd, DWORD cx, DWORD cy, int xs, int ys, UINT startScan,
                                 UINT scans, const void* bits, const BITMAPINFO* info, UINT usage);
// `rop4` comes from MAKEROP4: where the mask is 1 the foreground operation applies, where it is 0
// the background one.
TAV_EXPORT BOOL MaskBlt(HDC dest, int x, int y, int cx, int cy, HDC src, int xs, int ys, HBITMAP mask, int xm,
                        int ym, DWORD rop4);
// `points` holds three corners: upper left A, upper right B and lower left C. The fourth is B + C
// - A, so (0,0), (10,2) and (3,8) give (13,10).
TAV_EXPORT BOOL PlgBlt(HDC dest, const POINT* points, HDC src, int xs, int ys, int cx, int cy, HBITMAP mask,
                       int xm, int ym);
// Source pixels of the colour `transparent` are left out, so the destination shows through there.
TAV_EXPORT BOOL TransparentBlt(HDC dest, int x, int y, int cx, int cy, HDC src, int xs, int ys, int cxs,
                               int cys, UINT transparent);
TAV_EXPORT BOOL AlphaBlend(HDC dest, int x, int y, int cx, int cy, HDC src, int xs, int ys, int cxs, int cys,
                           BLENDFUNCTION blend);
// `mesh` is untyped because `mode` decides its element: GRADIENT_TRIANGLE for the triangle mode,
// GRADIENT_RECT for the two rectangle modes. Their members index `vertices`, so each must be below
// `count`.
TAV_EXPORT BOOL GradientFill(HDC hdc, const TRIVERTEX* vertices, ULONG count, const void* mesh,
                             ULONG meshCount, ULONG mode);
// CLR_INVALID stands for a point outside the clip region.
TAV_EXPORT COLORREF GetPixel(HDC hdc, int x, int y);
TAV_EXPORT COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
TAV_EXPORT BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color);
// FLOODFILLBORDER fills until it meets `color`; FLOODFILLSURFACE fills the connected area that has
// `color`.
TAV_EXPORT BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF color, UINT type);

// Lines, shapes and paths.
TAV_EXPORT BOOL LineTo(HDC hdc, int x, int y);
// Neither uses nor moves the current position, unlike PolylineTo.
TAV_EXPORT BOOL Polyline(HDC hdc, const POINT* points, int count);
TAV_EXPORT BOOL PolylineTo(HDC hdc, const POINT* points, DWORD count);
// One start point and three points per curve, so two curves need 7. PolyBezierTo starts at the
// current position and needs 6.
TAV_EXPORT BOOL PolyBezier(HDC hdc, const POINT* points, DWORD count);
TAV_EXPORT BOOL PolyBezierTo(HDC hdc, const POINT* points, DWORD count);
TAV_EXPORT BOOL Polygon(HDC hdc, const POINT* points, int count);
// The polygons lie back to back in `points`: counts {4, 3} read 7 points. Filling them in one call
// lets the fill mode cut holes where they overlap, which separate calls to Polygon cannot do.
TAV_EXPORT BOOL PolyPolygon(HDC hdc, const POINT* points, const INT* counts, int polygons);
TAV_EXPORT BOOL PolyPolyline(HDC hdc, const POINT* points, const DWORD* counts, DWORD lines);
// `types` runs parallel to `points` with PT_ values; PT_BEZIERTO points come in threes.
TAV_EXPORT BOOL PolyDraw(HDC hdc, const POINT* points, const BYTE* types, int count);
TAV_EXPORT BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
TAV_EXPORT BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
TAV_EXPORT BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
// The start and end points need not lie on the ellipse: the arc begins and ends where the rays
// from the centre through them cross it. SetArcDirection chooses the way round.
TAV_EXPORT BOOL Arc(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
// Joins the current position to the start of the arc with a line and leaves the position at its
// end.
TAV_EXPORT BOOL ArcTo(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
// Closes the arc with a straight line between its ends, where Pie closes it through the centre.
TAV_EXPORT BOOL Chord(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
TAV_EXPORT BOOL Pie(HDC hdc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
// Angles are in degrees from the x axis; a positive sweep runs counterclockwise. A line joins the
// current position to the start.
TAV_EXPORT BOOL AngleArc(HDC hdc, int x, int y, DWORD radius, float start, float sweep);
// The right and bottom edges are outside: {0, 0, 64, 48} fills columns 0 to 63 and rows 0 to 47.
TAV_EXPORT int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
// Draws the border one logical unit wide with the brush, not with the selected pen.
TAV_EXPORT int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);
TAV_EXPORT BOOL InvertRect(HDC hdc, const RECT* rect);

// Three-dimensional edges (DrawEdge): the outer and inner line of each side, in the system's button colours.
inline constexpr UINT BDR_RAISEDOUTER = 0x0001;
inline constexpr UINT BDR_SUNKENOUTER = 0x0002;
inline constexpr UINT BDR_RAISEDINNER = 0x0004;
inline constexpr UINT BDR_SUNKENINNER = 0x0008;
// Each style pairs one outer with one inner line: 0x1 | 0x4 = 0x5 here. Etched (0x6) and bump
// (0x9) mix a raised and a sunken line.
inline constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
inline constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
inline constexpr UINT EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER;
inline constexpr UINT BF_LEFT = 0x0001;
inline constexpr UINT BF_TOP = 0x0002;
inline constexpr UINT BF_RIGHT = 0x0004;
inline constexpr UINT BF_BOTTOM = 0x0008;
inline constexpr UINT BF_RECT = BF_LEFT | BF_TOP | BF_RIGHT | BF_BOTTOM;
// The rectangle shrinks to the inside of the sides drawn.
inline constexpr UINT BF_ADJUST = 0x2000;
// Draws the edge inside the rectangle; FALSE for a null rectangle or an unknown context.
TAV_EXPORT BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags);
// Drops any earlier path and collects the drawing calls that follow until EndPath. FillPath,
// StrokePath, StrokeAndFillPath and SelectClipPath use the path up; FlattenPath and WidenPath
// replace it in place.
TAV_EXPORT BOOL BeginPath(HDC hdc);
TAV_EXPORT BOOL EndPath(HDC hdc);
TAV_EXPORT BOOL AbortPath(HDC hdc);
TAV_EXPORT BOOL CloseFigure(HDC hdc);
TAV_EXPORT BOOL FillPath(HDC hdc);
TAV_EXPORT BOOL StrokePath(HDC hdc);
// Needed as one call because FillPath discards the path, leaving nothing for a later StrokePath.
TAV_EXPORT BOOL StrokeAndFillPath(HDC hdc);
TAV_EXPORT BOOL FlattenPath(HDC hdc);
TAV_EXPORT BOOL WidenPath(HDC hdc);
TAV_EXPORT BOOL SelectClipPath(HDC hdc, int mode);
// The closed path in logical units; with count 0 returns the number of points.
TAV_EXPORT int GetPath(HDC hdc, POINT* points, BYTE* types, int count);

// Regions and clipping.
TAV_EXPORT HRGN CreateRectRgn(int left, int top, int right, int bottom);
TAV_EXPORT HRGN CreateRectRgnIndirect(const RECT* rect);
TAV_EXPORT HRGN CreateEllipticRgn(int left, int top, int right, int bottom);
TAV_EXPORT HRGN ExtCreateRegion(const XFORM* xf, DWORD size, const RGNDATA* data);
TAV_EXPORT BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
// `dest` must already be a region and may be one of the sources; RGN_COPY ignores `b`. The result
// is a complexity code, with ERROR for failure.
TAV_EXPORT int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode);
TAV_EXPORT int GetRgnBox(HRGN rgn, RECT* rect);
// With null `data` returns the number of bytes needed.
TAV_EXPORT DWORD GetRegionData(HRGN rgn, DWORD size, RGNDATA* data);
TAV_EXPORT int OffsetRgn(HRGN rgn, int dx, int dy);
TAV_EXPORT BOOL PtInRegion(HRGN rgn, int x, int y);
TAV_EXPORT BOOL EqualRgn(HRGN a, HRGN b);
TAV_EXPORT BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush);
TAV_EXPORT BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int width, int height);
TAV_EXPORT BOOL InvertRgn(HDC hdc, HRGN rgn);
TAV_EXPORT BOOL PaintRgn(HDC hdc, HRGN rgn);
TAV_EXPORT int GetClipBox(HDC hdc, RECT* rect);
// Copies into `rgn`, which must exist. The result is not a complexity code: 1 for a copy, 0 when
// the context has no clip region, -1 for an error.
TAV_EXPORT int GetClipRgn(HDC hdc, HRGN rgn);
TAV_EXPORT int GetMetaRgn(HDC hdc, HRGN rgn);
// Intersects the clip region into the meta region and then clears the clip region, so later clip
// calls cannot widen the area again.
TAV_EXPORT int SetMetaRgn(HDC hdc);
// The region is in device units and is copied, so the caller still owns it; null removes the clip.
// IntersectClipRect and ExcludeClipRect take logical units instead.
TAV_EXPORT int SelectClipRgn(HDC hdc, HRGN rgn);
TAV_EXPORT int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode);
TAV_EXPORT int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
TAV_EXPORT int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom);
TAV_EXPORT int OffsetClipRgn(HDC hdc, int dx, int dy);

// Text.
TAV_EXPORT BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                            const INT* dx);
TAV_EXPORT BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count);
TAV_EXPORT BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size);
// `extents` gets running totals and `fit` the number of characters within `maxExtent`: widths 5, 7
// and 6 give 5, 12 and 18, and a limit of 13 fits 2.
TAV_EXPORT BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, INT* fit, INT* extents,
                                      SIZE* size);
TAV_EXPORT BOOL GetTextMetricsW(HDC hdc, TEXTMETRICW* tm);
TAV_EXPORT UINT GetOutlineTextMetricsW(HDC hdc, UINT size, OUTLINETEXTMETRICW* otm);
TAV_EXPORT int GetTextFaceW(HDC hdc, int count, LPWSTR face);
// `last` is included, so `widths` needs last - first + 1 elements: 26 for A to Z.
TAV_EXPORT BOOL GetCharWidth32W(HDC hdc, UINT first, UINT last, INT* widths);
// The font file of the selected font (table 0) or one of its tables; with a null buffer its size.
TAV_EXPORT DWORD GetFontData(HDC hdc, DWORD table, DWORD offset, void* buffer, DWORD size);
// A null buffer asks for the size needed; GDI_ERROR reports failure, since 0 can be a valid size
// for an empty glyph such as a space.
TAV_EXPORT DWORD GetGlyphOutlineW(HDC hdc, UINT ch, UINT format, GLYPHMETRICS* gm, DWORD size, void* buffer,
                                  const MAT2* mat);

// Enhanced metafiles. A null reference context records against the screen.
TAV_EXPORT HDC CreateEnhMetaFileW(HDC ref, LPCWSTR fileName, const RECT* frame, LPCWSTR description);
// Ends the recording and the life of `hdc`; the handle returned is released with
// DeleteEnhMetaFile.
TAV_EXPORT HENHMETAFILE CloseEnhMetaFile(HDC hdc);
TAV_EXPORT BOOL DeleteEnhMetaFile(HENHMETAFILE emf);
TAV_EXPORT HENHMETAFILE GetEnhMetaFileW(LPCWSTR fileName);
TAV_EXPORT HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE emf, LPCWSTR fileName);
TAV_EXPORT HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data);
TAV_EXPORT UINT GetEnhMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* data);
TAV_EXPORT UINT GetEnhMetaFileHeader(HENHMETAFILE emf, UINT size, struct ENHMETAHEADER* header);
// Stores bytes that playback on a plain context passes over; EMF+ records travel inside such
// comments.
TAV_EXPORT BOOL GdiComment(HDC hdc, UINT size, const BYTE* data);

// Head of a record of variable length. `nSize` counts the whole record in bytes, these two fields
// included, so a record of 20 bytes has (20 - 8) / 4 = 3 parameters although `dParm` declares one.
struct ENHMETARECORD {
    DWORD iType;
    DWORD nSize;
    DWORD dParm[1];
};
using ENHMFENUMPROC = int (*)(HDC hdc, HANDLETABLE* table, const ENHMETARECORD* record, int handles,
                              LPARAM data);
// Every record is checked against its size and the file before it is handed on; a record that does not fit
// ends the enumeration with FALSE.
TAV_EXPORT BOOL EnumEnhMetaFile(HDC hdc, HENHMETAFILE emf, ENHMFENUMPROC proc, LPVOID data, const RECT* rect);
// Fits the frame of the picture to `rect`, given in logical units of `hdc`.
TAV_EXPORT BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE emf, const RECT* rect);
// Objects that a record creates go into `table`, where later records find them by index; slot 0 is
// the metafile itself. Pass the same table for every record of one playback.
TAV_EXPORT BOOL PlayEnhMetaFileRecord(HDC hdc, HANDLETABLE* table, const ENHMETARECORD* record, UINT handles);
