// The GDI+ device: clip rectangles, clip paths and regions, and the region-drawing records.
#include <algorithm>
#include <cstring>
#include <vector>

#include "TavCommon/metafile/CGdiPlusDevice.h"

namespace {

// Turns clip records into changes of the GDI+ clip and draws the records that fill, frame, invert
// or paint a region. Rectangles and paths go straight to the graphics, while region data first
// passes through region_From, which takes it from device to logical units and limits it to
// clipBox_. Inverting and painting narrow the clip to the region for a moment, run pattern_Raster
// over its bounds and put the old clip back. GDI region modes are translated to GDI+ combine modes
// here, with RGN_COPY and unknown values meaning replace.
CombineMode combine_Mode(int mode) {
    switch (mode) {
        case RGN_AND:
            return CombineModeIntersect;
        case RGN_OR:
            return CombineModeUnion;
        case RGN_XOR:
            return CombineModeXor;
        case RGN_DIFF:
            return CombineModeExclude;
        default:
            return CombineModeReplace;
    }
}

}  // namespace

// GDI+ wants a width and height where the record has right and bottom edges. The rectangle is in
// logical units and goes through the world transform in force at the time of the call.
void CGdiPlusDevice::IntersectClipRect(const RECTL* r) {
    if (GpGraphics* g = graphics(); g && r)
        check(GdipSetClipRectI(g, r->left, r->top, sub_Long(r->right, r->left), sub_Long(r->bottom, r->top),
                               CombineModeIntersect));
}

void CGdiPlusDevice::ExcludeClipRect(const RECTL* r) {
    if (GpGraphics* g = graphics(); g && r)
        check(GdipSetClipRectI(g, r->left, r->top, sub_Long(r->right, r->left), sub_Long(r->bottom, r->top),
                               CombineModeExclude));
}

void CGdiPlusDevice::OffsetClipRgn(const POINTL* p) {
    if (GpGraphics* g = graphics(); g && p) check(GdipTranslateClipI(g, p->x, p->y));
}

// fill_Mode decides which parts of a self-crossing path count as inside, so it affects the
// resulting clip. The path is temporary and is deleted once the clip has taken its shape.
void CGdiPlusDevice::ClipPathPoints(const GpPoint* pts, const BYTE* types, INT count, int mode) {
    GpGraphics* g = graphics();
    GpPath* p = nullptr;
    if (!g || check(GdipCreatePath2I(pts, types, count, fill_Mode(), &p)) != Ok) return;
    check(GdipSetClipPath(g, p, combine_Mode(mode)));
    GdipDeletePath(p);
}

// Checks the region data, converts its rectangles to logical units and makes a GDI+ region of
// them; false means there is no region to use.
bool CGdiPlusDevice::region_From(const RGNDATA* data, DWORD size, CGpRegion& out) {
    GpGraphics* g = graphics();
    if (!g || !data || size < sizeof(RGNDATAHEADER)) return false;
    // A private copy, because the rectangles are rewritten in place and the caller's data is
    // const.
    std::vector<BYTE> copy(reinterpret_cast<const BYTE*>(data), reinterpret_cast<const BYTE*>(data) + size);
    auto* rd = reinterpret_cast<RGNDATA*>(copy.data());
    const DWORD n = rd->rdh.nCount;
    // The count is compared by division, since multiplying a large nCount by the rectangle size
    // could overflow. With size 64 and a 32-byte header, at most 2 rectangles of 16 bytes fit.
    if (rd->rdh.dwSize < sizeof(RGNDATAHEADER) || rd->rdh.dwSize > size ||
        n > (size - rd->rdh.dwSize) / sizeof(RECT))
        return false;
    GpMatrix* inv = nullptr;
    if (GdipCreateMatrix(&inv) != Ok) return false;
    GdipGetWorldTransform(g, inv);
    // A transform that can't be inverted leaves the rectangles, and the clip box below, in device
    // units, so the two still match.
    const bool invertible = GdipInvertMatrix(inv) == Ok;
    // Region data is in device units: taken back to logical units, the world transform brings it home again.
    if (invertible && n) {
        std::vector<GpPoint> pts(static_cast<size_t>(n) * 2);
        BYTE* rects = copy.data() + rd->rdh.dwSize;
        for (DWORD i = 0; i < n; ++i) {
            RECT r;
            // memcpy because dwSize sets where the rectangles begin, and that offset need not be
            // aligned for a RECT.
            std::memcpy(&r, rects + i * sizeof(RECT), sizeof(RECT));
            pts[2 * i] = {r.left, r.top};
            pts[2 * i + 1] = {r.right, r.bottom};
        }
        GdipTransformMatrixPointsI(inv, pts.data(), static_cast<INT>(pts.size()));
        for (DWORD i = 0; i < n; ++i) {
            const GpPoint a = pts[2 * i], b = pts[2 * i + 1];
            // A flipping transform swaps corners, so they are sorted again: with the y axis
            // negated, (0,0)-(10,20) becomes (0,-20)-(10,0).
            RECT r{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
            std::memcpy(rects + i * sizeof(RECT), &r, sizeof(RECT));
        }
    }
    HRGN rgn = ExtCreateRegion(nullptr, size, rd);
    if (rgn) {
        // The clip box goes through the same inverse as the rectangles, so that both are in the
        // same units when they are intersected.
        GpPoint box[2] = {{clipBox_.left, clipBox_.top}, {clipBox_.right, clipBox_.bottom}};
        if (invertible) GdipTransformMatrixPointsI(inv, box, 2);
        HRGN limit = CreateRectRgn(std::min(box[0].X, box[1].X), std::min(box[0].Y, box[1].Y),
                                   std::max(box[0].X, box[1].X), std::max(box[0].Y, box[1].Y));
        CombineRgn(rgn, rgn, limit, RGN_AND);
        DeleteObject(limit);
        GpRegion* r = nullptr;
        out.check(GdipCreateRegionHrgn(rgn, &r));
        out.reset(r);
        DeleteObject(rgn);
    }
    GdipDeleteMatrix(inv);
    return out.obj != nullptr;
}

void CGdiPlusDevice::ExtSelectClipRgn(const RGNDATA* data, DWORD size, int mode) {
    GpGraphics* g = graphics();
    // Empty region data leaves the current clip as it is.
    if (!g || !data || size == 0) return;
    CGpRegion r;
    if (!region_From(data, size, r)) return;
    check(GdipSetClipRegion(g, r.obj, combine_Mode(mode)));
    // The status kept on graphics_ ends as Ok whatever the clip call returned.
    graphics_->status = Ok;
}

void CGdiPlusDevice::FillRgn(HBRUSH brush, const RGNDATA* data, DWORD size) {
    GpGraphics* g = graphics();
    LOGBRUSH lb{};
    // GetObjectW reports the size it wrote, so a handle that doesn't yield a full LOGBRUSH is
    // turned away.
    if (!g || !brush || GetObjectW(brush, sizeof(lb), &lb) != sizeof(lb)) return;
    BrushContext ctx = make_Context();
    auto b = MakeBrush(lb, ctx);
    CGpRegion r;
    if (!b || !region_From(data, size, r)) return;
    check(GdipFillRegion(g, b->obj, r.obj));
}

// Draws four strips around the region's bounding box. For a box at (10,10) of 20x20 with sw = 2
// and sh = 3, the left strip starts at x = 8, and the top one covers x 8 to 32 from y = 7. The
// horizontal strips are wider by 2 * sw to fill the corners.
void CGdiPlusDevice::FrameRgn(HBRUSH brush, LONG sw, LONG sh, const RGNDATA* data, DWORD size) {
    GpGraphics* g = graphics();
    LOGBRUSH lb{};
    if (!g || !brush || GetObjectW(brush, sizeof(lb), &lb) != sizeof(lb)) return;
    BrushContext ctx = make_Context();
    auto b = MakeBrush(lb, ctx);
    CGpRegion r;
    if (!b || !region_From(data, size, r)) return;
    GpRect box{};
    if (check(GdipGetRegionBoundsI(r.obj, g, &box)) != Ok) return;
    const INT x = box.X, y = box.Y, w = box.Width, h = box.Height;
    check(GdipFillRectangleI(g, b->obj, x - sw, y, sw, h));
    check(GdipFillRectangleI(g, b->obj, x + w, y, sw, h));
    check(GdipFillRectangleI(g, b->obj, x - sw, y - sh, w + 2 * sw, sh));
    check(GdipFillRectangleI(g, b->obj, x - sw, y + h, w + 2 * sw, sh));
}

void CGdiPlusDevice::raster_Region(const RGNDATA* data, DWORD size, DWORD rop) {
    GpGraphics* g = graphics();
    CGpRegion r;
    if (!g || !region_From(data, size, r)) return;
    GpRegion* saved = nullptr;
    // Gives up before the clip is touched, since it couldn't be restored afterwards.
    if (GdipCreateRegion(&saved) != Ok) return;
    GdipGetClip(g, saved);
    // pattern_Raster redraws a whole rectangle; the narrowed clip keeps the result inside the
    // region's real shape.
    check(GdipSetClipRegion(g, r.obj, CombineModeIntersect));
    GpRect box{};
    if (GdipGetRegionBoundsI(r.obj, g, &box) == Ok) {
        const RECTL d{box.X, box.Y, add_Long(box.X, box.Width), add_Long(box.Y, box.Height)};
        pattern_Raster({d.left, d.top, d.right, d.bottom}, rop);
    }
    // Runs even when the bounds couldn't be read, so the narrowed clip doesn't outlast this call.
    check(GdipSetClipRegion(g, saved, CombineModeReplace));
    GdipDeleteRegion(saved);
}

// DSTINVERT uses no pattern, so the current brush has no effect on the result.
void CGdiPlusDevice::InvertRgn(const RGNDATA* data, DWORD size) {
    raster_Region(data, size, DSTINVERT);
}
// Takes the same route as InvertRgn; the current brush comes in through pattern_Raster, which
// selects it before the operation runs.
void CGdiPlusDevice::PaintRgn(const RGNDATA* data, DWORD size) {
    raster_Region(data, size, 0x00FB0A09);
}
