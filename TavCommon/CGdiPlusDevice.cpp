// The GDI+ device: life, state, colour mapping, logical-to-device mapping and saved states.
#include "TavCommon/CGdiPlusDevice.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/text/text.h"

namespace {

std::mutex g_fontMutex;
GpFontCollection* g_fonts = nullptr;
// Counts the living devices plus the creation reference. After the first device the count is 2, so
// the collection outlives that device until ReleaseSharedFonts drops the extra one.
int g_fontRefs = 0;
bool g_creationRef = false;  // the reference the first device made, dropped once by ReleaseSharedFonts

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
    if (!g_fonts) return;
    if (--g_fontRefs <= 0) {
        GdipDeletePrivateFontCollection(&g_fonts);
        g_fonts = nullptr;
        g_fontRefs = 0;
        g_creationRef = false;
    }
}

void drop_FontRef() {
    std::lock_guard lock(g_fontMutex);
    drop_FontRefLocked();
}

}  // namespace

// What SaveDC copies and RestoreDC brings back. The GDI+ graphics keeps its own part, and state is
// the token for it.
struct CGdiPlusDevice::SavedState {
    PenHolder pen;
    BrushHolder brush;
    FontHolder font;
    PathHolder path;
    POINT position;
    GraphicsState state = 0;
    int mapMode, bkMode, fillMode, stretchMode;
    UINT textAlign;
    int rop2;
    COLORREF bkColor, textColor;
    int arcDirection;
    float miterLimit;
    SIZE windowExt, viewportExt;
    POINT windowOrg, viewportOrg;
    RECT clipBox;
};

// The base matrix starts as the identity and stays so unless Begin gets two different device
// contexts.
CGdiPlusDevice::CGdiPlusDevice() {
    GpMatrix* m = nullptr;
    m_base.check(GdipCreateMatrix(&m));
    m_base.reset(m);
    add_FontRef();
}

CGdiPlusDevice::~CGdiPlusDevice() {
    // Everything made with GDI+ goes first, the saved states included, as they hold fonts too. The
    // reference to the font collection is dropped last, because the last one deletes the
    // collection.
    m_graphics.reset();
    m_imageAttributes.reset();
    m_pen.reset();
    m_brush.reset();
    m_font.reset();
    m_path.reset();
    m_saved.clear();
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

// The lock covers the reading of the pointer, not its use: the caller needs a living device to
// keep the collection. Null before the first device exists.
GpFontCollection* CGdiPlusDevice::get_SharedFonts() {
    std::lock_guard lock(g_fontMutex);
    return g_fonts;
}

BOOL CGdiPlusDevice::AttachDC(HDC hdc) {
    m_graphics.reset();
    m_graphics = std::make_unique<CGpGraphics>();
    GpGraphics* g = nullptr;
    // A failure here does not change the return value; Begin finds out from the status of the
    // graphics object.
    m_graphics->check(GdipCreateFromHDC(hdc, &g));
    m_graphics->reset(g);
    return TRUE;
}

// The target is drawn on and its state is read; the reference is kept in m_hdc, where the mapping
// methods later ask for the device's size and resolution.
BOOL CGdiPlusDevice::Begin(HDC target, HDC reference) {
    m_hdc = reference;
    if (target != reference) {
        // The reference's world transform goes in front of the target's; the result is the base matrix.
        XFORM ref{}, tgt{};
        if (GetWorldTransform(reference, &ref)) {
            // GDI changes world transforms in advanced mode only, so the mode is switched for this
            // step and put back below. A result of 0 means the switch failed and there is nothing
            // to put back.
            const int mode = ::SetGraphicsMode(target, GM_ADVANCED);
            ::ModifyWorldTransform(target, &ref, MWT_LEFTMULTIPLY);
            if (GetWorldTransform(target, &tgt))
                GdipSetMatrixElements(m_base.obj, tgt.eM11, tgt.eM12, tgt.eM21, tgt.eM22, tgt.eDx, tgt.eDy);
            if (mode) ::SetGraphicsMode(target, mode);
        }
    }
    // The clip box: the meta region's box when there is one, else the clip box.
    RECT box{0, 0, 0, 0};
    HRGN meta = CreateRectRgn(0, 0, 0, 0);
    if (meta && GetMetaRgn(target, meta) == 1) {
        GetRgnBox(meta, &box);
        // The meta region is in device units, while GetClipBox answers in logical ones. The
        // corners are converted so that m_clipBox is logical in both cases.
        POINT pts[2] = {{box.left, box.top}, {box.right, box.bottom}};
        DPtoLP(target, pts, 2);
        box = {pts[0].x, pts[0].y, pts[1].x, pts[1].y};
    } else {
        GetClipBox(target, &box);
    }
    if (meta) DeleteObject(meta);
    // With a mapping whose y axis points up the converted top is larger than the bottom; a box
    // from 0 to -500 becomes one from -500 to 0.
    m_clipBox = {std::min(box.left, box.right), std::min(box.top, box.bottom), std::max(box.left, box.right),
                 std::max(box.top, box.bottom)};
    // An empty box would leave nothing to erase, so it is replaced by the whole 16-bit range.
    if (m_clipBox.left == m_clipBox.right || m_clipBox.top == m_clipBox.bottom)
        m_clipBox = {-32767, -32767, 32767, 32767};
    if (!AttachDC(target) || !m_graphics) {
        m_failed = true;
        return FALSE;
    }
    // Needs the graphics object from AttachDC, since the settings are applied to it.
    ReadState(target);
    // The outcome of the set-up is reported once and then cleared, so that the drawing starts with
    // a clean status.
    const bool ok = m_graphics->status == Ok;
    m_graphics->status = Ok;
    return ok ? TRUE : FALSE;
}

// The order matters: colours come before the pen, brush and font are selected, the mapping before
// the background is erased.
void CGdiPlusDevice::ReadState(HDC hdc) {
    m_mapMode = GetMapMode(hdc);
    m_bkMode = GetBkMode(hdc);
    m_fillMode = GetPolyFillMode(hdc);
    m_stretchMode = GetStretchBltMode(hdc);
    m_textAlign = GetTextAlign(hdc);
    m_rop2 = GetROP2(hdc);
    m_arcDirection = GetArcDirection(hdc);
    m_bkColor = GetBkColor(hdc) & 0xFFFFFF;
    m_textColor = GetTextColor(hdc) & 0xFFFFFF;
    if (m_settings.inverted) m_textColor = ~m_textColor & 0xFFFFFF;
    BITMAP bm{};
    HGDIOBJ current = GetCurrentObject(hdc, OBJ_BITMAP);
    // One plane with one bit per pixel. Without a selected bitmap the device counts as one with
    // colours.
    m_monochrome = current && GetObjectW(current, sizeof(bm), &bm) && bm.bmPlanes == 1 && bm.bmBitsPixel == 1;
    GetMiterLimit(hdc, &m_miterLimit);
    GetWindowExtEx(hdc, &m_windowExt);
    GetViewportExtEx(hdc, &m_viewportExt);
    GetWindowOrgEx(hdc, &m_windowOrg);
    GetViewportOrgEx(hdc, &m_viewportOrg);
    GpGraphics* g = graphics();
    if (g) {
        check(GdipSetTextRenderingHint(g, static_cast<TextRenderingHint>(m_settings.textRenderingHint)));
        check(GdipSetTextContrast(g, static_cast<UINT>(m_settings.textContrast)));
        check(GdipSetSmoothingMode(g, static_cast<SmoothingMode>(m_settings.smoothingMode)));
        check(GdipSetInterpolationMode(g, static_cast<InterpolationMode>(m_settings.interpolationMode)));
        check(GdipSetPixelOffsetMode(g, static_cast<PixelOffsetMode>(m_settings.pixelOffsetMode)));
    }
    // White may stand for the settings' background colour, in images too.
    const COLORREF back = m_settings.backgroundColor & 0xFFFFFF;
    // Images follow stricter rules than MapColor. Not inverted, the low four bits must be exactly
    // 2, while MapColor accepts any value but 0: with flags 0x01 a white pen changes and a white
    // pixel does not. Inverted, the next four bits decide.
    const bool images =
        m_settings.inverted ? (m_settings.colorFlags & 0xF0) != 0 : (m_settings.colorFlags & 0xF) == 2;
    if (images && back != 0xFFFFFF) {
        GpImageAttributes* a = nullptr;
        if (m_imageAttributes.check(GdipCreateImageAttributes(&a)) == Ok) {
            m_imageAttributes.reset(a);
            // The key is fully opaque white, so near-white or partly transparent pixels keep their
            // colour.
            ColorMap map{0xFFFFFFFF, to_Argb(back)};
            m_imageAttributes.check(
                GdipSetImageAttributesRemapTable(a, ColorAdjustTypeDefault, TRUE, 1, &map));
        }
    }
    // Only a white background is replaced; other colours stay, even when inverted. With a settings
    // colour of 0xC0FFFF the result is 0xC0FFFF, or 0x3F0000 when inverted.
    if (m_bkColor == 0xFFFFFF) m_bkColor = m_settings.inverted ? (~back & 0xFFFFFF) : back;
    if (g && m_settings.pixelPageUnit) {
        check(GdipSetPageUnit(g, UnitPixel));
        check(GdipSetPageScale(g, m_settings.pageScale));
    }
    SelectPen(static_cast<HPEN>(GetCurrentObject(hdc, OBJ_PEN)));
    SelectBrush(static_cast<HBRUSH>(GetCurrentObject(hdc, OBJ_BRUSH)));
    SelectFont(static_cast<HFONT>(GetCurrentObject(hdc, OBJ_FONT)));
    // Must precede the erasing below, whose rectangle is in logical units.
    UpdateMapping();
    if (m_settings.eraseBackground && g) {
        GpSolidFill* b = nullptr;
        if (check(GdipCreateSolidFill(to_Argb(m_bkColor), &b)) == Ok) {
            // One unit more on each side: a box from 0 to 100 is filled from -1 with a width of
            // 102, up to 101.
            check(GdipFillRectangleI(g, b, m_clipBox.left - 1, m_clipBox.top - 1,
                                     m_clipBox.right - m_clipBox.left + 2,
                                     m_clipBox.bottom - m_clipBox.top + 2));
            GdipDeleteBrush(b);
        }
    }
}

// White is replaced before the inversion, so the settings' colour is inverted as well. Without the
// flag, white turns into black when inverted. The last mask removes the high byte that ~ sets.
COLORREF CGdiPlusDevice::MapColor(COLORREF color) const {
    if ((m_settings.colorFlags & 0xF) && (color & 0xFFFFFF) == 0xFFFFFF) color = m_settings.backgroundColor;
    if (m_settings.inverted) color = ~color;
    return color & 0xFFFFFF;
}

// Mapping.

void CGdiPlusDevice::MappingTranslation(float& tx, float& ty) const {
    // Brings the viewport origin into window units and takes off the window origin, as the shift
    // is applied before the scale. With extents 1000 and 500, viewport origin 50 and window origin
    // 20 the shift is 100 - 20 = 80, and the logical point 20 lands on (20 + 80) / 2 = 50. Callers
    // check the extents for zero first.
    tx = static_cast<float>(MulDiv(m_viewportOrg.x, m_windowExt.cx, m_viewportExt.cx) - m_windowOrg.x);
    ty = static_cast<float>(MulDiv(m_viewportOrg.y, m_windowExt.cy, m_viewportExt.cy) - m_windowOrg.y);
}

// Builds the matrix anew from extents, origins and m_base, and replaces the one the graphics had.
void CGdiPlusDevice::UpdateMapping() {
    GpGraphics* g = graphics();
    if (!g) return;
    // A zero extent would divide by zero: the mapping then stays as it was.
    if (!m_windowExt.cx || !m_windowExt.cy || !m_viewportExt.cx || !m_viewportExt.cy) return;
    GpMatrix* m = nullptr;
    if (check(GdipCreateMatrix(&m)) != Ok) return;
    float tx, ty;
    MappingTranslation(tx, ty);
    // Whatever is prepended acts on a point earlier. A point therefore passes through m_base, then
    // the shift, then the scale, which is GDI's order of world transform before window and
    // viewport.
    GdipScaleMatrix(m, static_cast<REAL>(m_viewportExt.cx) / m_windowExt.cx,
                    static_cast<REAL>(m_viewportExt.cy) / m_windowExt.cy, MatrixOrderAppend);
    GdipTranslateMatrix(m, tx, ty, MatrixOrderPrepend);
    if (m_base.obj) GdipMultiplyMatrix(m, m_base.obj, MatrixOrderPrepend);
    check(GdipSetWorldTransform(g, m));
    GdipDeleteMatrix(m);
}

void CGdiPlusDevice::SetMapMode(int mode) {
    m_mapMode = mode;
    const int H = GetDeviceCaps(m_hdc, HORZSIZE), V = GetDeviceCaps(m_hdc, VERTSIZE);
    const int X = GetDeviceCaps(m_hdc, HORZRES), Y = GetDeviceCaps(m_hdc, VERTRES);
    const int AX = GetDeviceCaps(m_hdc, ASPECTX), AY = GetDeviceCaps(m_hdc, ASPECTY);
    switch (mode) {
        case MM_TEXT:
            // One logical unit is one device unit, and y grows downwards.
            m_windowExt = m_viewportExt = {1, 1};
            break;
        case MM_LOMETRIC:
            // H and V are millimetres, X and Y pixels. With 480 mm and 1920 pixels the scale is
            // 192 / 480 = 0.4 pixels for a tenth of a millimetre. The negative y extent makes y
            // grow upwards.
            m_windowExt = {H, V}, m_viewportExt = {X / 10, Y / -10};
            break;
        case MM_HIMETRIC:
            m_windowExt = {10 * H, 10 * V}, m_viewportExt = {X / 10, Y / -10};
            break;
        case MM_LOENGLISH:
        case MM_HIENGLISH:
        case MM_TWIPS: {
            // The viewport is 0.254 of the resolution. A window of H then makes a unit 0.254 mm, a
            // hundredth of an inch; 10 * H makes it a thousandth, and 14.4 * H gives 0.254 / 14.4
            // mm, which is 1/1440 inch.
            const int f = mode == MM_LOENGLISH ? 1 : 10;
            m_windowExt =
                mode == MM_TWIPS ? SIZE{MulDiv(144, H, 10), MulDiv(144, V, 10)} : SIZE{f * H, f * V};
            m_viewportExt = {MulDiv(254, X, 1000), -MulDiv(254, Y, 1000)};
            break;
        }
        case MM_ISOTROPIC:
            m_windowExt = {H, V};
            // A device without a size or aspect has no isotropic viewport: keep the extents finite.
            m_viewportExt = {X / 10, (H && AY) ? -(V * (AX * (X / 10) / AY) / H) : 1};
            break;
        default:
            return;  // MM_ANISOTROPIC and unknown modes keep the extents and the mapping
    }
    UpdateMapping();
}

void CGdiPlusDevice::SetWindowExt(LONG cx, LONG cy) {
    const int AX = GetDeviceCaps(m_hdc, ASPECTX), AY = GetDeviceCaps(m_hdc, ASPECTY);
    switch (m_mapMode) {
        case MM_TEXT:
            m_windowExt = {1, 1};
            break;
        // The viewport is worked out again so that both axes get the same scale. With 1920 pixels,
        // square pixels and a window of 1000 by 500 it becomes 192 by -96, a scale of 0.192 each
        // way.
        case MM_ISOTROPIC:
            m_windowExt = {cx, cy};
            m_viewportExt.cx = GetDeviceCaps(m_hdc, HORZRES) / 10;
            if (AY && m_windowExt.cx)
                m_viewportExt.cy = -(((AX * m_viewportExt.cx) / AY) * m_windowExt.cy / m_windowExt.cx);
            break;
        case MM_ANISOTROPIC:
            m_windowExt = {cx, cy};
            break;
        // The metric and English modes have fixed extents, so the request is ignored.
        default:
            break;
    }
    UpdateMapping();
}

void CGdiPlusDevice::SetViewportExt(LONG cx, LONG cy) {
    const int AX = GetDeviceCaps(m_hdc, ASPECTX), AY = GetDeviceCaps(m_hdc, ASPECTY);
    switch (m_mapMode) {
        case MM_TEXT:
            m_viewportExt = {1, 1};
            break;
        // The caller's cy is not used: the height follows from cx and the shape of the window, so
        // SetWindowExt should have run before.
        case MM_ISOTROPIC:
            if (AY && m_windowExt.cx)
                m_viewportExt = {cx, -(((AX * cx) / AY) * m_windowExt.cy / m_windowExt.cx)};
            break;
        case MM_ANISOTROPIC:
            m_viewportExt = {cx, cy};
            break;
        default:
            break;
    }
    UpdateMapping();
}

void CGdiPlusDevice::SetWindowOrg(LONG x, LONG y) {
    m_windowOrg = {x, y};
    UpdateMapping();
}

void CGdiPlusDevice::SetViewportOrg(LONG x, LONG y) {
    m_viewportOrg = {x, y};
    UpdateMapping();
}

// Extents change in the two free modes only, the origin in every mode. MulDiv rounds to the
// nearest and returns -1 for a zero divisor.
void CGdiPlusDevice::ScaleWindowExt(LONG xn, LONG xd, LONG yn, LONG yd) {
    if (m_mapMode == MM_ISOTROPIC || m_mapMode == MM_ANISOTROPIC)
        m_windowExt = {MulDiv(m_windowExt.cx, xn, xd), MulDiv(m_windowExt.cy, yn, yd)};
    m_windowOrg = {MulDiv(m_windowOrg.x, xn, xd), MulDiv(m_windowOrg.y, yn, yd)};
    UpdateMapping();
}

void CGdiPlusDevice::ScaleViewportExt(LONG xn, LONG xd, LONG yn, LONG yd) {
    if (m_mapMode == MM_ISOTROPIC || m_mapMode == MM_ANISOTROPIC)
        m_viewportExt = {MulDiv(m_viewportExt.cx, xn, xd), MulDiv(m_viewportExt.cy, yn, yd)};
    m_viewportOrg = {MulDiv(m_viewportOrg.x, xn, xd), MulDiv(m_viewportOrg.y, yn, yd)};
    UpdateMapping();
}

void CGdiPlusDevice::SetWorldTransform(const XFORM* xf) {
    GpGraphics* g = graphics();
    if (!g || !xf) return;
    float tx = 0, ty = 0;
    // With a zero extent the shift stays 0, as it cannot be computed.
    if (m_windowExt.cx && m_windowExt.cy && m_viewportExt.cx && m_viewportExt.cy) MappingTranslation(tx, ty);
    GpMatrix* m = nullptr;
    if (check(GdipCreateMatrix2(xf->eM11, xf->eM12, xf->eM21, xf->eM22, xf->eDx, xf->eDy, &m)) != Ok) return;
    GdipTranslateMatrix(m, tx, ty, MatrixOrderPrepend);
    check(GdipSetWorldTransform(g, m));
    GdipDeleteMatrix(m);
}

void CGdiPlusDevice::ModifyWorldTransform(const XFORM* xf, DWORD mode) {
    GpGraphics* g = graphics();
    if (!g) return;
    // Tested before the null check, because the identity needs no matrix from the caller.
    if (mode == MWT_IDENTITY) {
        check(GdipResetWorldTransform(g));
        return;
    }
    if (!xf || (mode != MWT_LEFTMULTIPLY && mode != MWT_RIGHTMULTIPLY)) return;
    GpMatrix* m = nullptr;
    if (check(GdipCreateMatrix2(xf->eM11, xf->eM12, xf->eM21, xf->eM22, xf->eDx, xf->eDy, &m)) != Ok) return;
    // GDI's left multiplication applies the new matrix to a point first, which GDI+ calls
    // prepending.
    check(
        GdipMultiplyWorldTransform(g, m, mode == MWT_LEFTMULTIPLY ? MatrixOrderPrepend : MatrixOrderAppend));
    GdipDeleteMatrix(m);
}

// Takes the matrix as it is, without the shift that SetWorldTransform adds for the origins.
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
    s->pen = m_pen;
    s->brush = m_brush;
    s->font = m_font;
    s->path = m_path;
    s->position = m_position;
    s->mapMode = m_mapMode, s->bkMode = m_bkMode, s->fillMode = m_fillMode, s->stretchMode = m_stretchMode;
    s->textAlign = m_textAlign, s->rop2 = m_rop2, s->bkColor = m_bkColor, s->textColor = m_textColor;
    s->arcDirection = m_arcDirection, s->miterLimit = m_miterLimit;
    s->windowExt = m_windowExt, s->viewportExt = m_viewportExt, s->windowOrg = m_windowOrg,
    s->viewportOrg = m_viewportOrg;
    s->clipBox = m_clipBox;
    m_saved.push_back(std::move(s));
}

void CGdiPlusDevice::RestoreDC(int n) {
    const int depth = static_cast<int>(m_saved.size());
    // Negative numbers count back from the newest state: with three saved, -1 becomes 2, the last
    // one. Other numbers are indices from 0, and anything outside the stack changes nothing.
    if (n < 0) n += depth;
    if (n < 0 || n >= depth) return;
    SavedState& s = *m_saved[n];
    if (GpGraphics* g = graphics()) check(GdipRestoreGraphics(g, s.state));
    m_position = s.position;
    m_mapMode = s.mapMode, m_bkMode = s.bkMode, m_fillMode = s.fillMode, m_stretchMode = s.stretchMode;
    m_textAlign = s.textAlign, m_rop2 = s.rop2, m_bkColor = s.bkColor, m_textColor = s.textColor;
    m_arcDirection = s.arcDirection, m_miterLimit = s.miterLimit;
    m_windowExt = s.windowExt, m_viewportExt = s.viewportExt, m_windowOrg = s.windowOrg,
    m_viewportOrg = s.viewportOrg;
    m_clipBox = s.clipBox;
    m_pen = s.pen;
    m_brush = s.brush;
    m_font = s.font;
    m_path = s.path;
    // Drops the restored state and all newer ones. It has to come last, because s refers to an
    // element that goes here.
    m_saved.resize(n);
}

void CGdiPlusDevice::MoveTo(const POINTL* p) {
    if (!p) return;
    if (m_path && m_path->obj) {
        // A move after the path has ended discards that path. While it is still open the move
        // begins a new figure, so the next line is not joined to the last one.
        if (m_path->ended)
            drop_Path();
        else
            GdipStartPathFigure(m_path->obj);
    }
    m_position = {p->x, p->y};
}

void CGdiPlusDevice::set_Position(const GpPoint& p) {
    m_position = {p.X, p.Y};
    // Keeps the current position of the reference context in step with the device's own.
    MoveToEx(m_hdc, p.X, p.Y, nullptr);
}

void CGdiPlusDevice::SetBrushOrg(const POINTL* origin) {
    GpGraphics* g = graphics();
    if (!g || !origin) return;
    GpMatrix* m = nullptr;
    if (check(GdipCreateMatrix(&m)) != Ok) return;
    GdipGetWorldTransform(g, m);
    if (GdipInvertMatrix(m) == Ok) {
        // The zero point is transformed too and subtracted, which cancels the shift and leaves the
        // scale and rotation. With a scale of 0.5 and a shift of 30, 8 becomes -44 and 0 becomes
        // -60, so the origin is 16.
        GpPoint pts[2] = {{origin->x, origin->y}, {0, 0}};
        GdipTransformMatrixPointsI(m, pts, 2);
        check(GdipSetRenderingOrigin(g, pts[0].X - pts[1].X, pts[0].Y - pts[1].Y));
    }
    GdipDeleteMatrix(m);
}

void CGdiPlusDevice::SetBkColor(COLORREF color) {
    m_bkColor = MapColor(color);
    // A monochrome pattern takes its colours from the text and background colours, so the brush
    // has to be made again from its GDI handle.
    if (m_brush && m_brush->monoPattern) SelectBrush(m_brush->gdiBrush);
}

void CGdiPlusDevice::SetTextColor(COLORREF color) {
    m_textColor = MapColor(color);
    if (m_brush && m_brush->monoPattern) SelectBrush(m_brush->gdiBrush);
}

void CGdiPlusDevice::SetBkMode(int mode) {
    m_bkMode = mode;
    if (!m_brush || !m_brush->brush.obj) return;
    GpBrushType type;
    if (GdipGetBrushType(m_brush->brush.obj, &type) != Ok || type != BrushTypeHatchFill) return;
    auto* hatch = static_cast<GpHatch*>(m_brush->brush.obj);
    HatchStyle style;
    ARGB fore, back;
    GdipGetHatchStyle(hatch, &style);
    GdipGetHatchForegroundColor(hatch, &fore);
    GdipGetHatchBackgroundColor(hatch, &back);
    // Only the alpha changes: 0xFF336699 becomes 0x00336699 when transparent. The colour survives,
    // so a later opaque mode can bring it back.
    back = (back & 0xFFFFFF) | (mode == TRANSPARENT ? 0 : 0xFF000000u);
    GpHatch* made = nullptr;
    // A new holder instead of a change in place, since a saved state may share the old one and
    // must get it back unchanged.
    auto holder = std::make_shared<CBrushHolder>();
    holder->gdiBrush = m_brush->gdiBrush;
    holder->monoPattern = m_brush->monoPattern;
    if (holder->brush.check(GdipCreateHatchBrush(style, fore, back, &made)) == Ok) holder->brush.reset(made);
    m_brush = holder;
}

// IRasterSite.

HDC CGdiPlusDevice::GetDC() {
    GpGraphics* g = graphics();
    HDC hdc = nullptr;
    // Until ReleaseDC gives the handle back, GDI+ refuses to draw on this graphics object.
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
    image.check(GdipGetImageWidth(image.obj, &w));
    image.check(GdipGetImageHeight(image.obj, &h));
    // The whole image is stretched into the rectangle. The attributes carry the replacement for
    // white when ReadState made one.
    check(GdipDrawImageRectRectI(g, image.obj, d.left, d.top, d.right - d.left, d.bottom - d.top, 0, 0,
                                 static_cast<INT>(w), static_cast<INT>(h), UnitPixel, m_imageAttributes.obj,
                                 nullptr, nullptr));
}

CGdiPlusDevice::BrushContext CGdiPlusDevice::make_Context() const {
    return {m_monochrome, m_rop2, m_textColor, m_bkColor, m_bkMode, false};
}
