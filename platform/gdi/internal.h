// Objects behind the drawing handles. Private to platform_gdi.
#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gdi/coords.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/font.h"

namespace gdi::detail {

struct Object {
    explicit Object(DWORD t) : type(t) {}
    virtual ~Object() = default;
    DWORD type;
    bool stock = false;
    int stockIndex = -1;
};
using ObjectPtr = std::shared_ptr<Object>;

// Handles are the addresses of live objects; every handle is looked up here before use.
void* register_Object(ObjectPtr object);
ObjectPtr find_Object(const void* handle);
bool unregister_Object(const void* handle);
template <class T>
std::shared_ptr<T> find(const void* handle, DWORD type) {
    auto o = find_Object(handle);
    return o && o->type == type ? std::static_pointer_cast<T>(o) : nullptr;
}
template <class T>
std::shared_ptr<T> find(const void* handle, DWORD type1, DWORD type2) {
    auto o = find_Object(handle);
    return o && (o->type == type1 || o->type == type2) ? std::static_pointer_cast<T>(o) : nullptr;
}

struct Bitmap : Object {
    Bitmap() : Object(OBJ_BITMAP) {}
    ~Bitmap() override;
    int width = 0, height = 0, bpp = 32;
    cairo_surface_t* surface = nullptr;  // ARGB32, opaque pixels for the raster operations
    // DIB sections: the caller-visible rows in DIB layout; synchronised with the surface (pull/push).
    bool dibSection = false;
    std::vector<BYTE> dib;
    std::vector<BYTE> info;  // BITMAPINFO with its colour table
    int stride = 0;
    std::vector<BYTE> alpha;  // the alpha bytes of a 32-bit DIB section (for per-pixel blending)
    bool mono() const { return bpp == 1; }
    void pull();  // DIB rows -> surface
    void push();  // surface -> DIB rows
};
using BitmapPtr = std::shared_ptr<Bitmap>;
BitmapPtr make_Bitmap(int width, int height, int bpp);

struct Brush : Object {
    Brush() : Object(OBJ_BRUSH) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    LONG hatch = 0;
    BitmapPtr pattern;  // BS_PATTERN
    void* patternHandle = nullptr;
    std::vector<BYTE> dib;  // BS_DIBPATTERN: packed DIB
    UINT usage = DIB_RGB_COLORS;
};
using BrushPtr = std::shared_ptr<Brush>;

struct Pen : Object {
    Pen(DWORD t) : Object(t) {}
    DWORD style = PS_SOLID;  // with type, caps and join for extended pens
    LONG width = 0;
    COLORREF color = 0;
    UINT brushStyle = BS_SOLID;
    ULONG_PTR hatch = 0;
    BrushPtr brush;  // pattern of an extended pen
    std::vector<DWORD> entries;
    bool geometric() const { return type == OBJ_PEN || (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
};
using PenPtr = std::shared_ptr<Pen>;

struct Font : Object {
    Font() : Object(OBJ_FONT) {}
    LOGFONTW lf{};  // fixed once the handle exists
    // The face matched for lf and its sizes, kept while the installed fonts stay as they were; measuring
    // would otherwise match the font again for every string.
    struct Match {
        FontFacePtr face;
        double em = 16, xscale = 1;
        unsigned generation = 0;
    };
    mutable std::mutex matchLock;
    mutable Match match;
};
using FontPtr = std::shared_ptr<Font>;

struct Palette : Object {
    Palette() : Object(OBJ_PAL) {}
    std::vector<PALETTEENTRY> entries;
};
using PalettePtr = std::shared_ptr<Palette>;

// A set of device pixels; rectangles in device coordinates.
struct Region : Object {
    Region();
    explicit Region(cairo_region_t* r);
    ~Region() override;
    cairo_region_t* rgn;
};
using RegionPtr = std::shared_ptr<Region>;
RegionPtr make_Region(const RECT& r);
RegionPtr copy_Region(const Region& r);
int region_Complexity(const cairo_region_t* r);
struct Dc;
// Combines a device region into a context's clip (the clip defaults to the whole device).
int combine_Clip(Dc& dc, const cairo_region_t* rgn, int mode);
// Clip and meta region together; null when nothing limits drawing.
RegionPtr effective_Clip(const Dc& dc);
// The device pixels whose centres a shape (drawn in device space) covers.
RegionPtr region_FromShape(int x0, int y0, int w, int h, const std::function<void(cairo_t*)>& shape);

struct Metafile : Object {
    Metafile() : Object(OBJ_ENHMETAFILE) {}
    std::vector<BYTE> data;
    const ENHMETAHEADER* header() const { return reinterpret_cast<const ENHMETAHEADER*>(data.data()); }
};
using MetafilePtr = std::shared_ptr<Metafile>;
// The bytes form a metafile whose header can be trusted (size, signature, nBytes).
bool check_Header(const BYTE* data, size_t size);

struct PointD {
    double x, y;
};

struct GdiPath {
    std::vector<PointD> pts;  // device coordinates
    std::vector<BYTE> types;  // PT_*
    bool active = false;      // between BeginPath and EndPath
    bool done = false;        // ended and not yet used
    void clear() {
        pts.clear();
        types.clear();
        active = done = false;
    }
};

struct DcState {
    int mapMode = MM_TEXT;
    SIZE wExt{1, 1}, vExt{1, 1};
    POINT wOrg{0, 0}, vOrg{0, 0};
    cairo_matrix_t world;
    int gmode = GM_COMPATIBLE;
    PenPtr pen;
    BrushPtr brush;
    FontPtr font;
    PalettePtr palette;
    BitmapPtr bitmap;
    COLORREF text = 0, bk = 0xFFFFFF;
    int bkMode = OPAQUE, fill = ALTERNATE, rop2 = R2_COPYPEN, stretch = BLACKONWHITE,
        arcDir = AD_COUNTERCLOCKWISE;
    UINT align = 0;
    float miter = 10.0f;
    POINT pos{0, 0}, brushOrg{0, 0};
    RegionPtr clip, meta;  // device coordinates; null: none
    GdiPath path;
    DWORD mapperFlags = 0;
    DcState();
};

struct Recorder;
struct PrintDevice;

struct Dc : Object {
    enum Kind { Memory, Screen, Cairo, Meta };
    Dc(Kind k);
    ~Dc() override;
    Kind kind;
    DcState s;
    std::vector<DcState> saved;
    cairo_t* external = nullptr;  // Cairo kind: the caller's context (referenced)
    cairo_matrix_t externalBase;  // its matrix when the context was wrapped: device space
    int dpiX = 96, dpiY = 96;
    int width = 1, height = 1;  // device size in pixels (for Cairo kind as given)
    int technology = DT_RASDISPLAY;
    cairo_matrix_t playback;  // metafile playback: metafile device space -> this device
    // Metafile playback: the metafile's reference device in pixels and millimetres (0: none).
    SIZE metaPixels{0, 0}, metaMillimetres{0, 0};
    std::unique_ptr<Recorder> rec;
    std::shared_ptr<Dc> ref;  // metafile: the reference context
    // Printer contexts: the paper and where the device (its printable area) starts on it; the printing.
    SIZE paper{0, 0};
    POINT paperOffset{0, 0};
    std::shared_ptr<PrintDevice> printer;

    // logical -> device (without the surface base)
    cairo_matrix_t page() const;
    cairo_matrix_t toDevice() const;
    bool monochrome() const { return kind == Memory && (!s.bitmap || s.bitmap->mono()); }
    cairo_surface_t* surface() const;  // Memory: the selected bitmap's surface
};
using DcPtr = std::shared_ptr<Dc>;
DcPtr find_Dc(HDC hdc);

// A cairo context on a device context's pixels, with device space as user space and the clip applied.
class Painter {
public:
    explicit Painter(Dc& dc, bool clip = true);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;
    cairo_t* cr() const { return cr_; }
    explicit operator bool() const { return cr_ != nullptr; }

private:
    cairo_t* cr_ = nullptr;
    bool external_ = false;
};

// Rendering helpers shared by the drawing calls.
void set_Source(cairo_t* cr, Dc& dc, const Brush& brush);  // brush pattern in device space
void apply_Pen(cairo_t* cr, Dc& dc, const Pen& pen);       // width, dashes, caps, joins in device space
// Fills or strokes the current cairo path (device coordinates) with the current brush or pen, honouring ROP2.
void fill_Path(Dc& dc, cairo_t* cr, const Brush& brush);
void stroke_Path(Dc& dc, cairo_t* cr, const Pen& pen);
void fill_Color(Dc& dc, cairo_t* cr, COLORREF color);
bool pen_Dashed(const Pen& pen);
// Combines the pixels a coverage mask covers with a colour by a binary raster operation.
bool apply_MaskRop2(Dc& dc, cairo_surface_t* mask, COLORREF color, int rop2);

// Points and matrices.
// Record coordinates go through the overflow-free helpers of coords.h.
using gdi::add_Long;
using gdi::clamp_Long;
using gdi::height_Of;
using gdi::sub_Long;
using gdi::width_Of;

inline PointD apply(const cairo_matrix_t& m, double x, double y) {
    cairo_matrix_transform_point(&m, &x, &y);
    return {x, y};
}
cairo_matrix_t to_Matrix(const XFORM& xf);
XFORM to_Xform(const cairo_matrix_t& m);
RECT device_Rect(const Dc& dc, const RECT& logical);  // bounding box in device pixels
// Adds the device path a filled box covers. While the mapping keeps boxes upright it is the rectangle of the
// pixels whose centres lie in the box, each edge rounded on its own, so that boxes sharing an edge tile
// without a gap; otherwise the mapped corners, put on pixel centres as shapes are.
void add_BoxPath(cairo_t* cr, const Dc& dc, double l, double t, double r, double b);

// Colour helpers.
inline double red(COLORREF c) {
    return GetRValue(c) / 255.0;
}
inline double green(COLORREF c) {
    return GetGValue(c) / 255.0;
}
inline double blue(COLORREF c) {
    return GetBValue(c) / 255.0;
}
COLORREF palette_Color(const Dc& dc, COLORREF c);  // resolves PALETTEINDEX/PALETTERGB forms

// DIB decoding: a packed DIB (header, colour table, bits) into 32-bit ARGB pixels, top-down,
// non-premultiplied.
struct DibImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool hasAlpha = false;  // 32-bit DIB whose alpha bytes are not all zero
    int bpp = 0;
    std::vector<RGBQUAD> palette;
};
bool decode_Dib(const BITMAPINFO* info, const void* bits, size_t bitsSize, UINT usage, const Dc* dc,
                DibImage& out);
DWORD dib_Stride(int width, int bpp);
// An opaque ARGB32 surface from a decoded DIB (alpha forced to 255 unless keepAlpha).
cairo_surface_t* surface_FromDib(const DibImage& dib, bool keepAlpha);

// Metafile recording: called by every drawing and state call of a metafile context.
struct Recorder {
    std::vector<BYTE> data;
    DWORD records = 0;
    WORD handles = 1;  // slot 0 is the metafile itself
    std::vector<const void*> slots{nullptr};
    RECT bounds{0, 0, -1, -1};
    bool hasBounds = false;
    RECT frame{0, 0, 0, 0};
    bool frameGiven = false;
    std::u16string description;
    std::u16string fileName;
    bool hasFile = false;
};
// Appends one record (type, body after the 8-byte header); returns its offset.
size_t record(Dc& dc, DWORD type, const void* body, size_t bodySize);
template <class T>
void record_Struct(Dc& dc, DWORD type, const T& rec) {
    record(dc, type, reinterpret_cast<const BYTE*>(&rec) + sizeof(EMR), sizeof(T) - sizeof(EMR));
}
void add_Bounds(Dc& dc, const RECT& deviceRect);
void add_LogicalBounds(Dc& dc, const PointD* pts, size_t n, double pad);
// Makes sure the object has a slot in the metafile and returns it (emitting its creation record).
DWORD record_Object(Dc& dc, const void* handle, const Object& obj);
void forget_Object(const void* handle);
void unlist_Recorder(const Dc* dc);  // DeleteObject: records EMR_DELETEOBJECT in every recorder

}  // namespace gdi::detail
