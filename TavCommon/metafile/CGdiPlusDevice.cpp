// The GDI+ device: life, state, colour mapping, logical-to-device mapping and saved states.
#include "TavCommon/metafile/CGdiPlusDevice.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/text/text.h"

namespace {

// Guards the collection pointer, the count and the creation flag as one unit, since a decision on
// one depends on the others. The collection is shared by the devices of the process and counted by
// hand.
std::mutex g_fontMutex;
GpFontCollection* g_fonts = nullptr;
int g_fontRefs = 0;
bool g_creationRef = false;  // the reference the first device made, dropped once by ReleaseSharedFonts

// The first call makes the collection with a count of 1 for the creation reference and then falls
// through to the increment, so one device gives 2 and a second gives 3. Because of that extra
// reference the collection outlives the last device until ReleaseSharedFonts drops it.
void add_FontRef() {
    std::lock_guard lock(g_fontMutex);
    if (!g_fonts) {
        if (GdipNewPrivateFontCollection(&g_fonts) != Ok) return;
        g_fontRefs = 1;
        g_creationRef = true;
    }
    ++g_fontRefs;
}

// Called with the mutex held.
void drop_FontRefLocked() {
    // A drop after the collection has gone does nothing, so the count cannot go below zero here.
    if (!g_fonts) return;
    if (--g_fontRefs <= 0) {
        GdipDeletePrivateFontCollection(&g_fonts);
        // With the pointer back at null, the next device makes a fresh collection with a creation
        // reference of its own.
        g_fonts = nullptr;
        g_fontRefs = 0;
        g_creationRef = false;
    }
}

// Takes the lock and then drops. ReleaseSharedFonts holds the lock already and must call the
// Locked form directly, because a std::mutex cannot be locked twice by one thread.
void drop_FontRef() {
    std::lock_guard lock(g_fontMutex);
    drop_FontRefLocked();
}

constexpr XFORM kIdentity{1, 0, 0, 1, 0, 0};

// The new matrix is handed to out only on success, so callers test the result before they use
// out.obj.
bool make_Matrix(const XFORM& x, CGpMatrix& out) {
    GpMatrix* m = nullptr;
    if (out.check(GdipCreateMatrix2(x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy, &m)) != Ok) return false;
    out.reset(m);
    return true;
}

// The array starts as the identity, so a failed read gives a neutral transform and not random
// numbers. GDI+ returns the elements in the same order as the XFORM fields, which allows the
// positional return.
XFORM xform_Of(const CGpMatrix& m) {
    REAL e[6] = {1, 0, 0, 1, 0, 0};
    GdipGetMatrixElements(m.obj, e);
    return {e[0], e[1], e[2], e[3], e[4], e[5]};
}

}  // namespace

// One level of SaveDC: the fields GDI+ knows nothing about, plus the token for what it keeps
// itself. A field added to the device's state has to be added here and in both SaveDC and
// RestoreDC, or it will leak out of a save and restore pair.
struct CGdiPlusDevice::SavedState {
    PenHolder pen;
    BrushHolder brush;
    FontHolder font;
    PathHolder path;
    POINT position;
    // The token from GdipSaveGraphics, which stands for the clip, the transform and the quality
    // settings inside the graphics. It is valid only for the graphics that issued it.
    GraphicsState state = 0;
    int mapMode, bkMode, fillMode, stretchMode;
    UINT textAlign;
    int rop2;
    COLORREF bkColor, textColor;
    int arcDirection;
    float miterLimit;
    SIZE windowExt, viewportExt;
    POINT windowOrg, viewportOrg;
    // The mapping is saved as well as the extents because it cannot always be worked out from
    // them: UpdateMapping keeps the previous one when an extent is zero.
    XFORM world, mapping;
    RECT clipBox;
};

// GdipCreateMatrix yields the identity, so the base matrix has no effect until Begin finds a
// target that differs from the reference.
CGdiPlusDevice::CGdiPlusDevice() {
    GpMatrix* m = nullptr;
    base_.check(GdipCreateMatrix(&m));
    base_.reset(m);
    add_FontRef();
}

CGdiPlusDevice::~CGdiPlusDevice() {
    graphics_.reset();
    imageAttributes_.reset();
    pen_.reset();
    brush_.reset();
    font_.reset();
    path_.reset();
    saved_.clear();
    // Dropped last, since this may free the font collection. The current font and the fonts held
    // by the saved states have to be gone by then.
    drop_FontRef();
}

void CGdiPlusDevice::ReleaseSharedFonts() {
    // Every GDI+ picture calls this when it goes, but there is only one creation reference: dropping more
    // would free the collection under devices that still use it.
    std::lock_guard lock(g_fontMutex);
    if (!g_creationRef) return;
    g_creationRef = false;
    drop_FontRefLocked();
}

GpFontCollection* CGdiPlusDevice::get_SharedFonts() {
    // The lock covers only the reading of the pointer. The collection stays alive afterwards as
    // long as a device or the creation reference holds it, so a caller should have a live device.
    std::lock_guard lock(g_fontMutex);
    return g_fonts;
}

// Replaces the graphics and leaves the device's fields alone. A GDI+ failure shows up in the new
// graphics' status and not in the return value, which is why Begin looks at the status.
BOOL CGdiPlusDevice::AttachDC(HDC hdc) {
    graphics_.reset();
    graphics_ = std::make_unique<CGpGraphics>();
    GpGraphics* g = nullptr;
    graphics_->check(GdipCreateFromHDC(hdc, &g));
    graphics_->reset(g);
    return TRUE;
}

// Builds the base matrix, then the clip box, then the graphics, and finally reads the target's
// state. The order matters: ReadState needs the graphics for its settings, the base matrix for the
// mapping and the clip box for erasing.
BOOL CGdiPlusDevice::Begin(HDC target, HDC reference) {
    hdc_ = reference;
    world_ = mapping_ = kIdentity;
    if (target != reference) {
        // The reference's world transform goes in front of the target's; the result is the base matrix.
        XFORM ref{}, tgt{};
        if (GetWorldTransform(reference, &ref)) {
            // World transforms can be changed only in the advanced graphics mode, so the target is
            // switched for the moment and put back below. A zero here means that the switch failed
            // and there is no earlier mode to restore.
            const int mode = ::SetGraphicsMode(target, GM_ADVANCED);
            ::ModifyWorldTransform(target, &ref, MWT_LEFTMULTIPLY);
            if (GetWorldTransform(target, &tgt))
                GdipSetMatrixElements(base_.obj, tgt.eM11, tgt.eM12, tgt.eM21, tgt.eM22, tgt.eDx, tgt.eDy);
            if (mode) ::SetGraphicsMode(target, mode);
        }
    }
    // The clip box: the meta region's box when there is one, else the clip box.
    RECT box{0, 0, 0, 0};
    HRGN meta = CreateRectRgn(0, 0, 0, 0);
    if (meta && GetMetaRgn(target, meta) == 1) {
        GetRgnBox(meta, &box);
        // The meta region is measured in device units, whereas GetClipBox answers in logical ones;
        // the conversion brings both branches to logical units.
        POINT pts[2] = {{box.left, box.top}, {box.right, box.bottom}};
        DPtoLP(target, pts, 2);
        box = {pts[0].x, pts[0].y, pts[1].x, pts[1].y};
    } else {
        GetClipBox(target, &box);
    }
    if (meta) DeleteObject(meta);
    // A mapping whose y axis points up gives a top above the bottom in value: top 0 and bottom
    // -2000 become top -2000 and bottom 0, so widths and heights come out positive.
    clipBox_ = {std::min(box.left, box.right), std::min(box.top, box.bottom), std::max(box.left, box.right),
                std::max(box.top, box.bottom)};
    // An empty box, which is also what a failed query leaves, is replaced by the 16-bit coordinate
    // range so that it does not stand for "nothing visible".
    if (clipBox_.left == clipBox_.right || clipBox_.top == clipBox_.bottom)
        clipBox_ = {-32767, -32767, 32767, 32767};
    if (!AttachDC(target) || !graphics_) {
        failed_ = true;
        return FALSE;
    }
    ReadState(target);
    // Read only after ReadState, so the answer covers its GDI+ calls too. The status is then set
    // back to Ok, and later readings tell about drawing and not about the setup.
    const bool ok = graphics_->status == Ok;
    graphics_->status = Ok;
    return ok ? TRUE : FALSE;
}

void CGdiPlusDevice::ReadState(HDC hdc) {
    mapMode_ = GetMapMode(hdc);
    bkMode_ = GetBkMode(hdc);
    fillMode_ = GetPolyFillMode(hdc);
    stretchMode_ = GetStretchBltMode(hdc);
    textAlign_ = GetTextAlign(hdc);
    rop2_ = GetROP2(hdc);
    arcDirection_ = GetArcDirection(hdc);
    // The top byte is cut off because white is recognised further down by comparing with exactly
    // 0xFFFFFF.
    bkColor_ = GetBkColor(hdc) & 0xFFFFFF;
    textColor_ = GetTextColor(hdc) & 0xFFFFFF;
    // Black text, 0, becomes 0xFFFFFF; the mask removes the top byte that the complement sets.
    if (settings_.inverted) textColor_ = ~textColor_ & 0xFFFFFF;
    BITMAP bm{};
    HGDIOBJ current = GetCurrentObject(hdc, OBJ_BITMAP);
    // A new memory context holds a 1 by 1 monochrome bitmap until another is selected, so it
    // counts as monochrome here.
    monochrome_ = current && GetObjectW(current, sizeof(bm), &bm) && bm.bmPlanes == 1 && bm.bmBitsPixel == 1;
    GetMiterLimit(hdc, &miterLimit_);
    GetWindowExtEx(hdc, &windowExt_);
    GetViewportExtEx(hdc, &viewportExt_);
    GetWindowOrgEx(hdc, &windowOrg_);
    GetViewportOrgEx(hdc, &viewportOrg_);
    GpGraphics* g = graphics();
    // These come from the settings because a GDI context has no counterpart for them to copy.
    if (g) {
        check(GdipSetTextRenderingHint(g, static_cast<TextRenderingHint>(settings_.textRenderingHint)));
        check(GdipSetTextContrast(g, static_cast<UINT>(settings_.textContrast)));
        check(GdipSetSmoothingMode(g, static_cast<SmoothingMode>(settings_.smoothingMode)));
        check(GdipSetInterpolationMode(g, static_cast<InterpolationMode>(settings_.interpolationMode)));
        check(GdipSetPixelOffsetMode(g, static_cast<PixelOffsetMode>(settings_.pixelOffsetMode)));
    }
    // White may stand for the settings' background colour, in images too.
    const COLORREF back = settings_.backgroundColor & 0xFFFFFF;
    // Normally only a low digit of exactly 2 extends the replacement to images, whereas MapColor
    // replaces white for any non-zero low digit: flags of 1 change pens and text but not pictures.
    // When inverted, the second hex digit decides instead, so 0x10 is enough.
    const bool images =
        settings_.inverted ? (settings_.colorFlags & 0xF0) != 0 : (settings_.colorFlags & 0xF) == 2;
    if (images && back != 0xFFFFFF) {
        GpImageAttributes* a = nullptr;
        if (imageAttributes_.check(GdipCreateImageAttributes(&a)) == Ok) {
            imageAttributes_.reset(a);
            // The remap table matches exact colours, so only fully opaque pure white is replaced
            // and near-white pixels stay as they are.
            ColorMap map{0xFFFFFFFF, to_Argb(back)};
            imageAttributes_.check(
                GdipSetImageAttributesRemapTable(a, ColorAdjustTypeDefault, TRUE, 1, &map));
        }
    }
    // A white background follows the settings even when MapColor is never called for it. With
    // white settings and inversion the result is ~0xFFFFFF & 0xFFFFFF, which is 0, black.
    if (bkColor_ == 0xFFFFFF) bkColor_ = settings_.inverted ? (~back & 0xFFFFFF) : back;
    if (g && settings_.pixelPageUnit) {
        check(GdipSetPageUnit(g, UnitPixel));
        check(GdipSetPageScale(g, settings_.pageScale));
    }
    // The objects are selected after the colours and modes have been read, because a brush made
    // from a monochrome pattern takes the current text and background colours.
    SelectPen(static_cast<HPEN>(GetCurrentObject(hdc, OBJ_PEN)));
    SelectBrush(static_cast<HBRUSH>(GetCurrentObject(hdc, OBJ_BRUSH)));
    SelectFont(static_cast<HFONT>(GetCurrentObject(hdc, OBJ_FONT)));
    UpdateMapping();
    // Erasing waits for UpdateMapping, since the clip box is in logical units and the fill goes
    // through the graphics' transform.
    if (settings_.eraseBackground && g) {
        GpSolidFill* b = nullptr;
        if (check(GdipCreateSolidFill(to_Argb(bkColor_), &b)) == Ok) {
            // Grown by one unit on every side to cover rounding at the edges: a box from 0 to 800
            // is filled from -1 with a width of 802, so up to 801.
            check(GdipFillRectangleI(g, b, add_Long(clipBox_.left, -1), add_Long(clipBox_.top, -1),
                                     add_Long(gdi::width_Of(clipBox_), 2),
                                     add_Long(gdi::height_Of(clipBox_), 2)));
            GdipDeleteBrush(b);
        }
    }
}

COLORREF CGdiPlusDevice::MapColor(COLORREF color) const {
    // White is replaced before the inversion, so the replacement is inverted too: with a
    // background of 0xE0E0E0 and inversion on, white turns into 0x1F1F1F.
    if ((settings_.colorFlags & 0xF) && (color & 0xFFFFFF) == 0xFFFFFF) color = settings_.backgroundColor;
    if (settings_.inverted) color = ~color;
    return color & 0xFFFFFF;
}

// Mapping.

void CGdiPlusDevice::MappingTranslation(float& tx, float& ty) const {
    // The viewport origin is converted to window units, as the translation acts before the
    // scaling. With viewport origin 100, extents 1000 to 500 and window origin 50, this gives 200
    // - 50 = 150; logical 50 then lands at (50 + 150) x 0.5 = 100, the viewport origin. The caller
    // has ruled out zero extents, and the subtraction in double cannot overflow.
    tx = static_cast<float>(static_cast<double>(MulDiv(viewportOrg_.x, windowExt_.cx, viewportExt_.cx)) -
                            windowOrg_.x);
    ty = static_cast<float>(static_cast<double>(MulDiv(viewportOrg_.y, windowExt_.cy, viewportExt_.cy)) -
                            windowOrg_.y);
}

void CGdiPlusDevice::UpdateMapping() {
    // A zero extent would divide by zero: the mapping then stays as it was.
    if (windowExt_.cx && windowExt_.cy && viewportExt_.cx && viewportExt_.cy) {
        CGpMatrix m;
        if (!make_Matrix(kIdentity, m)) return;
        float tx, ty;
        MappingTranslation(tx, ty);
        // The scale is appended and the translation below is prepended, so a point is first
        // shifted in window units and then scaled. Swapping the two would scale the shift wrongly.
        GdipScaleMatrix(m.obj, static_cast<REAL>(viewportExt_.cx) / windowExt_.cx,
                        static_cast<REAL>(viewportExt_.cy) / windowExt_.cy, MatrixOrderAppend);
        GdipTranslateMatrix(m.obj, tx, ty, MatrixOrderPrepend);
        // Prepended last, so the base matrix acts on a point before both the translation and the
        // scale.
        if (base_.obj) GdipMultiplyMatrix(m.obj, base_.obj, MatrixOrderPrepend);
        mapping_ = xform_Of(m);
    }
    // Runs even when the extents were unusable, so the graphics still gets the kept mapping
    // together with the current world transform.
    apply_Transform();
}

void CGdiPlusDevice::apply_Transform() {
    GpGraphics* g = graphics();
    CGpMatrix m, world;
    if (!g || !make_Matrix(mapping_, m) || !make_Matrix(world_, world)) return;
    // Row vectors: a logical point p lands at p x world x mapping.
    GdipMultiplyMatrix(m.obj, world.obj, MatrixOrderPrepend);
    check(GdipSetWorldTransform(g, m.obj));
}

// Only stores the sizes. They count from the next SetMapMode, SetWindowExt or SetViewportExt on;
// the present extents are not worked out again.
void CGdiPlusDevice::SetReferenceDevice(const SIZEL& pixels, const SIZEL& millimetres) {
    refPixels_ = pixels;
    refMillimetres_ = millimetres;
}

CGdiPlusDevice::DeviceSize CGdiPlusDevice::reference_Size() const {
    DeviceSize s{GetDeviceCaps(hdc_, HORZSIZE), GetDeviceCaps(hdc_, VERTSIZE), GetDeviceCaps(hdc_, HORZRES),
                 GetDeviceCaps(hdc_, VERTRES),  GetDeviceCaps(hdc_, ASPECTX),  GetDeviceCaps(hdc_, ASPECTY)};
    // Sizes up to 100000 keep the extent formulas below within 32 bits.
    auto usable = [](const SIZEL& v) { return v.cx > 0 && v.cy > 0 && v.cx <= 100000 && v.cy <= 100000; };
    // Both pairs must be usable or neither is taken, because pixels of one device over millimetres
    // of another would give a false resolution. The aspect values come from the context in either
    // case.
    if (usable(refPixels_) && usable(refMillimetres_)) {
        s.horzSize = refMillimetres_.cx, s.vertSize = refMillimetres_.cy;
        s.horzRes = refPixels_.cx, s.vertRes = refPixels_.cy;
    }
    return s;
}

// Sets window and viewport extents so that their ratio is the size of one unit in pixels. The
// negative viewport heights make y grow upwards, as GDI defines these modes.
void CGdiPlusDevice::SetMapMode(int mode) {
    mapMode_ = mode;
    const DeviceSize d = reference_Size();
    const int H = d.horzSize, V = d.vertSize, X = d.horzRes, Y = d.vertRes, AX = d.aspectX, AY = d.aspectY;
    switch (mode) {
        case MM_TEXT:
            windowExt_ = viewportExt_ = {1, 1};
            break;
        case MM_LOMETRIC:
            // With 320 mm and 1920 pixels the ratio is 192 / 320 = 0.6 pixel for a tenth of a
            // millimetre, that is 6 pixels per millimetre. MM_HIMETRIC below has a window ten
            // times larger and so a unit ten times smaller.
            windowExt_ = {H, V}, viewportExt_ = {X / 10, Y / -10};
            break;
        case MM_HIMETRIC:
            windowExt_ = {10 * H, 10 * V}, viewportExt_ = {X / 10, Y / -10};
            break;
        case MM_LOENGLISH:
        case MM_HIENGLISH:
        case MM_TWIPS: {
            // One inch is 25.4 mm, hence the 254. For 320 mm and 1920 pixels the viewport is 488:
            // MM_LOENGLISH gives 488 / 320 = 1.525 pixels for a hundredth of an inch, MM_HIENGLISH
            // a tenth of that, and MM_TWIPS has a window of 4608 and gives about 0.106 pixel.
            const int f = mode == MM_LOENGLISH ? 1 : 10;
            windowExt_ = mode == MM_TWIPS ? SIZE{MulDiv(144, H, 10), MulDiv(144, V, 10)} : SIZE{f * H, f * V};
            viewportExt_ = {MulDiv(254, X, 1000), -MulDiv(254, Y, 1000)};
            break;
        }
        case MM_ISOTROPIC:
            // A 320 by 180 mm device with 1920 pixels across and square pixels gets the window 320
            // by 180 and the viewport 192 by -(180 x 192 / 320) = -108, so both axes have the same
            // scale.
            windowExt_ = {H, V};
            // A device without a size or aspect has no isotropic viewport: keep the extents finite.
            viewportExt_ = {X / 10, (H && AY) ? -(V * (AX * (X / 10) / AY) / H) : 1};
            break;
        default:
            return;  // MM_ANISOTROPIC and unknown modes keep the extents and the mapping
    }
    UpdateMapping();
}

LONG CGdiPlusDevice::isotropic_Height(LONG cx, LONG sign, int AX, int AY) const {
    // Without an aspect or a window width there is no ratio to follow, and the caller's own height
    // is returned as it came.
    if (!AY || !windowExt_.cx) return sign;
    // Square units: the height follows the width and the window's shape. Its sign is the one asked for (or
    // kept), as GDI keeps it: a window and viewport both pointing up draw upright.
    const int64_t h = static_cast<int64_t>(AX) * cx / AY * windowExt_.cy / windowExt_.cx;
    // With equal aspects, a width of 192 and a 320 by 180 window, the height is 192 x 180 / 320 =
    // 108. A sign argument of -5 then gives -108: only its sign counts, and zero counts as
    // positive.
    const int64_t magnitude = h < 0 ? -h : h;
    return gdi::saturate_Long(sign < 0 ? -magnitude : magnitude);
}

// MM_TEXT and the fixed metric and English modes do not take the caller's extent; GDI lets only
// the isotropic and anisotropic modes choose their own.
void CGdiPlusDevice::SetWindowExt(LONG cx, LONG cy) {
    const DeviceSize d = reference_Size();
    const int AX = d.aspectX, AY = d.aspectY;
    switch (mapMode_) {
        case MM_TEXT:
            windowExt_ = {1, 1};
            break;
        case MM_ISOTROPIC:
            windowExt_ = {cx, cy};
            // The viewport width starts again from the device's resolution and the height is
            // derived from it, so an earlier viewport size is lost except for the sign of its
            // height. In this mode a viewport extent therefore has to be set after the window
            // extent.
            viewportExt_.cx = d.horzRes / 10;
            viewportExt_.cy = isotropic_Height(viewportExt_.cx, viewportExt_.cy, AX, AY);
            break;
        case MM_ANISOTROPIC:
            windowExt_ = {cx, cy};
            break;
        default:
            break;
    }
    UpdateMapping();
}

void CGdiPlusDevice::SetViewportExt(LONG cx, LONG cy) {
    const DeviceSize d = reference_Size();
    const int AX = d.aspectX, AY = d.aspectY;
    switch (mapMode_) {
        case MM_TEXT:
            viewportExt_ = {1, 1};
            break;
        case MM_ISOTROPIC:
            // The height asked for gives only the sign; its size comes from the width and the
            // window's shape. Without an aspect or a window width the viewport stays as it was.
            if (AY && windowExt_.cx) viewportExt_ = {cx, isotropic_Height(cx, cy, AX, AY)};
            break;
        case MM_ANISOTROPIC:
            viewportExt_ = {cx, cy};
            break;
        default:
            break;
    }
    UpdateMapping();
}

// Origins apply in every mapping mode, including those that refuse a new extent, so there is no
// test of the mode.
void CGdiPlusDevice::SetWindowOrg(LONG x, LONG y) {
    windowOrg_ = {x, y};
    UpdateMapping();
}

void CGdiPlusDevice::SetViewportOrg(LONG x, LONG y) {
    viewportOrg_ = {x, y};
    UpdateMapping();
}

void CGdiPlusDevice::ScaleWindowExt(LONG xn, LONG xd, LONG yn, LONG yd) {
    // MulDiv multiplies in 64 bits and rounds to nearest, so an extent of 1001 scaled by 1/2
    // becomes 501 and large values do not overflow on the way.
    if (mapMode_ == MM_ISOTROPIC || mapMode_ == MM_ANISOTROPIC)
        windowExt_ = {MulDiv(windowExt_.cx, xn, xd), MulDiv(windowExt_.cy, yn, yd)};
    windowOrg_ = {MulDiv(windowOrg_.x, xn, xd), MulDiv(windowOrg_.y, yn, yd)};
    UpdateMapping();
}

void CGdiPlusDevice::ScaleViewportExt(LONG xn, LONG xd, LONG yn, LONG yd) {
    if (mapMode_ == MM_ISOTROPIC || mapMode_ == MM_ANISOTROPIC)
        viewportExt_ = {MulDiv(viewportExt_.cx, xn, xd), MulDiv(viewportExt_.cy, yn, yd)};
    viewportOrg_ = {MulDiv(viewportOrg_.x, xn, xd), MulDiv(viewportOrg_.y, yn, yd)};
    UpdateMapping();
}

// Only the world part changes, so the mapping needs no rebuilding and the product is simply set
// again. A null transform is ignored.
void CGdiPlusDevice::SetWorldTransform(const XFORM* xf) {
    if (!xf) return;
    world_ = *xf;
    apply_Transform();
}

void CGdiPlusDevice::ModifyWorldTransform(const XFORM* xf, DWORD mode) {
    if (mode == MWT_IDENTITY) {
        world_ = kIdentity;
    } else if (mode == MWT_SET) {
        if (!xf) return;
        world_ = *xf;
    } else if (xf && (mode == MWT_LEFTMULTIPLY || mode == MWT_RIGHTMULTIPLY)) {
        CGpMatrix w, x;
        // Both matrices must exist before world_ is touched, so a GDI+ failure leaves the old
        // transform in force.
        if (!make_Matrix(world_, w) || !make_Matrix(*xf, x)) return;
        // Left-multiplied, the new transform acts on the logical point first.
        GdipMultiplyMatrix(w.obj, x.obj, mode == MWT_LEFTMULTIPLY ? MatrixOrderPrepend : MatrixOrderAppend);
        world_ = xform_Of(w);
    } else {
        // An unknown mode or a missing transform changes nothing, neither the field nor the
        // graphics.
        return;
    }
    apply_Transform();
}

// Writes straight to the graphics and leaves world_ and mapping_ alone, so the next mapping or
// world change replaces what was set here.
void CGdiPlusDevice::SetTransform(const XFORM* xf) {
    GpGraphics* g = graphics();
    if (!g || !xf) return;
    GpMatrix* m = nullptr;
    if (check(GdipCreateMatrix2(xf->eM11, xf->eM12, xf->eM21, xf->eM22, xf->eDx, xf->eDy, &m)) != Ok) return;
    check(GdipSetWorldTransform(g, m));
    GdipDeleteMatrix(m);
}

// Saved states.

void CGdiPlusDevice::SaveDC() {
    auto s = std::make_unique<SavedState>();
    if (GpGraphics* g = graphics()) check(GdipSaveGraphics(g, &s->state));
    s->pen = pen_;
    // The holder is shared and not cloned. A later SetBkMode puts a new holder in brush_ and
    // leaves this one unchanged, so the saved level keeps its old brush.
    s->brush = brush_;
    s->font = font_;
    s->path = path_;
    s->position = position_;
    s->mapMode = mapMode_, s->bkMode = bkMode_, s->fillMode = fillMode_, s->stretchMode = stretchMode_;
    s->textAlign = textAlign_, s->rop2 = rop2_, s->bkColor = bkColor_, s->textColor = textColor_;
    s->arcDirection = arcDirection_, s->miterLimit = miterLimit_;
    s->windowExt = windowExt_, s->viewportExt = viewportExt_, s->windowOrg = windowOrg_,
    s->viewportOrg = viewportOrg_;
    s->world = world_, s->mapping = mapping_;
    s->clipBox = clipBox_;
    saved_.push_back(std::move(s));
}

void CGdiPlusDevice::RestoreDC(int n) {
    const int depth = static_cast<int>(saved_.size());
    // A negative number counts back from the newest level: with three saved, -1 becomes 2, the
    // last one, while -4 becomes -1 and is refused below.
    if (n < 0) n += depth;
    if (n < 0 || n >= depth) return;
    SavedState& s = *saved_[n];
    // This also brings back the transform of that level, so no apply_Transform is needed as long
    // as world_ and mapping_ are restored along with it.
    if (GpGraphics* g = graphics()) check(GdipRestoreGraphics(g, s.state));
    position_ = s.position;
    mapMode_ = s.mapMode, bkMode_ = s.bkMode, fillMode_ = s.fillMode, stretchMode_ = s.stretchMode;
    textAlign_ = s.textAlign, rop2_ = s.rop2, bkColor_ = s.bkColor, textColor_ = s.textColor;
    arcDirection_ = s.arcDirection, miterLimit_ = s.miterLimit;
    windowExt_ = s.windowExt, viewportExt_ = s.viewportExt, windowOrg_ = s.windowOrg,
    viewportOrg_ = s.viewportOrg;
    world_ = s.world, mapping_ = s.mapping;
    clipBox_ = s.clipBox;
    pen_ = s.pen;
    brush_ = s.brush;
    font_ = s.font;
    path_ = s.path;
    // Removes the restored level and those saved after it. It has to come last, because s refers
    // to an element that this destroys.
    saved_.resize(n);
}

void CGdiPlusDevice::MoveTo(const POINTL* p) {
    if (!p) return;
    // While a path is being built, a move starts a new figure so that the next line is not joined
    // to the previous one. A path that has already ended is thrown away instead.
    if (path_ && path_->obj) {
        if (path_->ended)
            drop_Path();
        else
            GdipStartPathFigure(path_->obj);
    }
    position_ = {p->x, p->y};
}

// For positions that result from drawing. Unlike MoveTo it also moves the reference context, so
// both agree on where the next line starts.
void CGdiPlusDevice::set_Position(const GpPoint& p) {
    position_ = {p.X, p.Y};
    MoveToEx(hdc_, p.X, p.Y, nullptr);
}

void CGdiPlusDevice::SetBrushOrg(const POINTL* origin) {
    GpGraphics* g = graphics();
    if (!g || !origin) return;
    GpMatrix* m = nullptr;
    if (check(GdipCreateMatrix(&m)) != Ok) return;
    GdipGetWorldTransform(g, m);
    if (GdipInvertMatrix(m) == Ok) {
        // The zero point is carried along so that the translation cancels out. With a scale of 2
        // and a shift of 10, origin 8 maps back to -1 and 0 to -5, and the difference of 4 is the
        // origin in logical units. If the transform cannot be inverted, the rendering origin stays
        // as it was.
        GpPoint pts[2] = {{origin->x, origin->y}, {0, 0}};
        GdipTransformMatrixPointsI(m, pts, 2);
        check(GdipSetRenderingOrigin(g, sub_Long(pts[0].X, pts[1].X), sub_Long(pts[0].Y, pts[1].Y)));
    }
    GdipDeleteMatrix(m);
}

void CGdiPlusDevice::SetBkColor(COLORREF color) {
    bkColor_ = MapColor(color);
    // A brush made from a monochrome pattern has the old colours built in and is made again from
    // its GDI handle. The new colour must already be stored, and the handle must still exist.
    if (brush_ && brush_->monoPattern) SelectBrush(brush_->gdiBrush);
}

void CGdiPlusDevice::SetTextColor(COLORREF color) {
    textColor_ = MapColor(color);
    if (brush_ && brush_->monoPattern) SelectBrush(brush_->gdiBrush);
}

void CGdiPlusDevice::SetBkMode(int mode) {
    bkMode_ = mode;
    if (!brush_ || !brush_->brush.obj) return;
    GpBrushType type;
    // Only hatch brushes have gaps that show the background mode, so other brushes are left as
    // they are.
    if (GdipGetBrushType(brush_->brush.obj, &type) != Ok || type != BrushTypeHatchFill) return;
    auto* hatch = static_cast<GpHatch*>(brush_->brush.obj);
    HatchStyle style;
    ARGB fore, back;
    GdipGetHatchStyle(hatch, &style);
    GdipGetHatchForegroundColor(hatch, &fore);
    GdipGetHatchBackgroundColor(hatch, &back);
    // Only the alpha changes: white gaps go from 0xFFFFFFFF to 0x00FFFFFF and back. The colour
    // bits survive in the transparent state, so a later switch to opaque finds them again. GDI+
    // cannot recolour a hatch brush, hence the new one below.
    back = (back & 0xFFFFFF) | (mode == TRANSPARENT ? 0 : 0xFF000000u);
    GpHatch* made = nullptr;
    auto holder = std::make_shared<CBrushHolder>();
    holder->gdiBrush = brush_->gdiBrush;
    holder->monoPattern = brush_->monoPattern;
    if (holder->brush.check(GdipCreateHatchBrush(style, fore, back, &made)) == Ok) holder->brush.reset(made);
    brush_ = holder;
}

// IRasterSite.

HDC CGdiPlusDevice::GetDC() {
    // Until the matching ReleaseDC the graphics is busy and GDI+ refuses drawing calls on it. The
    // result is null when there is no graphics.
    GpGraphics* g = graphics();
    HDC hdc = nullptr;
    if (g) check(GdipGetDC(g, &hdc));
    return hdc;
}

void CGdiPlusDevice::ReleaseDC(HDC hdc) {
    if (GpGraphics* g = graphics()) check(GdipReleaseDC(g, hdc));
}

void CGdiPlusDevice::DrawImage(CGpImage& image, const RECT& d) {
    GpGraphics* g = graphics();
    if (!g || !image.obj) return;
    UINT w = 0, h = 0;
    // Errors in reading the size are noted on the image and errors in drawing on the graphics, so
    // the two can be told apart. The whole image is stretched over the destination.
    image.check(GdipGetImageWidth(image.obj, &w));
    image.check(GdipGetImageHeight(image.obj, &h));
    check(GdipDrawImageRectRectI(g, image.obj, d.left, d.top, gdi::width_Of(d), gdi::height_Of(d), 0, 0,
                                 static_cast<INT>(w), static_cast<INT>(h), UnitPixel, imageAttributes_.obj,
                                 nullptr, nullptr));
}

CGdiPlusDevice::BrushContext CGdiPlusDevice::make_Context() const {
    // The order follows the fields of BrushContext. The last value is the output flag, which
    // starts as false for the brush maker to set.
    return {monochrome_, rop2_, textColor_, bkColor_, bkMode_, false};
}
