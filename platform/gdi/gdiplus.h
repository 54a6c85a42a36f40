// The GDI+ objects and flat functions the libraries call, with GDI+'s status codes, drawn with cairo.
// Objects are plain C++ classes behind opaque pointers; each Create has its Delete (or Dispose) twin.
#pragma once

#include <cairo.h>

#include <vector>

#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"

// clang-format off
enum Status {
    // These numbers are the GDI+ status codes themselves, and callers may compare or log them as
    // plain integers, so a value must not be renumbered. Ok is 0, which makes a nonzero result a
    // failure.
    Ok = 0, GenericError = 1, InvalidParameter = 2, OutOfMemory = 3, ObjectBusy = 4, InsufficientBuffer = 5,
    NotImplemented = 6, Win32Error = 7, WrongState = 8, Aborted = 9, FileNotFound = 10, ValueOverflow = 11,
    AccessDenied = 12, UnknownImageFormat = 13, FontFamilyNotFound = 14, FontStyleNotFound = 15,
    NotTrueTypeFont = 16, UnsupportedGdiplusVersion = 17, GdiplusNotInitialized = 18, PropertyNotFound = 19,
    PropertyNotSupported = 20
};
using GpStatus = Status;
using REAL = float;
using ARGB = DWORD;
using GraphicsState = UINT;
using PixelFormat = INT;

// The enumerators count up from 0 in GDI+'s order, so UnitPixel is 2. The image calls with a
// source rectangle take UnitPixel alone and return NotImplemented for another unit.
enum Unit { UnitWorld, UnitDisplay, UnitPixel, UnitPoint, UnitInch, UnitDocument, UnitMillimeter };
using GpUnit = Unit;
// Alternate is the even-odd rule and Winding the nonzero rule. They differ where a figure overlaps
// itself: a region enclosed twice in the same direction stays a hole under Alternate and is filled
// under Winding.
enum FillMode { FillModeAlternate, FillModeWinding };
using GpFillMode = FillMode;
// Starting at -1 puts Default at 0, so the rest follow as 1 to 4 and SmoothingModeAntiAlias is 4.
// Inserting a name in the middle would shift the values callers pass.
enum SmoothingMode { SmoothingModeInvalid = -1, SmoothingModeDefault, SmoothingModeHighSpeed, SmoothingModeHighQuality,
                     SmoothingModeNone, SmoothingModeAntiAlias };
// Image drawing folds these into three cairo filters through filter_Of: NearestNeighbor is
// nearest, HighQuality and the two bicubic modes are best, and the remaining values,
// HighQualityBilinear among them, are bilinear.
enum InterpolationMode { InterpolationModeInvalid = -1, InterpolationModeDefault, InterpolationModeLowQuality,
                         InterpolationModeHighQuality, InterpolationModeBilinear, InterpolationModeBicubic,
                         InterpolationModeNearestNeighbor, InterpolationModeHighQualityBilinear,
                         InterpolationModeHighQualityBicubic };
enum PixelOffsetMode { PixelOffsetModeInvalid = -1, PixelOffsetModeDefault, PixelOffsetModeHighSpeed,
                       PixelOffsetModeHighQuality, PixelOffsetModeNone, PixelOffsetModeHalf };
enum TextRenderingHint { TextRenderingHintSystemDefault, TextRenderingHintSingleBitPerPixelGridFit,
                         TextRenderingHintSingleBitPerPixel, TextRenderingHintAntiAliasGridFit,
                         TextRenderingHintAntiAlias, TextRenderingHintClearTypeGridFit };
// Prepend applies the new transform to a point before the existing one, Append after it. With an
// existing scale by 2, a translation by 10 sends x = 0 to 20 when prepended and to 10 when
// appended.
enum MatrixOrder { MatrixOrderPrepend, MatrixOrderAppend };
// World coordinates pass through the world transform to page space, then through page unit and
// scale to device space. GdipTransformPoints can go either way between two of them.
enum CoordinateSpace { CoordinateSpaceWorld, CoordinateSpacePage, CoordinateSpaceDevice };
using GpMatrixOrder = MatrixOrder;
// Exclude and Complement are mirror images: Exclude keeps the existing area minus the new one,
// Complement keeps the new area minus the existing one. Replace ignores the existing area.
enum CombineMode { CombineModeReplace, CombineModeIntersect, CombineModeUnion, CombineModeXor, CombineModeExclude,
                   CombineModeComplement };
enum DashStyle { DashStyleSolid, DashStyleDash, DashStyleDot, DashStyleDashDot, DashStyleDashDotDot, DashStyleCustom };
using GpDashStyle = DashStyle;
// There is no value 1, because the numbers line up with LineCap, where 1 is the square cap that
// dashes do not have. The explicit values must therefore stay.
enum DashCap { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };
using GpDashCap = DashCap;
enum LineCap { LineCapFlat = 0, LineCapSquare = 1, LineCapRound = 2, LineCapTriangle = 3 };
using GpLineCap = LineCap;
enum LineJoin { LineJoinMiter, LineJoinBevel, LineJoinRound, LineJoinMiterClipped };
using GpLineJoin = LineJoin;
enum PenAlignment { PenAlignmentCenter, PenAlignmentInset };
using GpPenAlignment = PenAlignment;
// These six have the same order and values, 0 to 5, as the HS_ hatch constants of plain GDI.
enum HatchStyle { HatchStyleHorizontal, HatchStyleVertical, HatchStyleForwardDiagonal, HatchStyleBackwardDiagonal,
                  HatchStyleCross, HatchStyleDiagonalCross };
enum WrapMode { WrapModeTile, WrapModeTileFlipX, WrapModeTileFlipY, WrapModeTileFlipXY, WrapModeClamp };
using GpWrapMode = WrapMode;
enum LinearGradientMode { LinearGradientModeHorizontal, LinearGradientModeVertical,
                          LinearGradientModeForwardDiagonal, LinearGradientModeBackwardDiagonal };
// The tag tells which class stands behind a GpBrush pointer. Each derived constructor below sets
// its own value, while a solid fill relies on the default in the base class.
enum BrushType { BrushTypeSolidColor, BrushTypeHatchFill, BrushTypeTextureFill, BrushTypePathGradient,
                 BrushTypeLinearGradient };
using GpBrushType = BrushType;
// The values are bits that combine: bold is 1 and italic 2, so bold italic is 3, and underlined
// bold is 1 | 4 = 5.
enum FontStyle { FontStyleRegular = 0, FontStyleBold = 1, FontStyleItalic = 2, FontStyleBoldItalic = 3,
                 FontStyleUnderline = 4, FontStyleStrikeout = 8 };
// A type byte holds the kind of point in its low three bits and flags above them. For example 0x83
// is a Bezier point that also closes its subpath: masking with 7 leaves 3, and 0x80 is the close
// flag.
enum PathPointType { PathPointTypeStart = 0, PathPointTypeLine = 1, PathPointTypeBezier = 3,
                     PathPointTypePathTypeMask = 7, PathPointTypeDashMode = 0x10, PathPointTypePathMarker = 0x20,
                     PathPointTypeCloseSubpath = 0x80, PathPointTypeBezier3 = 3 };
// The image attribute setters take this value but do not look at it, so one attributes object
// holds a single remap table and a single matrix for whatever it is used on.
enum ColorAdjustType { ColorAdjustTypeDefault, ColorAdjustTypeBitmap, ColorAdjustTypeBrush, ColorAdjustTypePen,
                       ColorAdjustTypeText, ColorAdjustTypeCount, ColorAdjustTypeAny };
enum ColorMatrixFlags { ColorMatrixFlagsDefault, ColorMatrixFlagsSkipGrays, ColorMatrixFlagsAltGray };
// Reading the header of an enhanced metafile yields one of the last three values, depending on
// whether it carries EMF+ records and whether plain records draw the picture too.
enum MetafileType { MetafileTypeInvalid, MetafileTypeWmf, MetafileTypeWmfPlaceable, MetafileTypeEmf,
                    MetafileTypeEmfPlusOnly, MetafileTypeEmfPlusDual };
enum DriverStringOptions { DriverStringOptionsCmapLookup = 1, DriverStringOptionsVertical = 2,
                           DriverStringOptionsRealizedAdvance = 4, DriverStringOptionsLimitSubpixel = 8 };
// These are bits, so a read and write lock is 3. Unlocking looks at the write bit alone to decide
// whether the buffer goes back into the bitmap.
enum ImageLockMode { ImageLockModeRead = 1, ImageLockModeWrite = 2, ImageLockModeUserInputBuf = 4 };
enum ImageType { ImageTypeUnknown, ImageTypeBitmap, ImageTypeMetafile };
enum PaletteFlags { PaletteFlagsHasAlpha = 1, PaletteFlagsGrayScale = 2, PaletteFlagsHalftone = 4 };
// clang-format on

inline constexpr PixelFormat PixelFormat1bppIndexed = 0x00030101;
// Bits 8 to 15 of a format hold its bits per pixel, which the image code extracts with a shift and
// mask: 0x00030402 gives 4. A DIB of this depth becomes an 8bpp indexed bitmap, which keeps the
// same index values.
inline constexpr PixelFormat PixelFormat4bppIndexed = 0x00030402;
inline constexpr PixelFormat PixelFormat8bppIndexed = 0x00030803;
// Three bytes per pixel in the order blue, green, red, without alpha. The depth byte is 0x18,
// which is 24.
inline constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
// Four bytes per pixel whose top byte carries no alpha. Loading such pixels sets that byte to 255,
// so they count as opaque.
inline constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
// Straight alpha: the colour channels are not scaled by the alpha. This is the layout in which
// GpBitmap stores its pixels and the one format that GdipBitmapLockBits hands out.
inline constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
// The colour channels are already multiplied by alpha. GdipCreateBitmapFromScan0 divides them out
// again on loading, because the bitmap stores straight alpha.
inline constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

// Arrays of points cross the interface as a pointer and a count, so this must remain two packed
// integers, X first.
struct GpPoint {
    INT X, Y;
};
struct GpPointF {
    REAL X, Y;
};
// A position and a size, unlike a GDI RECT, which holds two corners. The right and bottom edges
// are X + Width and Y + Height and lie just outside the area.
struct GpRect {
    INT X, Y, Width, Height;
};
struct GpRectF {
    REAL X, Y, Width, Height;
};
using Point = GpPoint;
using PointF = GpPointF;
using Rect = GpRect;
using RectF = GpRectF;

// A colour is treated as the row vector red, green, blue, alpha, 1, so m[i][j] says how much of
// input i goes into output j. Row 4 is a constant offset: m[4][0] = 0.5 adds half of full
// intensity to red.
struct ColorMatrix {
    REAL m[5][5];
};
// A replacement applies where the pixel equals oldColor in all 32 bits, alpha included. 0xFFFF0000
// does not match a half transparent red.
struct ColorMap {
    ARGB oldColor;
    ARGB newColor;
};
// A header followed by Count colours in the same memory block. The caller allocates the whole
// block, with the byte size that GdipGetImagePaletteSize reports.
struct ColorPalette {
    UINT Flags;
    UINT Count;
    // The first of Count entries; the others lie directly behind it. The structure size of 12
    // includes one entry, so 256 colours need 12 + 255 * 4 = 1032 bytes.
    ARGB Entries[1];
};
// GdipBitmapLockBits fills this to describe its temporary buffer, not the bitmap's own storage.
// Width and Height are those of the locked rectangle.
struct BitmapData {
    UINT Width;
    UINT Height;
    // The distance in bytes from one row to the next. For a lock it is Width * 4, with no padding
    // between rows.
    INT Stride;
    ::PixelFormat PixelFormat;
    // Points into the bitmap's lock buffer and becomes invalid when the bitmap is unlocked. The
    // caller does not free it.
    void* Scan0;
    UINT_PTR Reserved;
};

// A summary derived from the enhanced metafile header and a walk over the records. The same
// structure serves a raw handle and a metafile image.
struct MetafileHeader {
    MetafileType Type;
    UINT Size;
    UINT Version;
    UINT EmfPlusFlags;
    // Resolution of the reference device, computed from its size in pixels and millimetres, with
    // 96 as the fallback if the millimetres are not positive.
    REAL DpiX;
    REAL DpiY;
    // The picture frame in pixels of the reference device, converted from the hundredths of a
    // millimetre in which the metafile header stores it.
    INT X, Y, Width, Height;
    // An unchanged copy of the metafile's own header, from which the size, version, resolution and
    // frame above are worked out.
    ENHMETAHEADER EmfHeader;
    INT EmfPlusHeaderSize;
    INT LogicalDpiX;
    INT LogicalDpiY;
};

// Callers hold pointers to these types without needing a definition. The image and brush classes
// are defined further down because their base and derived pointers must convert to each other.
class GpGraphics;
class GpPen;
class GpBrush;
class GpSolidFill;
class GpHatch;
class GpTexture;
class GpLineGradient;
class GpPathGradient;
class GpFont;
class GpFontFamily;
class GpFontCollection;
class GpStringFormat;
class GpPath;
class GpRegion;
class GpMatrix;
class GpImage;
class GpBitmap;
class GpMetafile;
class GpImageAttributes;
using GpPrivateFontCollection = GpFontCollection;

// Images and brushes: the classes behind the pointers, so that a bitmap passes as an image and a solid fill
// as a brush. Their members belong to the layer.
class GpImage {
public:
    // Must stay virtual: GdipDisposeImage deletes through this base pointer, and the image
    // functions use dynamic_cast, which needs a polymorphic class.
    virtual ~GpImage() = default;
    // Bitmap is the default, so GpBitmap does not set it; GpMetafile overrides it in its
    // constructor.
    ImageType type = ImageTypeBitmap;
};

// Pixels live as 32-bit colours whatever the format. For an indexed bitmap the indices and palette
// are the source and the colours are derived from them; the cairo surface is derived in turn from
// the colours.
class GpBitmap : public GpImage {
public:
    ~GpBitmap() override;
    int width = 0, height = 0;
    // Tells callers which format the bitmap was made in. It does not describe the memory layout of
    // the pixel vector below.
    PixelFormat format = PixelFormat32bppARGB;
    // Holds width * height entries, with pixel (x, y) at y * width + x and no padding between
    // rows.
    std::vector<uint32_t> argb;  // straight ARGB, top-down
    // One byte per pixel whatever the indexed depth, in the same order as the colours. Empty means
    // that the bitmap is not indexed, and indexed() relies on that.
    std::vector<BYTE> indices;   // indexed formats
    // Colours for the indices. An index at or beyond the end of the palette shows as 0, which is
    // fully transparent.
    std::vector<ARGB> palette;
    // A copy of the locked pixels. Being non-empty is also the mark that a lock is open, so a
    // second lock fails until the first is released.
    std::vector<BYTE> lockBuffer;
    // The rectangle and flags of the open lock, kept so that unlocking knows where to write the
    // buffer back and whether to do so.
    GpRect lockRect{};
    UINT lockFlags = 0;
    bool indexed() const { return !indices.empty(); }
    // Does nothing for a bitmap without indices. It must run after a change of palette or indices
    // and before the colours are read.
    void resolve();              // indices + palette -> argb
    // The bitmap owns the returned surface. A caller that must outlast the next invalidate() takes
    // its own cairo reference.
    cairo_surface_t* surface();  // premultiplied, cached
    // Must follow a change to the colours or the palette; otherwise surface() keeps returning the
    // picture drawn from the old values.
    void invalidate();
    cairo_surface_t* cache = nullptr;
};

// Wraps an enhanced metafile handle and has no pixels. Its size in pixels is worked out from the
// metafile header when asked for.
class GpMetafile : public GpImage {
public:
    GpMetafile() { type = ImageTypeMetafile; }
    ~GpMetafile() override;
    HENHMETAFILE emf = nullptr;
    // True if the destructor deletes the handle. With false the handle belongs to someone else and
    // must outlive this object.
    bool owns = false;
};

class GpBrush {
public:
    // Virtual so that a brush of a derived class can be deleted through a GpBrush pointer with its
    // own members released.
    virtual ~GpBrush() = default;
    GpBrushType type = BrushTypeSolidColor;
};

class GpSolidFill : public GpBrush {
public:
    // Alpha in the top byte, then red, green and blue. The default of 0 is fully transparent.
    ARGB color = 0;
};

class GpHatch : public GpBrush {
public:
    GpHatch() { type = BrushTypeHatchFill; }
    HatchStyle style = HatchStyleHorizontal;
    ARGB fore = 0, back = 0;
};

class GpTexture : public GpBrush {
public:
    GpTexture() { type = BrushTypeTextureFill; }
    ~GpTexture() override;
    GpImage* image = nullptr;  // owned copy
    GpWrapMode wrap = WrapModeTile;
    // The constructor does not set this and cairo_matrix_t is a plain struct, so code that makes a
    // texture brush must initialise it before use.
    cairo_matrix_t transform;
};

class GpLineGradient : public GpBrush {
public:
    GpLineGradient() { type = BrushTypeLinearGradient; }
    GpRect rect{};
    ARGB c1 = 0, c2 = 0;
    LinearGradientMode mode = LinearGradientModeHorizontal;
    GpWrapMode wrap = WrapModeTile;
};

class GpPathGradient : public GpBrush {
public:
    GpPathGradient() { type = BrushTypePathGradient; }
    std::vector<PointF> pts;
    // Opaque white until a colour is set.
    ARGB center = 0xFFFFFFFF;
    std::vector<ARGB> surround;
    GpWrapMode wrap = WrapModeClamp;
};

// Graphics.
TAV_EXPORT GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics);
TAV_EXPORT GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics);
TAV_EXPORT GpStatus GdipDeleteGraphics(GpGraphics* graphics);
TAV_EXPORT GpStatus GdipGetDC(GpGraphics* graphics, HDC* hdc);
TAV_EXPORT GpStatus GdipReleaseDC(GpGraphics* graphics, HDC hdc);
TAV_EXPORT GpStatus GdipFlush(GpGraphics* graphics, INT intention);
TAV_EXPORT GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color);
// The value written to state identifies the saved settings and is what GdipRestoreGraphics expects
// back. Restoring an outer state in GDI+ also discards those saved after it.
TAV_EXPORT GpStatus GdipSaveGraphics(GpGraphics* graphics, GraphicsState* state);
TAV_EXPORT GpStatus GdipRestoreGraphics(GpGraphics* graphics, GraphicsState state);
TAV_EXPORT GpStatus GdipSetSmoothingMode(GpGraphics* graphics, SmoothingMode mode);
TAV_EXPORT GpStatus GdipGetSmoothingMode(GpGraphics* graphics, SmoothingMode* mode);
TAV_EXPORT GpStatus GdipSetInterpolationMode(GpGraphics* graphics, InterpolationMode mode);
TAV_EXPORT GpStatus GdipSetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode mode);
TAV_EXPORT GpStatus GdipSetTextRenderingHint(GpGraphics* graphics, TextRenderingHint hint);
TAV_EXPORT GpStatus GdipGetTextRenderingHint(GpGraphics* graphics, TextRenderingHint* hint);
TAV_EXPORT GpStatus GdipSetTextContrast(GpGraphics* graphics, UINT contrast);
TAV_EXPORT GpStatus GdipSetPageUnit(GpGraphics* graphics, GpUnit unit);
TAV_EXPORT GpStatus GdipGetPageUnit(GpGraphics* graphics, GpUnit* unit);
TAV_EXPORT GpStatus GdipSetPageScale(GpGraphics* graphics, REAL scale);
TAV_EXPORT GpStatus GdipGetPageScale(GpGraphics* graphics, REAL* scale);
TAV_EXPORT GpStatus GdipSetRenderingOrigin(GpGraphics* graphics, INT x, INT y);
TAV_EXPORT GpStatus GdipGetRenderingOrigin(GpGraphics* graphics, INT* x, INT* y);
TAV_EXPORT GpStatus GdipGetDpiX(GpGraphics* graphics, REAL* dpi);
TAV_EXPORT GpStatus GdipGetDpiY(GpGraphics* graphics, REAL* dpi);
TAV_EXPORT GpStatus GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
TAV_EXPORT GpStatus GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
TAV_EXPORT GpStatus GdipResetWorldTransform(GpGraphics* graphics);
// The points are converted in place, and the destination space comes before the source space in
// the argument list.
TAV_EXPORT GpStatus GdipTransformPoints(GpGraphics* graphics, CoordinateSpace destSpace,
                                        CoordinateSpace srcSpace, PointF* points, INT count);
TAV_EXPORT GpStatus GdipMultiplyWorldTransform(GpGraphics* graphics, const GpMatrix* matrix,
                                               GpMatrixOrder order);
TAV_EXPORT GpStatus GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy, GpMatrixOrder order);
TAV_EXPORT GpStatus GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, GpMatrixOrder order);
// GDI+ angles are in degrees and turn clockwise on a surface whose y axis points down.
TAV_EXPORT GpStatus GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, GpMatrixOrder order);

// Drawing.
TAV_EXPORT GpStatus GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count);
TAV_EXPORT GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2);
// Curves share end points, so GDI+ expects 3n + 1 points: 4 for one curve, 7 for two.
TAV_EXPORT GpStatus GdipDrawBeziersI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count);
TAV_EXPORT GpStatus GdipDrawPolygonI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count);
TAV_EXPORT GpStatus GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count,
                                     GpFillMode mode);
TAV_EXPORT GpStatus GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height);
TAV_EXPORT GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                                       INT height);
TAV_EXPORT GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width,
                                      REAL height);
TAV_EXPORT GpStatus GdipDrawEllipseI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height);
TAV_EXPORT GpStatus GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width,
                                     INT height);
// The rectangle bounds the full ellipse from which the arc is cut. Both angles are in degrees,
// measured clockwise from the x axis, and sweep is relative to start.
TAV_EXPORT GpStatus GdipDrawArcI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height,
                                 REAL start, REAL sweep);
TAV_EXPORT GpStatus GdipDrawPieI(GpGraphics* graphics, GpPen* pen, INT x, INT y, INT width, INT height,
                                 REAL start, REAL sweep);
TAV_EXPORT GpStatus GdipFillPieI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height,
                                 REAL start, REAL sweep);
TAV_EXPORT GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path);
TAV_EXPORT GpStatus GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path);
TAV_EXPORT GpStatus GdipFillRegion(GpGraphics* graphics, GpBrush* brush, GpRegion* region);
// Stretches the whole image over the rectangle and applies no image attributes.
TAV_EXPORT GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width,
                                       INT height);
// Copies the source rectangle into the destination rectangle. The callback and its data are
// accepted but not used.
TAV_EXPORT GpStatus GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, INT dx, INT dy, INT dw,
                                           INT dh, INT sx, INT sy, INT sw, INT sh, GpUnit unit,
                                           const GpImageAttributes* attributes, void* callback, void* data);
// The three points are where the upper left, upper right and lower left corners of the source
// land; the fourth follows as a parallelogram. A count other than 3 is refused.
TAV_EXPORT GpStatus GdipDrawImagePointsRectI(GpGraphics* graphics, GpImage* image, const GpPoint* points,
                                             INT count, INT sx, INT sy, INT sw, INT sh, GpUnit unit,
                                             const GpImageAttributes* attributes, void* callback, void* data);
TAV_EXPORT GpStatus GdipDrawDriverString(GpGraphics* graphics, const WCHAR* text, INT length,
                                         const GpFont* font, const GpBrush* brush, const PointF* positions,
                                         INT flags, const GpMatrix* matrix);
TAV_EXPORT GpStatus GdipMeasureDriverString(GpGraphics* graphics, const WCHAR* text, INT length,
                                            const GpFont* font, const PointF* positions, INT flags,
                                            const GpMatrix* matrix, RectF* box);

// Clipping.
TAV_EXPORT GpStatus GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height,
                                     CombineMode mode);
TAV_EXPORT GpStatus GdipSetClipPath(GpGraphics* graphics, GpPath* path, CombineMode mode);
TAV_EXPORT GpStatus GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, CombineMode mode);
TAV_EXPORT GpStatus GdipResetClip(GpGraphics* graphics);
TAV_EXPORT GpStatus GdipGetClip(GpGraphics* graphics, GpRegion* region);
TAV_EXPORT GpStatus GdipTranslateClipI(GpGraphics* graphics, INT dx, INT dy);
TAV_EXPORT GpStatus GdipGetClipBoundsI(GpGraphics* graphics, GpRect* rect);
TAV_EXPORT GpStatus GdipIsVisiblePointI(GpGraphics* graphics, INT x, INT y, BOOL* result);

// Pens.
TAV_EXPORT GpStatus GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen);
TAV_EXPORT GpStatus GdipDeletePen(GpPen* pen);
TAV_EXPORT GpStatus GdipSetPenMode(GpPen* pen, GpPenAlignment alignment);
TAV_EXPORT GpStatus GdipSetPenDashStyle(GpPen* pen, GpDashStyle style);
TAV_EXPORT GpStatus GdipGetPenDashStyle(GpPen* pen, GpDashStyle* style);
// GDI+ measures dashes and gaps in multiples of the pen width: the array {3, 1} on a pen 2 wide
// draws 6 and skips 2.
TAV_EXPORT GpStatus GdipSetPenDashArray(GpPen* pen, const REAL* dashes, INT count);
TAV_EXPORT GpStatus GdipSetPenLineJoin(GpPen* pen, GpLineJoin join);
TAV_EXPORT GpStatus GdipGetPenLineJoin(GpPen* pen, GpLineJoin* join);
TAV_EXPORT GpStatus GdipSetPenStartCap(GpPen* pen, GpLineCap cap);
TAV_EXPORT GpStatus GdipSetPenEndCap(GpPen* pen, GpLineCap cap);
TAV_EXPORT GpStatus GdipGetPenStartCap(GpPen* pen, GpLineCap* cap);
TAV_EXPORT GpStatus GdipGetPenEndCap(GpPen* pen, GpLineCap* cap);
// The digits belong to the name GDI+ exports, so they must stay for callers to link.
TAV_EXPORT GpStatus GdipSetPenDashCap197819(GpPen* pen, GpDashCap cap);
TAV_EXPORT GpStatus GdipGetPenDashCap197819(GpPen* pen, GpDashCap* cap);
TAV_EXPORT GpStatus GdipSetPenMiterLimit(GpPen* pen, REAL limit);
TAV_EXPORT GpStatus GdipSetPenBrushFill(GpPen* pen, GpBrush* brush);
TAV_EXPORT GpStatus GdipGetPenWidth(GpPen* pen, REAL* width);
TAV_EXPORT GpStatus GdipGetPenColor(GpPen* pen, ARGB* color);

// Brushes.
TAV_EXPORT GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
TAV_EXPORT GpStatus GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color);
TAV_EXPORT GpStatus GdipCreateHatchBrush(HatchStyle style, ARGB fore, ARGB back, GpHatch** brush);
TAV_EXPORT GpStatus GdipGetHatchStyle(GpHatch* brush, HatchStyle* style);
TAV_EXPORT GpStatus GdipGetHatchForegroundColor(GpHatch* brush, ARGB* color);
TAV_EXPORT GpStatus GdipGetHatchBackgroundColor(GpHatch* brush, ARGB* color);
TAV_EXPORT GpStatus GdipCreateTexture(GpImage* image, GpWrapMode wrap, GpTexture** brush);
TAV_EXPORT GpStatus GdipSetTextureTransform(GpTexture* brush, const GpMatrix* matrix);
TAV_EXPORT GpStatus GdipGetTextureImage(GpTexture* brush, GpImage** image);
TAV_EXPORT GpStatus GdipCreateLineBrushFromRectI(const GpRect* rect, ARGB c1, ARGB c2,
                                                 LinearGradientMode mode, GpWrapMode wrap,
                                                 GpLineGradient** brush);
TAV_EXPORT GpStatus GdipCreatePathGradientI(const GpPoint* points, INT count, GpWrapMode wrap,
                                            GpPathGradient** brush);
TAV_EXPORT GpStatus GdipSetPathGradientCenterColor(GpPathGradient* brush, ARGB color);
// The count goes in as the number of colours supplied and, by the GDI+ contract, comes out as the
// number used, hence the pointer.
TAV_EXPORT GpStatus GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* brush, const ARGB* colors,
                                                               INT* count);
TAV_EXPORT GpStatus GdipGetPathGradientRectI(GpPathGradient* brush, GpRect* rect);
TAV_EXPORT GpStatus GdipGetBrushType(GpBrush* brush, GpBrushType* type);
TAV_EXPORT GpStatus GdipDeleteBrush(GpBrush* brush);

// Matrices.
TAV_EXPORT GpStatus GdipCreateMatrix(GpMatrix** matrix);
// A point maps to x * m11 + y * m21 + dx and x * m12 + y * m22 + dy. With m11 = 2, m22 = 3 and dx
// = 5, the point (1, 1) becomes (7, 3).
TAV_EXPORT GpStatus GdipCreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy,
                                      GpMatrix** matrix);
TAV_EXPORT GpStatus GdipCloneMatrix(GpMatrix* matrix, GpMatrix** clone);
TAV_EXPORT GpStatus GdipDeleteMatrix(GpMatrix* matrix);
TAV_EXPORT GpStatus GdipSetMatrixElements(GpMatrix* matrix, REAL m11, REAL m12, REAL m21, REAL m22, REAL dx,
                                          REAL dy);
// The caller provides room for six values, written in the order in which GdipCreateMatrix2 takes
// them.
TAV_EXPORT GpStatus GdipGetMatrixElements(const GpMatrix* matrix, REAL* elements);
TAV_EXPORT GpStatus GdipMultiplyMatrix(GpMatrix* matrix, const GpMatrix* other, GpMatrixOrder order);
TAV_EXPORT GpStatus GdipTranslateMatrix(GpMatrix* matrix, REAL dx, REAL dy, GpMatrixOrder order);
TAV_EXPORT GpStatus GdipScaleMatrix(GpMatrix* matrix, REAL sx, REAL sy, GpMatrixOrder order);
TAV_EXPORT GpStatus GdipRotateMatrix(GpMatrix* matrix, REAL angle, GpMatrixOrder order);
TAV_EXPORT GpStatus GdipInvertMatrix(GpMatrix* matrix);
TAV_EXPORT GpStatus GdipIsMatrixInvertible(const GpMatrix* matrix, BOOL* result);
TAV_EXPORT GpStatus GdipTransformMatrixPointsI(GpMatrix* matrix, GpPoint* points, INT count);
TAV_EXPORT GpStatus GdipTransformMatrixPoints(GpMatrix* matrix, GpPointF* points, INT count);

// Paths.
TAV_EXPORT GpStatus GdipCreatePath(GpFillMode mode, GpPath** path);
// Points and types are parallel arrays of count entries, with the type bytes described at
// PathPointType.
TAV_EXPORT GpStatus GdipCreatePath2I(const GpPoint* points, const BYTE* types, INT count, GpFillMode mode,
                                     GpPath** path);
TAV_EXPORT GpStatus GdipDeletePath(GpPath* path);
TAV_EXPORT GpStatus GdipSetPathFillMode(GpPath* path, GpFillMode mode);
TAV_EXPORT GpStatus GdipGetPathFillMode(GpPath* path, GpFillMode* mode);
TAV_EXPORT GpStatus GdipGetPointCount(GpPath* path, INT* count);
// The caller allocates the array, with the number from GdipGetPointCount as its size.
TAV_EXPORT GpStatus GdipGetPathPoints(GpPath* path, GpPointF* points, INT count);
TAV_EXPORT GpStatus GdipGetPathTypes(GpPath* path, BYTE* types, INT count);
// Begins a new figure and leaves the current one open, whereas GdipClosePathFigure joins its end
// to its start.
TAV_EXPORT GpStatus GdipStartPathFigure(GpPath* path);
TAV_EXPORT GpStatus GdipClosePathFigure(GpPath* path);
TAV_EXPORT GpStatus GdipAddPathLine2I(GpPath* path, const GpPoint* points, INT count);
TAV_EXPORT GpStatus GdipAddPathBeziersI(GpPath* path, const GpPoint* points, INT count);
TAV_EXPORT GpStatus GdipAddPathPolygonI(GpPath* path, const GpPoint* points, INT count);
TAV_EXPORT GpStatus GdipAddPathRectangleI(GpPath* path, INT x, INT y, INT width, INT height);
TAV_EXPORT GpStatus GdipAddPathEllipseI(GpPath* path, INT x, INT y, INT width, INT height);
TAV_EXPORT GpStatus GdipAddPathArcI(GpPath* path, INT x, INT y, INT width, INT height, REAL start,
                                    REAL sweep);
TAV_EXPORT GpStatus GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL start,
                                   REAL sweep);
TAV_EXPORT GpStatus GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2);
TAV_EXPORT GpStatus GdipAddPathPieI(GpPath* path, INT x, INT y, INT width, INT height, REAL start,
                                    REAL sweep);
TAV_EXPORT GpStatus GdipAddPathPath(GpPath* path, const GpPath* add, BOOL connect);
TAV_EXPORT GpStatus GdipAddPathString(GpPath* path, const WCHAR* text, INT length, const GpFontFamily* family,
                                      INT style, REAL emSize, const RectF* layout,
                                      const GpStringFormat* format);
TAV_EXPORT GpStatus GdipTransformPath(GpPath* path, GpMatrix* matrix);
TAV_EXPORT GpStatus GdipFlattenPath(GpPath* path, GpMatrix* matrix, REAL flatness);
TAV_EXPORT GpStatus GdipWidenPath(GpPath* path, GpPen* pen, GpMatrix* matrix, REAL flatness);
TAV_EXPORT GpStatus GdipGetPathWorldBounds(GpPath* path, RectF* bounds, const GpMatrix* matrix,
                                           const GpPen* pen);

// Regions.
TAV_EXPORT GpStatus GdipCreateRegion(GpRegion** region);
TAV_EXPORT GpStatus GdipCreateRegionRectI(const GpRect* rect, GpRegion** region);
TAV_EXPORT GpStatus GdipCreateRegionPath(GpPath* path, GpRegion** region);
TAV_EXPORT GpStatus GdipCreateRegionHrgn(HRGN hrgn, GpRegion** region);
TAV_EXPORT GpStatus GdipCloneRegion(GpRegion* region, GpRegion** clone);
TAV_EXPORT GpStatus GdipDeleteRegion(GpRegion* region);
TAV_EXPORT GpStatus GdipSetInfinite(GpRegion* region);
TAV_EXPORT GpStatus GdipSetEmpty(GpRegion* region);
TAV_EXPORT GpStatus GdipCombineRegionRectI(GpRegion* region, const GpRect* rect, CombineMode mode);
TAV_EXPORT GpStatus GdipCombineRegionPath(GpRegion* region, GpPath* path, CombineMode mode);
TAV_EXPORT GpStatus GdipCombineRegionRegion(GpRegion* region, GpRegion* other, CombineMode mode);
TAV_EXPORT GpStatus GdipTranslateRegionI(GpRegion* region, INT dx, INT dy);
TAV_EXPORT GpStatus GdipGetRegionBoundsI(GpRegion* region, GpGraphics* graphics, GpRect* rect);
TAV_EXPORT GpStatus GdipIsInfiniteRegion(GpRegion* region, GpGraphics* graphics, BOOL* result);
TAV_EXPORT GpStatus GdipIsEmptyRegion(GpRegion* region, GpGraphics* graphics, BOOL* result);
TAV_EXPORT GpStatus GdipIsVisibleRegionPointI(GpRegion* region, INT x, INT y, GpGraphics* graphics,
                                              BOOL* result);

// Fonts.
TAV_EXPORT GpStatus GdipCreateFontFromLogfontW(HDC hdc, const LOGFONTW* logfont, GpFont** font);
TAV_EXPORT GpStatus GdipCreateFont(const GpFontFamily* family, REAL emSize, INT style, Unit unit,
                                   GpFont** font);
TAV_EXPORT GpStatus GdipDeleteFont(GpFont* font);
TAV_EXPORT GpStatus GdipGetFamily(GpFont* font, GpFontFamily** family);
TAV_EXPORT GpStatus GdipGetFontSize(GpFont* font, REAL* size);
TAV_EXPORT GpStatus GdipGetFontStyle(GpFont* font, INT* style);
TAV_EXPORT GpStatus GdipGetFontUnit(GpFont* font, Unit* unit);
TAV_EXPORT GpStatus GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* collection,
                                                 GpFontFamily** family);
TAV_EXPORT GpStatus GdipGetGenericFontFamilySansSerif(GpFontFamily** family);
TAV_EXPORT GpStatus GdipDeleteFontFamily(GpFontFamily* family);
TAV_EXPORT GpStatus GdipGetFamilyName(const GpFontFamily* family, WCHAR name[LF_FACESIZE], LANGID language);
TAV_EXPORT GpStatus GdipNewPrivateFontCollection(GpFontCollection** collection);
// Takes the address of the pointer, unlike the other delete functions here, which take the pointer
// itself.
TAV_EXPORT GpStatus GdipDeletePrivateFontCollection(GpFontCollection** collection);
TAV_EXPORT GpStatus GdipPrivateAddMemoryFont(GpFontCollection* collection, const void* memory, INT length);
TAV_EXPORT GpStatus GdipGetFontCollectionFamilyCount(GpFontCollection* collection, INT* count);
TAV_EXPORT GpStatus GdipGetFontCollectionFamilyList(GpFontCollection* collection, INT wanted,
                                                    GpFontFamily* families[], INT* found);

// Images.
TAV_EXPORT GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                              BYTE* scan0, GpBitmap** bitmap);
TAV_EXPORT GpStatus GdipCreateBitmapFromGdiDib(const BITMAPINFO* info, void* bits, GpBitmap** bitmap);
// The pixels are copied, so the GDI bitmap may be changed or deleted afterwards. The palette
// argument is not used.
TAV_EXPORT GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE palette, GpBitmap** bitmap);
TAV_EXPORT GpStatus GdipDisposeImage(GpImage* image);
// The copy shares nothing with the source and needs its own GdipDisposeImage. An open lock is not
// carried over.
TAV_EXPORT GpStatus GdipCloneImage(GpImage* image, GpImage** clone);
TAV_EXPORT GpStatus GdipGetImageWidth(GpImage* image, UINT* width);
TAV_EXPORT GpStatus GdipGetImageHeight(GpImage* image, UINT* height);
TAV_EXPORT GpStatus GdipGetImageType(GpImage* image, ImageType* type);
TAV_EXPORT GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format);
TAV_EXPORT GpStatus GdipGetImagePaletteSize(GpImage* image, INT* size);
TAV_EXPORT GpStatus GdipGetImagePalette(GpImage* image, ColorPalette* palette, INT size);
// Takes 1 to 256 colours. On an indexed bitmap the existing pixels change colour at once, since
// their indices stay the same.
TAV_EXPORT GpStatus GdipSetImagePalette(GpImage* image, const ColorPalette* palette);
TAV_EXPORT GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color);
TAV_EXPORT GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, ARGB color);
TAV_EXPORT GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                                       BitmapData* data);
TAV_EXPORT GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* data);
// A new bitmap of the image scaled to width x height (both 0: 120 x 120) with high-quality filtering.
TAV_EXPORT GpStatus GdipGetImageThumbnail(GpImage* image, UINT width, UINT height, GpImage** thumbnail,
                                          void* callback, void* data);
// A nonzero deleteEmf hands the handle over to the image, so the caller must not delete it after
// that.
TAV_EXPORT GpStatus GdipCreateMetafileFromEmf(HENHMETAFILE emf, BOOL deleteEmf, GpMetafile** metafile);
TAV_EXPORT GpStatus GdipGetMetafileHeaderFromMetafile(GpMetafile* metafile, MetafileHeader* header);
TAV_EXPORT GpStatus GdipGetMetafileHeaderFromEmf(HENHMETAFILE emf, MetafileHeader* header);
TAV_EXPORT GpStatus GdipCreateImageAttributes(GpImageAttributes** attributes);
TAV_EXPORT GpStatus GdipDisposeImageAttributes(GpImageAttributes* attributes);
TAV_EXPORT GpStatus GdipSetImageAttributesRemapTable(GpImageAttributes* attributes, ColorAdjustType type,
                                                     BOOL enable, UINT count, const ColorMap* map);
TAV_EXPORT GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* attributes, ColorAdjustType type,
                                                      BOOL enable, const ColorMatrix* matrix,
                                                      const ColorMatrix* gray, ColorMatrixFlags flags);
