// Device contexts: creation, state, mapping, saved states and object selection.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/cairo_dc.h"
#include "platform/gdi/internal.h"
#include "platform/text/text.h"

namespace gdi::detail {

// Keeps the drawing state that GDI calls read and change through an HDC, and opens cairo contexts
// for drawing with it. Public functions resolve the handle with find_Dc and work on the current
// DcState `s`; SaveDC copies that whole state onto a stack and RestoreDC copies it back. When a
// metafile recorder is attached, many setters also write a matching record, mostly before they
// change the state. Logical points reach the device through the world transform, then the
// window/viewport mapping, then the playback matrix. Painter turns a memory or cairo context into
// a cairo_t in device units, with the clip applied on request, and undoes its setup when
// destroyed.
DcState::DcState() {
    cairo_matrix_init_identity(&world);
    // The stock tools make a fresh state usable for drawing before the first SelectObject, and
    // give that call a previous object to return.
    pen = find<Pen>(GetStockObject(BLACK_PEN), OBJ_PEN);
    brush = find<Brush>(GetStockObject(WHITE_BRUSH), OBJ_BRUSH);
    font = find<Font>(GetStockObject(SYSTEM_FONT), OBJ_FONT);
    palette = find<Palette>(GetStockObject(DEFAULT_PALETTE), OBJ_PAL);
}

namespace {
// Screen and Cairo kinds share OBJ_DC, so code that must tell them apart looks at `kind`, as
// ReleaseDC does.
DWORD type_Of(Dc::Kind k) {
    switch (k) {
        case Dc::Memory:
            return OBJ_MEMDC;
        case Dc::Meta:
            return OBJ_ENHMETADC;
        default:
            return OBJ_DC;
    }
}

// One 1x1 monochrome bitmap is shared by the memory contexts that have had nothing selected yet.
// It is built on first use and held through a heap pointer that is not deleted, so it does not
// depend on the destruction order of statics at exit.
BitmapPtr default_Bitmap() {
    static auto* bm = [] {
        auto b = make_Bitmap(1, 1, 1);
        b->stock = true;
        register_Object(b);
        return new BitmapPtr(b);
    }();
    return *bm;
}
}  // namespace

Dc::Dc(Kind k) : Object(type_Of(k)), kind(k) {
    cairo_matrix_init_identity(&externalBase);
    cairo_matrix_init_identity(&playback);
    // Only a memory context starts with a bitmap; for the other kinds surface() gives null.
    if (k == Memory) s.bitmap = default_Bitmap();
}

// The recorder list is left first, while the object is still whole. The selected bitmap then gets
// the same push as when SelectObject replaces it, and the last step drops the reference that
// CreateCairoDC took.
Dc::~Dc() {
    if (rec) unlist_Recorder(this);
    if (s.bitmap) s.bitmap->push();
    if (external) cairo_destroy(external);
}

// Builds the window-to-viewport step: device = (logical - wOrg) * vExt / wExt + vOrg, per axis.
// With wExt 100, vExt 50, wOrg 10 and vOrg 5 the scale is 0.5 and the offset 5 - 10 * 0.5 = 0, so
// logical 30 lands on 15. Opposite signs in the two extents flip the axis.
cairo_matrix_t Dc::page() const {
    // Extents are never zero here (the setters refuse zero), but a guard keeps the division safe.
    const double wx = s.wExt.cx ? s.wExt.cx : 1, wy = s.wExt.cy ? s.wExt.cy : 1;
    const double sx = s.vExt.cx / wx, sy = s.vExt.cy / wy;
    cairo_matrix_t m;
    cairo_matrix_init(&m, sx, 0, 0, sy, s.vOrg.x - s.wOrg.x * sx, s.vOrg.y - s.wOrg.y * sy);
    return m;
}

// cairo_matrix_multiply applies its first operand first, so the order here is world, page,
// playback. Swapping operands would, for example, scale the viewport origin by the world
// transform.
cairo_matrix_t Dc::toDevice() const {
    cairo_matrix_t p = page(), r, out;
    cairo_matrix_multiply(&r, &s.world, &p);
    cairo_matrix_multiply(&out, &r, &playback);
    return out;
}

cairo_surface_t* Dc::surface() const {
    return kind == Memory && s.bitmap ? s.bitmap->surface : nullptr;
}

// Leaves cr_ null when there is nothing to draw on: a memory context without a surface, or a
// screen or metafile context. Code using a Painter has to allow for that.
Painter::Painter(Dc& dc, bool clip) {
    if (dc.kind == Dc::Memory) {
        if (!dc.surface()) return;
        cr_ = cairo_create(dc.surface());
    } else if (dc.kind == Dc::Cairo && dc.external) {
        cr_ = dc.external;
        external_ = true;
        cairo_save(cr_);
        // The caller may have changed the matrix since CreateCairoDC. Going back to the captured
        // one keeps device units where they were at creation.
        cairo_set_matrix(cr_, &dc.externalBase);
        // The current path is not part of what cairo_save stores, so a path left by the caller
        // would otherwise join the first shape drawn here.
        cairo_new_path(cr_);
    } else {
        return;
    }
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    if (clip) {
        // No region means no clipping. A region with no rectangles is different: it leaves an
        // empty path, and clipping to that suppresses all drawing.
        if (auto r = effective_Clip(dc)) {
            const int n = cairo_region_num_rectangles(r->rgn);
            for (int i = 0; i < n; ++i) {
                cairo_rectangle_int_t c;
                cairo_region_get_rectangle(r->rgn, i, &c);
                cairo_rectangle(cr_, c.x, c.y, c.width, c.height);
            }
            // The winding rule makes the clip the union of the rectangles. The even-odd default
            // for shapes comes back right after, since the fill rule outlives cairo_clip.
            cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_WINDING);
            cairo_clip(cr_);
            cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
        }
    }
}

// A caller's context is handed back with its saved state and no leftover path, and stays alive. A
// context made for a bitmap is flushed first, so the pixels are up to date for direct access, and
// then destroyed.
Painter::~Painter() {
    if (!cr_) return;
    if (external_) {
        cairo_new_path(cr_);
        cairo_restore(cr_);
    } else {
        cairo_surface_flush(cairo_get_target(cr_));
        cairo_destroy(cr_);
    }
}

}  // namespace gdi::detail

using namespace gdi::detail;

namespace {

// Size in pixels reported by the contexts that GetDC makes; there is no query of a real display.
constexpr int SCREEN_WIDTH = 1280, SCREEN_HEIGHT = 1024;

// Setter helper: records the value in a metafile context, stores it, returns the previous one.
template <class T>
T set_Value(HDC hdc, T DcState::*field, T value, DWORD record, T fail) {
    // An unknown handle returns `fail` with nothing recorded. A `record` of 0 stores the value
    // without writing a record, and otherwise the record carries the value as a DWORD.
    auto dc = find_Dc(hdc);
    if (!dc) return fail;
    if (dc->rec && record) {
        EMRDWORD rec{{}, static_cast<DWORD>(value)};
        record_Struct(*dc, record, rec);
    }
    T old = dc->s.*field;
    dc->s.*field = value;
    return old;
}

// Returns `fail` for an unknown handle, so callers pass a value that the field does not normally
// hold.
template <class T>
T get_Value(HDC hdc, T DcState::*field, T fail) {
    auto dc = find_Dc(hdc);
    return dc ? dc->s.*field : fail;
}

}  // namespace

// Copies only the resolution from the source context, not its size, tools or mapping. A null
// handle is accepted and leaves the default resolution, while an unknown handle fails. Drawing
// goes to the shared 1x1 bitmap until a real one is selected.
HDC CreateCompatibleDC(HDC hdc) {
    auto dc = std::make_shared<Dc>(Dc::Memory);
    if (hdc) {
        auto src = find_Dc(hdc);
        if (!src) return nullptr;
        dc->dpiX = src->dpiX;
        dc->dpiY = src->dpiY;
    }
    return static_cast<HDC>(register_Object(dc));
}

HDC GetDC(HWND hwnd) {
    // Window contexts are not offered: only a null handle, meaning the whole screen, succeeds.
    if (hwnd) return nullptr;
    auto dc = std::make_shared<Dc>(Dc::Screen);
    dc->width = SCREEN_WIDTH;
    dc->height = SCREEN_HEIGHT;
    return static_cast<HDC>(register_Object(dc));
}

// Accepts only contexts of the Screen kind, so a memory or cairo context passed by mistake stays
// registered and must go through DeleteDC.
int ReleaseDC(HWND, HDC hdc) {
    auto dc = find_Dc(hdc);
    if (!dc || dc->kind != Dc::Screen) return 0;
    return unregister_Object(hdc) ? 1 : 0;
}

// The local shared pointer keeps the context alive while its handle is unregistered, so the
// destructor cannot run before this function is finished with it.
BOOL DeleteDC(HDC hdc) {
    auto dc = find_Dc(hdc);
    if (!dc) return FALSE;
    return unregister_Object(hdc) ? TRUE : FALSE;
}

namespace gdi {

HDC CreateCairoDC(cairo_t* cr, int width, int height, int dpiX, int dpiY, int technology) {
    // A cairo context already in an error state ignores drawing, so it is refused here. The
    // positive resolution matters later, because GetDeviceCaps and SetMapMode divide by it.
    if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS || width <= 0 || height <= 0 || dpiX <= 0 ||
        dpiY <= 0)
        return nullptr;
    auto dc = std::make_shared<Dc>(Dc::Cairo);
    dc->external = cairo_reference(cr);
    // This snapshot defines the device space for the lifetime of the context; Painter reinstalls
    // it each time it opens.
    cairo_get_matrix(cr, &dc->externalBase);
    dc->width = width;
    dc->height = height;
    dc->dpiX = dpiX;
    dc->dpiY = dpiY;
    dc->technology = technology;
    return static_cast<HDC>(register_Object(dc));
}

// Changes what later GetDeviceCaps and SetMapMode calls compute. Extents already set by a metric
// mapping mode stay as they are until SetMapMode runs again.
BOOL SetDeviceResolution(HDC hdc, int dpiX, int dpiY) {
    auto dc = find_Dc(hdc);
    if (!dc || dpiX <= 0 || dpiY <= 0) return FALSE;
    dc->dpiX = dpiX;
    dc->dpiY = dpiY;
    return TRUE;
}

}  // namespace gdi

// The returned depth doubles as the level for RestoreDC: the first save returns 1 and is stored at
// index 0. Zero therefore means failure.
int SaveDC(HDC hdc) {
    auto dc = find_Dc(hdc);
    if (!dc) return 0;
    if (dc->rec) record(*dc, EMR_SAVEDC, nullptr, 0);
    dc->saved.push_back(dc->s);
    return static_cast<int>(dc->saved.size());
}

// A positive level names a save by the number SaveDC returned, a negative one counts back from the
// newest. With three saves, level -1 gives index 2 and level 1 gives index 0. Level 0 gives -1 and
// is refused, as is anything beyond the stack.
BOOL RestoreDC(HDC hdc, int level) {
    auto dc = find_Dc(hdc);
    if (!dc) return FALSE;
    const int depth = static_cast<int>(dc->saved.size());
    const int target = level < 0 ? depth + level : level - 1;  // index of the state to restore
    if (target < 0 || target >= depth) return FALSE;
    if (dc->rec) {
        // Recorded relative to the current depth, so it does not depend on how many saves the
        // playing context already holds. Restoring index 0 out of three saves is written as -3.
        EMRDWORD rec{{}, static_cast<DWORD>(target - depth)};
        record_Struct(*dc, EMR_RESTOREDC, rec);
    }
    BitmapPtr before = dc->s.bitmap;
    dc->s = dc->saved[target];
    // Drops the restored state together with the newer ones above it, so the same level cannot be
    // restored twice.
    dc->saved.resize(target);
    // The handover is the one SelectObject performs, push for the bitmap that leaves and pull for
    // the one that arrives. It is skipped when both states hold the same bitmap.
    if (before != dc->s.bitmap) {
        if (before) before->push();
        if (dc->s.bitmap) dc->s.bitmap->pull();
    }
    return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
    auto dc = find_Dc(hdc);
    if (!dc) return 0;
    // A metafile context has no device of its own, so its answers come from the reference context
    // when there is one.
    const Dc& d = dc->kind == Dc::Meta && dc->ref ? *dc->ref : *dc;
    const bool mono = d.monochrome();
    switch (index) {
        case DRIVERVERSION:
            return 0x4000;
        case TECHNOLOGY:
            return d.technology;
        case HORZSIZE:
            // Millimetres from pixels, rounded: 1280 pixels at 96 dpi are 338.67 and report as
            // 339.
            return static_cast<int>(std::lround(d.width * 25.4 / d.dpiX));
        case VERTSIZE:
            return static_cast<int>(std::lround(d.height * 25.4 / d.dpiY));
        case HORZRES:
            return d.width;
        case VERTRES:
            return d.height;
        case BITSPIXEL:
            return mono ? 1 : 32;
        case PLANES:
            return 1;
        case NUMBRUSHES:
        case NUMPENS:
            return -1;
        case NUMFONTS:
            return 0;
        case NUMCOLORS:
            return mono ? 2 : -1;
        case RASTERCAPS:
            return RC_BITBLT | RC_SCALING | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
        case ASPECTX:
        case ASPECTY:
            return 36;
        case ASPECTXY:
            // The diagonal of the 36 by 36 aspect above, 50.9 rounded up; the three values belong
            // together.
            return 51;
        case LOGPIXELSX:
            return d.dpiX;
        case LOGPIXELSY:
            return d.dpiY;
        case SIZEPALETTE:
            return 0;
        case PHYSICALWIDTH:
            // Without a paper size the page equals the drawable area. The test is per axis, so one
            // dimension may fall back while the other does not.
            return d.paper.cx ? d.paper.cx : d.width;
        case PHYSICALHEIGHT:
            return d.paper.cy ? d.paper.cy : d.height;
        case PHYSICALOFFSETX:
            return d.paperOffset.x;
        case PHYSICALOFFSETY:
            return d.paperOffset.y;
        default:
            return 0;
    }
}

// Returns a plain pointer as the handle and adds no ownership; the context keeps its own
// reference. Both pen types share one slot, so asking for either gives the current pen.
HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    auto dc = find_Dc(hdc);
    if (!dc) return nullptr;
    switch (type) {
        case OBJ_PEN:
        case OBJ_EXTPEN:
            return dc->s.pen.get();
        case OBJ_BRUSH:
            return dc->s.brush.get();
        case OBJ_FONT:
            return dc->s.font.get();
        case OBJ_PAL:
            return dc->s.palette.get();
        case OBJ_BITMAP:
            return dc->s.bitmap.get();
        default:
            return nullptr;
    }
}

// The type of the object picks the slot to replace. Pens, brushes and fonts are recorded, bitmaps
// are not, and a palette falls through to null because it goes through SelectPalette.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj) {
    auto dc = find_Dc(hdc);
    auto o = find_Object(obj);
    if (!dc || !o) return nullptr;
    // Stock objects are recorded by flagged index, since playback has them already. Others go
    // through record_Object, which yields the index to refer to; a zero index writes no select
    // record.
    auto note = [&] {
        if (!dc->rec) return;
        EMRDWORD rec{{},
                     o->stock ? ENHMETA_STOCK_OBJECT | static_cast<DWORD>(o->stockIndex)
                              : record_Object(*dc, obj, *o)};
        if (rec.value) record_Struct(*dc, EMR_SELECTOBJECT, rec);
    };
    switch (o->type) {
        case OBJ_PEN:
        case OBJ_EXTPEN: {
            note();
            auto old = dc->s.pen;
            dc->s.pen = std::static_pointer_cast<Pen>(o);
            return old.get();
        }
        case OBJ_BRUSH: {
            note();
            auto old = dc->s.brush;
            dc->s.brush = std::static_pointer_cast<Brush>(o);
            return old.get();
        }
        case OBJ_FONT: {
            note();
            auto old = dc->s.font;
            dc->s.font = std::static_pointer_cast<Font>(o);
            return old.get();
        }
        case OBJ_BITMAP: {
            // Other kinds draw on a target fixed at creation, or on none, so a bitmap cannot be
            // attached to them.
            if (dc->kind != Dc::Memory) return nullptr;
            auto bm = std::static_pointer_cast<Bitmap>(o);
            auto old = dc->s.bitmap;
            // The old bitmap is pushed before the new one is pulled, which also keeps the order
            // right when the same bitmap is selected again.
            if (old) old->push();
            bm->pull();
            dc->s.bitmap = bm;
            // Size queries and the metric mapping modes read these fields, so they have to follow
            // the bitmap.
            dc->width = bm->width;
            dc->height = bm->height;
            return old.get();
        }
        case OBJ_REGION:
            // A region is not kept as a selected object. It becomes the clip, and the result is
            // the code from SelectClipRgn cast to a handle, not a previous object to select back.
            return reinterpret_cast<HGDIOBJ>(
                static_cast<INT_PTR>(SelectClipRgn(hdc, static_cast<HRGN>(obj))));
        default:
            return nullptr;
    }
}

HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL) {
    auto dc = find_Dc(hdc);
    auto p = find<Palette>(pal, OBJ_PAL);
    if (!dc || !p) return nullptr;
    if (dc->rec) {
        EMRDWORD rec{{},
                     p->stock ? ENHMETA_STOCK_OBJECT | static_cast<DWORD>(p->stockIndex)
                              : record_Object(*dc, pal, *p)};
        record_Struct(*dc, EMR_SELECTPALETTE, rec);
    }
    auto old = dc->s.palette;
    dc->s.palette = p;
    return static_cast<HPALETTE>(static_cast<void*>(old.get()));
}

// Performs no colour matching; the result is just the entry count of the selected palette.
UINT RealizePalette(HDC hdc) {
    auto dc = find_Dc(hdc);
    if (!dc) return GDI_ERROR;
    if (dc->rec) record(*dc, EMR_REALIZEPALETTE, nullptr, 0);
    return dc->s.palette ? static_cast<UINT>(dc->s.palette->entries.size()) : 0;
}

// Mapping.

namespace {

// Shrinks the viewport extent on the axis with the larger scale until both scales match, keeping
// its sign so the axis direction survives. Window 100x100 with viewport 200x50 has scales 2 and
// 0.5, so the viewport becomes 50x50. The minimum of 1 stops rounding from producing a zero
// extent. The window extents are left alone.
void adjust_Isotropic(Dc& dc) {
    if (dc.s.mapMode != MM_ISOTROPIC || !dc.s.wExt.cx || !dc.s.wExt.cy) return;
    const double sx = std::abs(static_cast<double>(dc.s.vExt.cx) / dc.s.wExt.cx);
    const double sy = std::abs(static_cast<double>(dc.s.vExt.cy) / dc.s.wExt.cy);
    auto sign = [](LONG v) { return v < 0 ? -1L : 1L; };
    if (sx < sy)
        dc.s.vExt.cy = sign(dc.s.vExt.cy) * std::max(1L, std::lround(std::abs(dc.s.wExt.cy) * sx));
    else if (sy < sx)
        dc.s.vExt.cx = sign(dc.s.vExt.cx) * std::max(1L, std::lround(std::abs(dc.s.wExt.cx) * sy));
    if (dc.s.vExt.cx == 0) dc.s.vExt.cx = 1;
    if (dc.s.vExt.cy == 0) dc.s.vExt.cy = 1;
}

// True for the two modes in which a caller may choose the extents; in the fixed modes the extent
// setters leave them alone.
bool variable(const Dc& dc) {
    return dc.s.mapMode == MM_ISOTROPIC || dc.s.mapMode == MM_ANISOTROPIC;
}

// R must hold a record header followed by one pair of LONGs, as the extent and origin records do.
// Does nothing without a recorder.
template <class R>
void record_Pair(Dc& dc, DWORD type, LONG a, LONG b) {
    if (!dc.rec) return;
    R rec{{}, {a, b}};
    record_Struct(dc, type, rec);
}

}  // namespace

// Fixed modes express the device size twice, as logical units in the window extent and as pixels
// in the viewport extent. For 1280 pixels at 96 dpi the width is 339 mm, so MM_LOMETRIC sets 3390
// units against 1280 pixels. Origins are not touched. Returns the previous mode, or 0 on failure.
int SetMapMode(HDC hdc, int mode) {
    auto dc = find_Dc(hdc);
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    if (dc->rec) {
        EMRDWORD rec{{}, static_cast<DWORD>(mode)};
        record_Struct(*dc, EMR_SETMAPMODE, rec);
    }
    const int old = dc->s.mapMode;
    dc->s.mapMode = mode;
    const Dc& d = dc->kind == Dc::Meta && dc->ref ? *dc->ref : *dc;
    // At least 1 mm, so a tiny device such as the 1x1 default bitmap does not round to a zero
    // window extent.
    LONG hmm = static_cast<LONG>(std::max(1L, std::lround(d.width * 25.4 / d.dpiX)));
    LONG vmm = static_cast<LONG>(std::max(1L, std::lround(d.height * 25.4 / d.dpiY)));
    LONG hres = d.width, vres = d.height;
    // A metafile being played maps by the device it was recorded against. Sizes up to 100000 keep the
    // extents below within 32 bits.
    auto usable = [](SIZE v) { return v.cx > 0 && v.cy > 0 && v.cx <= 100000 && v.cy <= 100000; };
    // Both sizes must be plausible, otherwise neither is used: mixing recorded pixels with this
    // device's millimetres would give a wrong scale.
    if (usable(dc->metaPixels) && usable(dc->metaMillimetres)) {
        hmm = dc->metaMillimetres.cx, vmm = dc->metaMillimetres.cy;
        hres = dc->metaPixels.cx, vres = dc->metaPixels.cy;
    }
    auto set = [&](LONG wx, LONG wy) {
        dc->s.wExt = {std::max<LONG>(1, wx), std::max<LONG>(1, wy)};
        // The negative height makes logical y grow upwards, as the metric and English modes
        // require. MM_TEXT avoids this helper and keeps y growing downwards.
        dc->s.vExt = {hres, -vres};
    };
    switch (mode) {
        case MM_TEXT:
            dc->s.wExt = dc->s.vExt = {1, 1};
            break;
        case MM_LOMETRIC:
            set(hmm * 10, vmm * 10);
            break;
        case MM_HIMETRIC:
            set(hmm * 100, vmm * 100);
            break;
        case MM_LOENGLISH:
            set(hmm * 1000 / 254, vmm * 1000 / 254);
            break;
        case MM_HIENGLISH:
            set(hmm * 10000 / 254, vmm * 10000 / 254);
            break;
        case MM_TWIPS:
            set(hmm * 14400 / 254, vmm * 14400 / 254);
            break;
        case MM_ISOTROPIC:
            // Coming from a fixed mode, the extents start at 0.1 mm units. Coming from the other
            // adjustable mode, the caller's extents are kept and only evened out.
            if (old != MM_ISOTROPIC && old != MM_ANISOTROPIC) set(hmm * 10, vmm * 10);
            adjust_Isotropic(*dc);
            break;
        default:
            break;  // MM_ANISOTROPIC keeps the extents
    }
    return old;
}

int GetMapMode(HDC hdc) {
    return get_Value(hdc, &DcState::mapMode, 0);
}

// In a fixed mode the call succeeds without changing anything. In an adjustable mode a zero extent
// is refused, which keeps page() from dividing by zero. `old` gets the extent from before the call
// in either case.
BOOL SetWindowExtEx(HDC hdc, int cx, int cy, SIZE* old) {
    auto dc = find_Dc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->s.wExt;
    record_Pair<EMRSETEXTEX>(*dc, EMR_SETWINDOWEXTEX, cx, cy);
    if (!variable(*dc)) return TRUE;
    if (cx == 0 || cy == 0) return FALSE;
    dc->s.wExt = {cx, cy};
    adjust_Isotropic(*dc);
    return TRUE;
}

BOOL SetViewportExtEx(HDC hdc, int cx, int cy, SIZE* old) {
    auto dc = find_Dc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->s.vExt;
    record_Pair<EMRSETEXTEX>(*dc, EMR_SETVIEWPORTEXTEX, cx, cy);
    if (!variable(*dc)) return TRUE;
    if (cx == 0 || cy == 0) return FALSE;
    dc->s.vExt = {cx, cy};
    // In isotropic mode the stored extent can be smaller than the one asked for, so
    // GetViewportExtEx may not return the values passed in.
    adjust_Isotropic(*dc);
    return TRUE;
}

BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) {
    auto dc = find_Dc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->s.wOrg;
    record_Pair<EMRPOINTREC>(*dc, EMR_SETWINDOWORGEX, x, y);
    dc->s.wOrg = {x, y};
    return TRUE;
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) {
    auto dc = find_Dc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->s.vOrg;
    record_Pair<EMRPOINTREC>(*dc, EMR_SETVIEWPORTORGEX, x, y);
    dc->s.vOrg = {x, y};
    return TRUE;
}

// Goes through SetWindowOrgEx, so a recording holds the resulting absolute origin instead of an
// offset.
BOOL OffsetWindowOrgEx(HDC hdc, int dx, int dy, POINT* old) {
    POINT o;
    if (!GetWindowOrgEx(hdc, &o)) return FALSE;
    if (old) *old = o;
    return SetWindowOrgEx(hdc, o.x + dx, o.y + dy, nullptr);
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old) {
    POINT o;
    if (!GetViewportOrgEx(hdc, &o)) return FALSE;
    if (old) *old = o;
    return SetViewportOrgEx(hdc, o.x + dx, o.y + dy, nullptr);
}

BOOL GetWindowExtEx(HDC hdc, SIZE* s) {
    auto dc = find_Dc(hdc);
    if (!dc || !s) return FALSE;
    *s = dc->s.wExt;
    return TRUE;
}
BOOL GetViewportExtEx(HDC hdc, SIZE* s) {
    auto dc = find_Dc(hdc);
    if (!dc || !s) return FALSE;
    *s = dc->s.vExt;
    return TRUE;
}
BOOL GetWindowOrgEx(HDC hdc, POINT* p) {
    auto dc = find_Dc(hdc);
    if (!dc || !p) return FALSE;
    *p = dc->s.wOrg;
    return TRUE;
}
BOOL GetViewportOrgEx(HDC hdc, POINT* p) {
    auto dc = find_Dc(hdc);
    if (!dc || !p) return FALSE;
    *p = dc->s.vOrg;
    return TRUE;
}

namespace {
// Shared by the window and viewport versions; `ext` selects the field. Each axis is multiplied
// before dividing, with rounding: 100 scaled by 3/2 gives 150.
BOOL scale_Ext(HDC hdc, SIZE DcState::*ext, DWORD type, int xn, int xd, int yn, int yd, SIZE* old) {
    auto dc = find_Dc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->s.*ext;
    if (dc->rec) {
        EMRSCALEEXTEX rec{{}, xn, xd, yn, yd};
        record_Struct(*dc, type, rec);
    }
    if (!variable(*dc)) return TRUE;
    if (xd == 0 || yd == 0) return FALSE;
    SIZE s{MulDiv((dc->s.*ext).cx, xn, xd), MulDiv((dc->s.*ext).cy, yn, yd)};
    // A small extent can round to nothing, as 1 scaled by 1/4 does. Refusing it leaves the old
    // extents in place.
    if (s.cx == 0 || s.cy == 0) return FALSE;
    dc->s.*ext = s;
    adjust_Isotropic(*dc);
    return TRUE;
}
}  // namespace

BOOL ScaleWindowExtEx(HDC hdc, int xn, int xd, int yn, int yd, SIZE* old) {
    return scale_Ext(hdc, &DcState::wExt, EMR_SCALEWINDOWEXTEX, xn, xd, yn, yd, old);
}
BOOL ScaleViewportExtEx(HDC hdc, int xn, int xd, int yn, int yd, SIZE* old) {
    return scale_Ext(hdc, &DcState::vExt, EMR_SCALEVIEWPORTEXTEX, xn, xd, yn, yd, old);
}

int SetGraphicsMode(HDC hdc, int mode) {
    auto dc = find_Dc(hdc);
    if (!dc || (mode != GM_COMPATIBLE && mode != GM_ADVANCED)) return 0;
    const int old = dc->s.gmode;
    // Leaving the advanced mode needs an identity world transform.
    if (mode == GM_COMPATIBLE && old == GM_ADVANCED) {
        // The comparison is exact, so a transform that is merely close to identity also blocks the
        // change. ModifyWorldTransform with MWT_IDENTITY resets it exactly.
        const auto& w = dc->s.world;
        if (w.xx != 1 || w.yx != 0 || w.xy != 0 || w.yy != 1 || w.x0 != 0 || w.y0 != 0) return 0;
    }
    dc->s.gmode = mode;
    return old;
}

int GetGraphicsMode(HDC hdc) {
    return get_Value(hdc, &DcState::gmode, 0);
}

BOOL SetWorldTransform(HDC hdc, const XFORM* xf) {
    auto dc = find_Dc(hdc);
    if (!dc || !xf || dc->s.gmode != GM_ADVANCED) return FALSE;
    cairo_matrix_t m = to_Matrix(*xf);
    // cairo_matrix_invert overwrites its argument, hence the copy. A transform without an inverse
    // is refused because DPtoLP needs to run the mapping backwards.
    cairo_matrix_t test = m;
    if (cairo_matrix_invert(&test) != CAIRO_STATUS_SUCCESS) return FALSE;
    if (dc->rec) {
        EMRSETWORLDTRANSFORM rec{{}, *xf};
        record_Struct(*dc, EMR_SETWORLDTRANSFORM, rec);
    }
    dc->s.world = m;
    return TRUE;
}

BOOL GetWorldTransform(HDC hdc, XFORM* xf) {
    auto dc = find_Dc(hdc);
    if (!dc || !xf) return FALSE;
    *xf = to_Xform(dc->s.world);
    return TRUE;
}

// Computes the new transform aside and stores it only once it has proved invertible, so a failed
// call leaves the old one in force. Needs GM_ADVANCED, like SetWorldTransform.
BOOL ModifyWorldTransform(HDC hdc, const XFORM* xf, DWORD mode) {
    auto dc = find_Dc(hdc);
    if (!dc || dc->s.gmode != GM_ADVANCED) return FALSE;
    cairo_matrix_t m, r;
    switch (mode) {
        case MWT_IDENTITY:
            cairo_matrix_init_identity(&r);
            break;
        case MWT_LEFTMULTIPLY:
            if (!xf) return FALSE;
            m = to_Matrix(*xf);
            // Left multiplication applies the new transform before the current one. With a current
            // scale of 2 and a new shift of 10, x = 1 gives (1 + 10) * 2 = 22 here, but 1 * 2 + 10
            // = 12 with the right multiplication below.
            cairo_matrix_multiply(&r, &m, &dc->s.world);
            break;
        case MWT_RIGHTMULTIPLY:
            if (!xf) return FALSE;
            m = to_Matrix(*xf);
            cairo_matrix_multiply(&r, &dc->s.world, &m);
            break;
        case MWT_SET:
            if (!xf) return FALSE;
            r = to_Matrix(*xf);
            break;
        default:
            return FALSE;
    }
    cairo_matrix_t test = r;
    if (cairo_matrix_invert(&test) != CAIRO_STATUS_SUCCESS) return FALSE;
    if (dc->rec) {
        // MWT_IDENTITY allows a null transform, yet the record has a field for one, so identity
        // fills it.
        EMRMODIFYWORLDTRANSFORM rec{{}, xf ? *xf : XFORM{1, 0, 0, 1, 0, 0}, mode};
        record_Struct(*dc, EMR_MODIFYWORLDTRANSFORM, rec);
    }
    dc->s.world = r;
    return TRUE;
}

BOOL CombineTransform(XFORM* out, const XFORM* a, const XFORM* b) {
    if (!out || !a || !b) return FALSE;
    // Both inputs are converted before the output is written, so `out` may be the same structure
    // as `a` or `b`. The result applies `a` first, then `b`.
    cairo_matrix_t ma = to_Matrix(*a), mb = to_Matrix(*b), r;
    cairo_matrix_multiply(&r, &ma, &mb);
    *out = to_Xform(r);
    return TRUE;
}

namespace {
// Converts in place. The inverse is found before the loop, so a failure leaves the points
// untouched. A null array is accepted only with a zero count.
BOOL map_Points(HDC hdc, POINT* pts, int count, bool inverse) {
    auto dc = find_Dc(hdc);
    if (!dc || (!pts && count)) return FALSE;
    cairo_matrix_t m = dc->toDevice();
    if (inverse && cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) return FALSE;
    for (int i = 0; i < count; ++i) {
        PointD p = apply(m, pts[i].x, pts[i].y);
        // Halves round towards positive infinity, 2.5 to 3 and -2.5 to -2, so rounding does not
        // change direction at the origin. Results outside the 32-bit range are held to its ends.
        pts[i] = {clamp_Long(std::floor(p.x + 0.5)), clamp_Long(std::floor(p.y + 0.5))};
    }
    return TRUE;
}
}  // namespace

BOOL DPtoLP(HDC hdc, POINT* pts, int count) {
    return map_Points(hdc, pts, count, true);
}
BOOL LPtoDP(HDC hdc, POINT* pts, int count) {
    return map_Points(hdc, pts, count, false);
}

// Attributes.

COLORREF SetTextColor(HDC hdc, COLORREF c) {
    // Zero is black, a valid colour, so failure needs the separate CLR_INVALID value.
    return set_Value(hdc, &DcState::text, c, EMR_SETTEXTCOLOR, static_cast<COLORREF>(CLR_INVALID));
}
COLORREF GetTextColor(HDC hdc) {
    return get_Value(hdc, &DcState::text, static_cast<COLORREF>(CLR_INVALID));
}
COLORREF SetBkColor(HDC hdc, COLORREF c) {
    return set_Value(hdc, &DcState::bk, c, EMR_SETBKCOLOR, static_cast<COLORREF>(CLR_INVALID));
}
COLORREF GetBkColor(HDC hdc) {
    return get_Value(hdc, &DcState::bk, static_cast<COLORREF>(CLR_INVALID));
}
int SetBkMode(HDC hdc, int mode) {
    // Checked before the handle is used, so an invalid mode is neither recorded nor stored.
    if (mode != OPAQUE && mode != TRANSPARENT) return 0;
    return set_Value(hdc, &DcState::bkMode, mode, EMR_SETBKMODE, 0);
}
int GetBkMode(HDC hdc) {
    return get_Value(hdc, &DcState::bkMode, 0);
}
int SetPolyFillMode(HDC hdc, int mode) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return set_Value(hdc, &DcState::fill, mode, EMR_SETPOLYFILLMODE, 0);
}
int GetPolyFillMode(HDC hdc) {
    return get_Value(hdc, &DcState::fill, 0);
}
int SetROP2(HDC hdc, int rop) {
    if (rop < R2_BLACK || rop > R2_WHITE) return 0;
    return set_Value(hdc, &DcState::rop2, rop, EMR_SETROP2, 0);
}
int GetROP2(HDC hdc) {
    return get_Value(hdc, &DcState::rop2, 0);
}
int SetStretchBltMode(HDC hdc, int mode) {
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return set_Value(hdc, &DcState::stretch, mode, EMR_SETSTRETCHBLTMODE, 0);
}
int GetStretchBltMode(HDC hdc) {
    return get_Value(hdc, &DcState::stretch, 0);
}
UINT SetTextAlign(HDC hdc, UINT align) {
    // Zero is a valid alignment, so GDI_ERROR marks failure here and in GetTextAlign.
    return set_Value(hdc, &DcState::align, align, EMR_SETTEXTALIGN, GDI_ERROR);
}
UINT GetTextAlign(HDC hdc) {
    return get_Value(hdc, &DcState::align, GDI_ERROR);
}
int SetArcDirection(HDC hdc, int dir) {
    if (dir != AD_COUNTERCLOCKWISE && dir != AD_CLOCKWISE) return 0;
    return set_Value(hdc, &DcState::arcDir, dir, EMR_SETARCDIRECTION, 0);
}
int GetArcDirection(HDC hdc) {
    return get_Value(hdc, &DcState::arcDir, 0);
}
DWORD SetMapperFlags(HDC hdc, DWORD flags) {
    return set_Value(hdc, &DcState::mapperFlags, flags, EMR_SETMAPPERFLAGS, GDI_ERROR);
}

BOOL SetMiterLimit(HDC hdc, float limit, float* old) {
    auto dc = find_Dc(hdc);
    // Written as a negated comparison so that NaN is refused along with limits below 1.
    if (!dc || !(limit >= 1.0f)) return FALSE;
    if (old) *old = dc->s.miter;
    if (dc->rec) {
        EMRSETMITERLIMIT rec{{}, limit};
        record_Struct(*dc, EMR_SETMITERLIMIT, rec);
    }
    dc->s.miter = limit;
    return TRUE;
}

BOOL GetMiterLimit(HDC hdc, float* limit) {
    auto dc = find_Dc(hdc);
    if (!dc || !limit) return FALSE;
    *limit = dc->s.miter;
    return TRUE;
}

BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* old) {
    auto dc = find_Dc(hdc);
    if (!dc) return FALSE;
    if (old) *old = dc->s.brushOrg;
    record_Pair<EMRPOINTREC>(*dc, EMR_SETBRUSHORGEX, x, y);
    dc->s.brushOrg = {x, y};
    return TRUE;
}

BOOL GetBrushOrgEx(HDC hdc, POINT* p) {
    auto dc = find_Dc(hdc);
    if (!dc || !p) return FALSE;
    *p = dc->s.brushOrg;
    return TRUE;
}

// The position lives in the saved state, so RestoreDC brings it back together with the tools and
// mapping.
BOOL GetCurrentPositionEx(HDC hdc, POINT* p) {
    auto dc = find_Dc(hdc);
    if (!dc || !p) return FALSE;
    *p = dc->s.pos;
    return TRUE;
}
