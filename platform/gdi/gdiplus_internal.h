// The classes behind the GDI+ objects. Private to platform_gdi.
#pragma once

#include <memory>
#include <vector>

#include "platform/gdi/font.h"
#include "platform/gdi/gdiplus.h"
#include "platform/gdi/internal.h"

class GpMatrix {
public:
    cairo_matrix_t m;
    GpMatrix() { cairo_matrix_init_identity(&m); }
};

class GpPath {
public:
    std::vector<PointF> pts;
    std::vector<BYTE> types;
    GpFillMode fill = FillModeAlternate;
    bool startNew = true;
    REAL widen = -1;  // > 0: the path stands for the outline of a stroke of this width
    void add(REAL x, REAL y, BYTE type);
    void line(REAL x, REAL y);
    void close();
};

// Regions in GDI+ are trees of shapes combined by the combine modes.
struct RegionNode {
    enum Kind { Empty, Infinite, Shape, Combine } kind = Infinite;
    GpPath path;  // Shape
    CombineMode op = CombineModeReplace;
    std::shared_ptr<const RegionNode> a, b;
};
using RegionNodePtr = std::shared_ptr<const RegionNode>;
RegionNodePtr region_Combine(const RegionNodePtr& a, const RegionNodePtr& b, CombineMode mode);
RegionNodePtr region_Transform(const RegionNodePtr& r, const cairo_matrix_t& m);
bool region_Bounds(const RegionNodePtr& r, double box[4]);  // false when infinite

class GpRegion {
public:
    RegionNodePtr root;
    GpRegion();
};

class GpImageAttributes {
public:
    std::vector<ColorMap> remap;
    bool hasMatrix = false;
    ColorMatrix matrix{};
    ARGB apply(ARGB c) const;
};

class GpPen {
public:
    ~GpPen();
    ARGB color = 0xFF000000;
    REAL width = 1;
    GpUnit unit = UnitWorld;
    GpPenAlignment alignment = PenAlignmentCenter;
    GpDashStyle dash = DashStyleSolid;
    std::vector<REAL> dashes;
    GpLineJoin join = LineJoinMiter;
    GpLineCap startCap = LineCapFlat, endCap = LineCapFlat;
    GpDashCap dashCap = DashCapFlat;
    REAL miter = 10;
    GpBrush* brush = nullptr;  // owned clone
};

class GpFontFamily {
public:
    std::u16string name;
    gdi::FontFacePtr face;  // the regular face (system families are matched again per style)
    bool isStatic = false;
    bool privateFace = false;
};

class GpFontCollection {
public:
    ~GpFontCollection();
    std::vector<GpFontFamily*> families;
};

class GpFont {
public:
    GpFontFamily family;
    gdi::FontFacePtr face;
    REAL size = 12;
    INT style = FontStyleRegular;
    Unit unit = UnitWorld;
};

class GpStringFormat {};

struct GraphicsSaved {
    GraphicsState id;
    cairo_matrix_t world;
    RegionNodePtr clip;
    GpUnit pageUnit;
    REAL pageScale;
    SmoothingMode smoothing;
    InterpolationMode interpolation;
    PixelOffsetMode pixelOffset;
    TextRenderingHint textHint;
    INT originX, originY;
};

class GpGraphics {
public:
    ~GpGraphics();
    HDC hdc = nullptr;  // the context it was made from (or null)
    gdi::detail::DcPtr dc;
    GpBitmap* image = nullptr;          // or the bitmap it draws on
    cairo_matrix_t base;                // device transform of the context at creation
    gdi::detail::RegionPtr deviceClip;  // the context's clip at creation
    cairo_matrix_t world;
    RegionNodePtr clip;  // device coordinates; null: none
    GpUnit pageUnit = UnitDisplay;
    REAL pageScale = 1;
    SmoothingMode smoothing = SmoothingModeNone;
    InterpolationMode interpolation = InterpolationModeBilinear;
    PixelOffsetMode pixelOffset = PixelOffsetModeNone;
    TextRenderingHint textHint = TextRenderingHintSystemDefault;
    UINT textContrast = 4;
    INT originX = 0, originY = 0;
    double dpiX = 96, dpiY = 96;
    std::vector<GraphicsSaved> saved;
    GraphicsState nextState = 1;

    cairo_matrix_t toDevice() const;  // world -> device (with page unit and base)
    int width() const;
    int height() const;
};

// A cairo context on the graphics' pixels with the clip applied; the drawing happens in `begin`/`end`.
class GpPainter {
public:
    explicit GpPainter(GpGraphics& g);
    ~GpPainter();
    cairo_t* cr() const { return cr_; }
    explicit operator bool() const { return cr_ != nullptr; }

private:
    GpGraphics& g_;
    cairo_t* cr_ = nullptr;
    cairo_surface_t* mask_ = nullptr;
    bool external_ = false;
};

void gp_SetSource(cairo_t* cr, GpGraphics& g, const GpBrush& brush);
void gp_PathToCairo(cairo_t* cr, const GpPath& path);
cairo_surface_t* gp_RegionMask(const RegionNodePtr& r, int w, int h);
gdi::FontFacePtr gp_FaceFor(const GpFontFamily& family, INT style);
GpBrush* gp_CloneBrush(const GpBrush* b);

// Draws the source rectangle of an image onto the parallelogram p (upper-left, upper-right, lower-left).
GpStatus gp_DrawImage(GpGraphics* g, GpImage* image, const double p[6], double sx, double sy, double sw,
                      double sh, const GpImageAttributes* attr);
// Plays a metafile onto a context into the rectangle: its EMF+ records where it has them, else its plain
// ones.
GpStatus gp_PlayMetafile(HDC dc, HENHMETAFILE emf, const RECT& rect);
