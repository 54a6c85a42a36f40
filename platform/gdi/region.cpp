// Regions (sets of device pixels) and the clipping of device contexts.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/internal.h"

namespace gdi::detail {

Region::Region() : Object(OBJ_REGION), rgn(cairo_region_create()) {}
// Takes over the caller's reference to the cairo region, which the destructor releases. A region
// that something else still owns must come in as a cairo_region_copy, as in copy_Region.
Region::Region(cairo_region_t* r) : Object(OBJ_REGION), rgn(r) {}
Region::~Region() {
    cairo_region_destroy(rgn);
}

// The corners may come in either order: {10, 5, 2, 9} gives x 2, y 5, width 8, height 4.
RegionPtr make_Region(const RECT& r) {
    cairo_rectangle_int_t c{std::min(r.left, r.right), std::min(r.top, r.bottom), std::abs(width_Of(r)),
                            std::abs(height_Of(r))};
    return std::make_shared<Region>(cairo_region_create_rectangle(&c));
}

RegionPtr copy_Region(const Region& r) {
    return std::make_shared<Region>(cairo_region_copy(r.rgn));
}

// The result code that the region and clip functions hand back. It follows the number of
// rectangles cairo needs, so an L-shaped region, which takes two, is COMPLEXREGION.
int region_Complexity(const cairo_region_t* r) {
    const int n = cairo_region_num_rectangles(r);
    return n == 0 ? NULLREGION : (n == 1 ? SIMPLEREGION : COMPLEXREGION);
}

// Maps all four corners and takes their bounding box, because under a rotation any corner can
// become the outermost one. A quarter turn can take {0, 0, 10, 10} to {-10, 0, 0, 10}. The result
// is ordered even when the mapping flips an axis.
RECT device_Rect(const Dc& dc, const RECT& l) {
    const cairo_matrix_t m = dc.toDevice();
    PointD p[4] = {apply(m, l.left, l.top), apply(m, l.right, l.top), apply(m, l.right, l.bottom),
                   apply(m, l.left, l.bottom)};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    // Rounds to the nearest pixel. The limit of 0x3FFFFFFF on either side keeps the difference of
    // two edges at 0x7FFFFFFE or less, so a width or height taken from the result still fits 32
    // signed bits.
    auto clampi = [](double v) {
        return static_cast<LONG>(std::clamp(std::lround(v), -0x3FFFFFFFL, 0x3FFFFFFFL));
    };
    return {clampi(x0), clampi(y0), clampi(x1), clampi(y1)};
}

namespace {

// The starting region for combining when the context has no clip. It is at least one pixel in
// size, so a context with a zero width or height does not start from an empty region.
RegionPtr device_Region(const Dc& dc) {
    return make_Region({0, 0, std::max(1, dc.width), std::max(1, dc.height)});
}

// Changes dst in place. An unknown mode leaves it as it was, so the callers check the mode first
// and report ERROR themselves.
void combine(cairo_region_t* dst, const cairo_region_t* src, int mode) {
    switch (mode) {
        case RGN_AND:
            cairo_region_intersect(dst, src);
            break;
        case RGN_OR:
            cairo_region_union(dst, src);
            break;
        case RGN_XOR:
            cairo_region_xor(dst, src);
            break;
        case RGN_DIFF:
            cairo_region_subtract(dst, src);
            break;
        default:
            break;
    }
}

}  // namespace

// RGN_COPY replaces the clip, and a null region then removes it. The other modes need a region and
// start from the current clip, or from the whole device when there is none: on a 100 by 50 device
// without a clip, RGN_DIFF with {0, 0, 10, 50} leaves {10, 0, 100, 50}.
int combine_Clip(Dc& dc, const cairo_region_t* rgn, int mode) {
    if (mode == RGN_COPY) {
        dc.s.clip = rgn ? std::make_shared<Region>(cairo_region_copy(rgn)) : nullptr;
    } else {
        // The range test relies on RGN_AND, RGN_OR, RGN_XOR and RGN_DIFF being consecutive values.
        if (!rgn || mode < RGN_AND || mode > RGN_DIFF) return ERROR;
        // The combination is made in a new region that then takes the clip's place, so another
        // holder of the old RegionPtr keeps its pixels unchanged.
        auto clip = dc.s.clip ? copy_Region(*dc.s.clip) : device_Region(dc);
        combine(clip->rgn, rgn, mode);
        dc.s.clip = clip;
    }
    // No clip means no limit and counts as SIMPLEREGION. That differs from a clip with no pixels,
    // which is NULLREGION and lets nothing be drawn.
    if (!dc.s.clip) return SIMPLEREGION;
    return region_Complexity(dc.s.clip->rgn);
}

// The region that drawing may touch: clip and meta region, or null when nothing limits it.
RegionPtr effective_Clip(const Dc& dc) {
    if (!dc.s.clip && !dc.s.meta) return nullptr;
    // Works on a copy, since the intersection below would otherwise narrow the context's own clip.
    RegionPtr r = dc.s.clip ? copy_Region(*dc.s.clip) : copy_Region(*dc.s.meta);
    if (dc.s.clip && dc.s.meta) cairo_region_intersect(r->rgn, dc.s.meta->rgn);
    return r;
}

// Device pixels covered by a path filled in device space (used for clip paths and elliptic regions).
RegionPtr region_FromShape(int x0, int y0, int w, int h, const std::function<void(cairo_t*)>& shape) {
    // Draws the shape into a mask whose pixel (0, 0) is the device pixel (x0, y0), then turns each
    // row's covered runs into rectangles.
    auto r = std::make_shared<Region>();
    // An empty box, or one of more than 64 Mi pixels, gives an empty region: 8192 by 8192 is still
    // drawn, 8193 by 8192 is not. The product is taken in 64 bits because it can overflow an int.
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > 64LL * 1024 * 1024) return r;
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* cr = cairo_create(mask);
    // Lets the shape draw in device coordinates while the mask covers only its box.
    cairo_translate(cr, -x0, -y0);
    // Without antialiasing a pixel is either fully covered or not at all, which is what a region
    // can express.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    shape(cr);
    cairo_destroy(cr);
    // Cairo must finish its pending drawing before the pixels are read directly.
    cairo_surface_flush(mask);
    const unsigned char* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = data + y * stride;
        // The body moves x itself, by one over an uncovered pixel or past a whole run. With x0 =
        // 10, covered columns 3 to 6 become a rectangle at x 13 of width 4.
        for (int x = 0; x < w;) {
            if (row[x] < 128) {
                ++x;
                continue;
            }
            int e = x;
            while (e < w && row[e] >= 128)
                ++e;
            cairo_rectangle_int_t c{x0 + x, y0 + y, e - x, 1};
            cairo_region_union_rectangle(r->rgn, &c);
            x = e;
        }
    }
    cairo_surface_destroy(mask);
    return r;
}

}  // namespace gdi::detail

using namespace gdi::detail;

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
    return static_cast<HRGN>(register_Object(make_Region({left, top, right, bottom})));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
    return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
    const int x0 = std::min(left, right), y0 = std::min(top, bottom);
    const int w = std::abs(sub_Long(right, left)), h = std::abs(sub_Long(bottom, top));
    // A unit circle is moved to the middle of the box and scaled to its half sizes: (0, 0, 20, 10)
    // gives the centre (10, 5) and the radii 10 and 5. The path keeps its shape when the matrix is
    // restored before the fill.
    auto r = region_FromShape(x0, y0, w, h, [&](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, x0 + w / 2.0, y0 + h / 2.0);
        cairo_scale(cr, w / 2.0, h / 2.0);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
    });
    return static_cast<HRGN>(register_Object(r));
}

HRGN ExtCreateRegion(const XFORM* xf, DWORD size, const RGNDATA* data) {
    if (!data || size < sizeof(RGNDATAHEADER) || data->rdh.dwSize < sizeof(RGNDATAHEADER) ||
        data->rdh.iType != RDH_RECTANGLES)
        return nullptr;
    const DWORD count = data->rdh.nCount;
    // Dividing the room left avoids the overflow that count * sizeof(RECT) could have. If dwSize
    // exceeds size, the unsigned difference wraps to a large number, and the second test rejects
    // the data.
    if (count > (size - data->rdh.dwSize) / sizeof(RECT) || data->rdh.dwSize > size) return nullptr;
    auto r = std::make_shared<Region>();
    // The rectangles start where the header says it ends, so a header longer than RGNDATAHEADER is
    // accepted.
    const auto* rects = reinterpret_cast<const BYTE*>(data) + data->rdh.dwSize;
    cairo_matrix_t m;
    if (xf) m = to_Matrix(*xf);
    for (DWORD i = 0; i < count; ++i) {
        RECT rc;
        // Copied out because dwSize is the caller's number and may leave the rectangles unaligned.
        std::memcpy(&rc, rects + i * sizeof(RECT), sizeof(RECT));
        if (xf) {
            PointD a = apply(m, rc.left, rc.top), b = apply(m, rc.right, rc.bottom);
            rc = {clamp_Long(std::round(std::min(a.x, b.x))), clamp_Long(std::round(std::min(a.y, b.y))),
                  clamp_Long(std::round(std::max(a.x, b.x))), clamp_Long(std::round(std::max(a.y, b.y)))};
        }
        // Empty and reversed rectangles add nothing here, unlike in make_Region, which puts the
        // corners in order.
        if (rc.right <= rc.left || rc.bottom <= rc.top) continue;
        cairo_rectangle_int_t c{rc.left, rc.top, width_Of(rc), height_Of(rc)};
        cairo_region_union_rectangle(r->rgn, &c);
    }
    return static_cast<HRGN>(register_Object(r));
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
    auto r = find<Region>(rgn, OBJ_REGION);
    if (!r) return FALSE;
    auto n = make_Region({left, top, right, bottom});
    // Swapping the cairo regions keeps the object and its handle. The old region goes to n and is
    // released with it on return.
    std::swap(r->rgn, n->rgn);
    return TRUE;
}

// The destination must already exist; its previous pixels do not matter. The result is built apart
// from it, so dest may be the same region as a or b. With RGN_COPY, b is not looked at.
int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
    auto d = find<Region>(dest, OBJ_REGION);
    auto ra = find<Region>(a, OBJ_REGION);
    if (!d || !ra) return ERROR;
    cairo_region_t* result = cairo_region_copy(ra->rgn);
    if (mode != RGN_COPY) {
        auto rb = find<Region>(b, OBJ_REGION);
        if (!rb || mode < RGN_AND || mode > RGN_DIFF) {
            // No Region owns the result yet, so this early return has to release it.
            cairo_region_destroy(result);
            return ERROR;
        }
        combine(result, rb->rgn, mode);
    }
    cairo_region_destroy(d->rgn);
    d->rgn = result;
    return region_Complexity(d->rgn);
}

int GetRgnBox(HRGN rgn, RECT* rect) {
    auto r = find<Region>(rgn, OBJ_REGION);
    if (!r || !rect) return ERROR;
    cairo_rectangle_int_t e;
    cairo_region_get_extents(r->rgn, &e);
    *rect = {e.x, e.y, e.x + e.width, e.y + e.height};
    if (cairo_region_is_empty(r->rgn)) *rect = {0, 0, 0, 0};
    return region_Complexity(r->rgn);
}

// Called with null data it only tells the size needed, so a caller asks first and then passes a
// buffer. With a 32-byte header and 16-byte rectangles, three rectangles need 32 + 3 * 16 = 80
// bytes. A buffer that is too small gives 0 and stays untouched.
DWORD GetRegionData(HRGN rgn, DWORD size, RGNDATA* data) {
    auto r = find<Region>(rgn, OBJ_REGION);
    if (!r) return 0;
    const int n = cairo_region_num_rectangles(r->rgn);
    const DWORD need = sizeof(RGNDATAHEADER) + n * sizeof(RECT);
    if (!data) return need;
    if (size < need) return 0;
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = n;
    data->rdh.nRgnSize = n * sizeof(RECT);
    GetRgnBox(rgn, &data->rdh.rcBound);
    auto* out = reinterpret_cast<BYTE*>(data) + sizeof(RGNDATAHEADER);
    for (int i = 0; i < n; ++i) {
        cairo_rectangle_int_t c;
        cairo_region_get_rectangle(r->rgn, i, &c);
        RECT rc{c.x, c.y, c.x + c.width, c.y + c.height};
        std::memcpy(out + i * sizeof(RECT), &rc, sizeof(RECT));
    }
    return need;
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    auto r = find<Region>(rgn, OBJ_REGION);
    if (!r) return ERROR;
    cairo_region_translate(r->rgn, dx, dy);
    return region_Complexity(r->rgn);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    auto r = find<Region>(rgn, OBJ_REGION);
    return r && cairo_region_contains_point(r->rgn, x, y) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
    auto ra = find<Region>(a, OBJ_REGION), rb = find<Region>(b, OBJ_REGION);
    return ra && rb && cairo_region_equal(ra->rgn, rb->rgn) ? TRUE : FALSE;
}

// Gives the bounds of the clip and meta region together, in logical units; without either, the
// bounds of the device.
int GetClipBox(HDC hdc, RECT* rect) {
    auto dc = find_Dc(hdc);
    if (!dc || !rect) return ERROR;
    RegionPtr clip = effective_Clip(*dc);
    RECT box{0, 0, dc->width, dc->height};
    int kind = SIMPLEREGION;
    if (clip) {
        cairo_region_t* bounded = cairo_region_copy(clip->rgn);
        cairo_rectangle_int_t dev{0, 0, dc->width, dc->height};
        // Contexts of the kind Dc::Cairo keep clip bounds that reach past their width and height;
        // for the others the device cuts them off.
        if (dc->kind != Dc::Cairo) cairo_region_intersect_rectangle(bounded, &dev);
        cairo_rectangle_int_t e;
        cairo_region_get_extents(bounded, &e);
        kind = region_Complexity(bounded);
        box = kind == NULLREGION ? RECT{0, 0, 0, 0} : RECT{e.x, e.y, e.x + e.width, e.y + e.height};
        cairo_region_destroy(bounded);
    }
    // Returns before the mapping below, which could turn the empty box at the origin into some
    // other point.
    if (kind == NULLREGION) {
        *rect = box;
        return NULLREGION;
    }
    // Device box back to logical units.
    cairo_matrix_t inv = dc->toDevice();
    if (cairo_matrix_invert(&inv) != CAIRO_STATUS_SUCCESS) return ERROR;
    // The mapping may flip an axis, so the corners are ordered again. Adding 0.5 and taking the
    // floor rounds halves upward on both sides of zero: -2.5 becomes -2, where std::round would
    // give -3.
    PointD a = apply(inv, box.left, box.top), b = apply(inv, box.right, box.bottom);
    *rect = {
        clamp_Long(std::floor(std::min(a.x, b.x) + 0.5)), clamp_Long(std::floor(std::min(a.y, b.y) + 0.5)),
        clamp_Long(std::floor(std::max(a.x, b.x) + 0.5)), clamp_Long(std::floor(std::max(a.y, b.y) + 0.5))};
    return kind;
}

namespace {
// Returns 1 after a copy, 0 when there is no source region, leaving rgn as it was, and -1 when rgn
// is no region.
int copy_Into(const RegionPtr& src, HRGN rgn) {
    auto r = find<Region>(rgn, OBJ_REGION);
    if (!r) return -1;
    if (!src) return 0;
    cairo_region_destroy(r->rgn);
    r->rgn = cairo_region_copy(src->rgn);
    return 1;
}
}  // namespace

int GetClipRgn(HDC hdc, HRGN rgn) {
    auto dc = find_Dc(hdc);
    return dc ? copy_Into(dc->s.clip, rgn) : -1;
}

int GetMetaRgn(HDC hdc, HRGN rgn) {
    auto dc = find_Dc(hdc);
    return dc ? copy_Into(dc->s.meta, rgn) : -1;
}

int SetMetaRgn(HDC hdc) {
    auto dc = find_Dc(hdc);
    if (!dc) return ERROR;
    if (dc->rec) record(*dc, EMR_SETMETARGN, nullptr, 0);
    // Folds the clip into the meta region and clears it. What effective_Clip yields stays the
    // same, but a later RGN_COPY can no longer widen drawing beyond it.
    if (dc->s.clip) {
        if (dc->s.meta) cairo_region_intersect(dc->s.clip->rgn, dc->s.meta->rgn);
        dc->s.meta = dc->s.clip;
        dc->s.clip = nullptr;
    }
    return dc->s.meta ? region_Complexity(dc->s.meta->rgn) : SIMPLEREGION;
}

namespace {
// The record's body is the byte count of the region data, the mode, then the data itself. Two
// rectangles give a count of 32 + 2 * 16 = 64 and a body of 72 bytes; a null region gives a count
// of 0 and just the first 8 bytes.
void record_ClipRegion(Dc& dc, const Region* r, int mode) {
    std::vector<BYTE> body(8);
    DWORD cb = 0;
    if (r) {
        const int n = cairo_region_num_rectangles(r->rgn);
        cb = sizeof(RGNDATAHEADER) + n * sizeof(RECT);
        body.resize(8 + cb);
        RGNDATAHEADER h{sizeof(RGNDATAHEADER),
                        RDH_RECTANGLES,
                        static_cast<DWORD>(n),
                        static_cast<DWORD>(n * sizeof(RECT)),
                        {}};
        cairo_rectangle_int_t e;
        cairo_region_get_extents(r->rgn, &e);
        h.rcBound = {e.x, e.y, e.x + e.width, e.y + e.height};
        std::memcpy(body.data() + 8, &h, sizeof(h));
        for (int i = 0; i < n; ++i) {
            cairo_rectangle_int_t c;
            cairo_region_get_rectangle(r->rgn, i, &c);
            RECT rc{c.x, c.y, c.x + c.width, c.y + c.height};
            std::memcpy(body.data() + 8 + sizeof(h) + i * sizeof(RECT), &rc, sizeof(RECT));
        }
    }
    std::memcpy(body.data(), &cb, 4);
    DWORD m = static_cast<DWORD>(mode);
    std::memcpy(body.data() + 4, &m, 4);
    record(dc, EMR_EXTSELECTCLIPRGN, body.data(), body.size());
}
}  // namespace

int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
    auto dc = find_Dc(hdc);
    if (!dc) return ERROR;
    auto r = find<Region>(rgn, OBJ_REGION);
    // A handle that is given but not found is an error. Without this test it would look like the
    // null handle and remove the clip under RGN_COPY.
    if (rgn && !r) return ERROR;
    if (!r && mode != RGN_COPY) return ERROR;
    if (dc->rec) record_ClipRegion(*dc, r.get(), mode);
    return combine_Clip(*dc, r ? r->rgn : nullptr, mode);
}

int SelectClipRgn(HDC hdc, HRGN rgn) {
    return ExtSelectClipRgn(hdc, rgn, RGN_COPY);
}

namespace {
int clip_Rect(HDC hdc, int left, int top, int right, int bottom, int mode, DWORD type) {
    auto dc = find_Dc(hdc);
    if (!dc) return ERROR;
    if (dc->rec) {
        EMRRECTREC rec{{}, {left, top, right, bottom}};
        record_Struct(*dc, type, rec);
    }
    RECT norm{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    const cairo_matrix_t m = dc->toDevice();
    RegionPtr r;
    // Without rotation or shear the rectangle stays a rectangle on the device, so its mapped box
    // is exact and no mask is needed.
    if (std::abs(m.xy) < 1e-9 && std::abs(m.yx) < 1e-9) {
        r = make_Region(device_Rect(*dc, norm));
    } else {
        RECT box = device_Rect(*dc, norm);
        r = region_FromShape(box.left, box.top, width_Of(box), height_Of(box), [&](cairo_t* cr) {
            cairo_save(cr);
            // Comes on top of the shift set by region_FromShape, so logical coordinates go to
            // device pixels and then to mask pixels.
            cairo_transform(cr, &m);
            // Widened before subtracting, because the difference of two extreme coordinates can
            // overflow a LONG.
            cairo_rectangle(cr, norm.left, norm.top, static_cast<double>(norm.right) - norm.left,
                            static_cast<double>(norm.bottom) - norm.top);
            cairo_restore(cr);
            cairo_fill(cr);
        });
    }
    return combine_Clip(*dc, r->rgn, mode);
}
}  // namespace

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return clip_Rect(hdc, left, top, right, bottom, RGN_AND, EMR_INTERSECTCLIPRECT);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    return clip_Rect(hdc, left, top, right, bottom, RGN_DIFF, EMR_EXCLUDECLIPRECT);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
    auto dc = find_Dc(hdc);
    if (!dc) return ERROR;
    if (dc->rec) {
        EMRPOINTREC rec{{}, {dx, dy}};
        record_Struct(*dc, EMR_OFFSETCLIPRGN, rec);
    }
    if (!dc->s.clip) return SIMPLEREGION;
    // The offset is logical; scale it to device units.
    const cairo_matrix_t m = dc->toDevice();
    double x = dx, y = dy;
    // Maps a distance, so the matrix's translation is left out: at a scale of 2, (3, -1) becomes
    // (6, -2).
    cairo_matrix_transform_distance(&m, &x, &y);
    auto clip = copy_Region(*dc->s.clip);
    cairo_region_translate(clip->rgn, static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
    dc->s.clip = clip;
    return region_Complexity(clip->rgn);
}
