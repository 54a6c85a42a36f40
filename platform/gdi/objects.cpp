// Handles, stock objects, pens, brushes, fonts and palettes.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/gdi/internal.h"
#include "platform/text/text.h"
#include "platform/win/error.h"

namespace gdi::detail {
namespace {

// The map holds one reference per registered handle, so an address cannot be reused for another
// object while its handle is registered. Lookups hand out further references, which keep an object
// usable even if another thread deletes its handle meanwhile.
struct Registry {
    std::mutex mutex;
    std::unordered_map<const void*, ObjectPtr> objects;
};
Registry& registry() {
    // Allocated once and not destroyed, so destructors of other static objects can still reach the
    // map and its mutex at program exit.
    static auto* r = new Registry();
    return *r;
}

}  // namespace

void* register_Object(ObjectPtr object) {
    if (!object) return nullptr;
    // Read before the move below, which leaves object empty.
    void* handle = object.get();
    std::lock_guard lock(registry().mutex);
    registry().objects.emplace(handle, std::move(object));
    return handle;
}

ObjectPtr find_Object(const void* handle) {
    if (!handle) return nullptr;
    std::lock_guard lock(registry().mutex);
    auto it = registry().objects.find(handle);
    return it == registry().objects.end() ? nullptr : it->second;
}

bool unregister_Object(const void* handle) {
    ObjectPtr keep;  // destroyed outside the lock
    // Declared after keep and therefore destroyed before it, since locals go in reverse order.
    // Dropping the last reference under this lock would block if the object's destructor used the
    // registry, because the mutex is not recursive.
    std::lock_guard lock(registry().mutex);
    auto it = registry().objects.find(handle);
    if (it == registry().objects.end()) return false;
    keep = std::move(it->second);
    registry().objects.erase(it);
    return true;
}

// These three types share the Dc class. The cast is unchecked, so the type value alone vouches for
// the class; a new kind of context must be added here to be found.
DcPtr find_Dc(HDC hdc) {
    auto o = find_Object(hdc);
    if (!o) return nullptr;
    switch (o->type) {
        case OBJ_DC:
        case OBJ_MEMDC:
        case OBJ_ENHMETADC:
            return std::static_pointer_cast<Dc>(o);
        default:
            return nullptr;
    }
}

// Both sides compute x' = eM11*x + eM21*y + eDx. Cairo takes its coefficients in the order xx, yx,
// xy, yy, so eM12 lands in yx and eM21 in xy; swapping them would turn rotations the other way.
cairo_matrix_t to_Matrix(const XFORM& xf) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, xf.eM11, xf.eM12, xf.eM21, xf.eM22, xf.eDx, xf.eDy);
    return m;
}

// The reverse of to_Matrix, narrowing cairo's doubles to floats, so a round trip can lose
// precision.
XFORM to_Xform(const cairo_matrix_t& m) {
    return {static_cast<float>(m.xx), static_cast<float>(m.yx), static_cast<float>(m.xy),
            static_cast<float>(m.yy), static_cast<float>(m.x0), static_cast<float>(m.y0)};
}

// A top byte of 1 makes the low 16 bits an index into the context's palette: 0x01000003 with the
// stock palette picks {128, 128, 0}, giving 0x008080. A missing palette or an index past its end
// gives black. For other forms the top byte is dropped, so a PALETTERGB value resolves to the
// colour it carries, without a nearest-entry search.
COLORREF palette_Color(const Dc& dc, COLORREF c) {
    if ((c >> 24) == 1) {  // PALETTEINDEX
        const WORD i = c & 0xFFFF;
        if (dc.s.palette && i < dc.s.palette->entries.size()) {
            const auto& e = dc.s.palette->entries[i];
            return RGB(e.peRed, e.peGreen, e.peBlue);
        }
        return 0;
    }
    return c & 0xFFFFFF;
}

namespace {

// Builds the object without registering it. Null marks an index with no stock object, which
// StockTable leaves as a null handle.
ObjectPtr make_Stock(int index) {
    auto brush = [](UINT style, COLORREF c) {
        auto b = std::make_shared<Brush>();
        b->style = style;
        b->color = c;
        return b;
    };
    auto pen = [](UINT style, COLORREF c) {
        auto p = std::make_shared<Pen>(OBJ_PEN);
        p->style = style;
        p->width = 0;
        p->color = c;
        return p;
    };
    auto font = [](const char16_t* face, LONG height, BYTE pitch) {
        auto f = std::make_shared<Font>();
        f->lf.lfHeight = height;
        f->lf.lfWeight = FW_NORMAL;
        f->lf.lfPitchAndFamily = pitch;
        // Stops one short of the array, so the zeroed last element remains as terminator.
        for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i)
            f->lf.lfFaceName[i] = face[i];
        return f;
    };
    switch (index) {
        case WHITE_BRUSH:
            return brush(BS_SOLID, 0xFFFFFF);
        case LTGRAY_BRUSH:
            return brush(BS_SOLID, 0xC0C0C0);
        case GRAY_BRUSH:
            return brush(BS_SOLID, 0x808080);
        case DKGRAY_BRUSH:
            return brush(BS_SOLID, 0x404040);
        case BLACK_BRUSH:
            return brush(BS_SOLID, 0);
        case NULL_BRUSH:
            return brush(BS_NULL, 0);
        case DC_BRUSH:
            return brush(BS_SOLID, 0xFFFFFF);
        case WHITE_PEN:
            return pen(PS_SOLID, 0xFFFFFF);
        case BLACK_PEN:
            return pen(PS_SOLID, 0);
        case NULL_PEN:
            return pen(PS_NULL, 0);
        case DC_PEN:
            return pen(PS_SOLID, 0);
        case OEM_FIXED_FONT:
        case ANSI_FIXED_FONT:
        case SYSTEM_FIXED_FONT:
            return font(u"Courier New", 16, FIXED_PITCH | FF_MODERN);
        case ANSI_VAR_FONT:
        case SYSTEM_FONT:
        case DEVICE_DEFAULT_FONT:
            return font(u"System", 16, VARIABLE_PITCH | FF_SWISS);
        case DEFAULT_GUI_FONT:
            // By the LOGFONT convention a negative height is the character height, while the
            // positive 16 used above is the cell height including internal leading.
            return font(u"MS Shell Dlg", -11, VARIABLE_PITCH | FF_SWISS);
        case DEFAULT_PALETTE: {
            auto p = std::make_shared<Palette>();
            // The order matters, because PALETTEINDEX colours select entries by position.
            static const BYTE base[20][3] = {
                {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
                {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
                {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
            for (auto& e : base)
                p->entries.push_back({e[0], e[1], e[2], 0});
            return p;
        }
        default:
            return nullptr;
    }
}

struct StockTable {
    void* handles[STOCK_LAST + 1] = {};
    StockTable() {
        for (int i = 0; i <= STOCK_LAST; ++i) {
            auto o = make_Stock(i);
            if (!o) continue;
            // Marked before registration, so the object cannot be found through its handle while
            // DeleteObject would still treat it as an ordinary one.
            o->stock = true;
            o->stockIndex = i;
            handles[i] = register_Object(o);
        }
    }
};

}  // namespace
}  // namespace gdi::detail

using namespace gdi::detail;

HGDIOBJ GetStockObject(int index) {
    // Built on the first call, which the language makes safe against concurrent callers, and kept
    // for the life of the process. Repeated calls for an index therefore return the same handle.
    static StockTable* table = new StockTable();
    if (index < 0 || index > STOCK_LAST) return nullptr;
    return table->handles[index];
}

DWORD GetObjectType(HGDIOBJ obj) {
    auto o = find_Object(obj);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return o->type;
}

// The pen width travels in the x member of lopnWidth; y is not read.
HPEN CreatePen(int style, int width, COLORREF color) {
    LOGPEN lp{static_cast<UINT>(style), {width, 0}, color};
    return CreatePenIndirect(&lp);
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
    if (!lp) return nullptr;
    auto p = std::make_shared<Pen>(OBJ_PEN);
    // Type, cap and join bits are masked off, as simple pens carry just a line style. What remains
    // above PS_ALTERNATE, such as 9, falls back to a solid line.
    p->style = lp->lopnStyle & PS_STYLE_MASK;
    if (p->style > PS_ALTERNATE) p->style = PS_SOLID;
    p->width = std::abs(lp->lopnWidth.x);
    p->color = lp->lopnColor;
    return static_cast<HPEN>(register_Object(p));
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* lb, DWORD count, const DWORD* styles) {
    if (!lb) return nullptr;
    const DWORD type = style & PS_TYPE_MASK;
    if (type != PS_GEOMETRIC && type != PS_COSMETIC) return nullptr;
    // A user style needs 1 to 16 dash lengths; with the other styles a nonzero count is refused.
    if ((style & PS_STYLE_MASK) == PS_USERSTYLE) {
        if (count == 0 || count > 16 || !styles) return nullptr;
    } else if (count != 0) {
        return nullptr;
    }
    auto p = std::make_shared<Pen>(OBJ_EXTPEN);
    p->style = style;
    // Cosmetic pens get width 1 whatever was asked. Geometric widths are capped so that a large
    // DWORD does not turn negative as a LONG: 0x80000000 becomes 0x7FFFFFFF.
    p->width = type == PS_COSMETIC ? 1 : static_cast<LONG>(std::min<DWORD>(width, 0x7FFFFFFF));
    p->color = lb->lbColor;
    p->brushStyle = lb->lbStyle;
    p->hatch = lb->lbHatch;
    if (count) p->entries.assign(styles, styles + count);
    // Solid, null and hatched pens are fully described by the fields above. Other styles borrow
    // the brush code to check and copy the pattern, and a style it refuses fails the pen too.
    if (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL && lb->lbStyle != BS_HATCHED) {
        HBRUSH b = CreateBrushIndirect(lb);
        if (!b) return nullptr;
        // The reference must be taken before the handle is deleted. Afterwards the pen keeps the
        // brush alive with no brush handle left for anyone to release.
        p->brush = find<Brush>(b, OBJ_BRUSH);
        DeleteObject(b);
    }
    return static_cast<HPEN>(register_Object(p));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    LOGBRUSH lb{BS_SOLID, color, 0};
    return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    LOGBRUSH lb{BS_HATCHED, color, static_cast<ULONG_PTR>(hatch)};
    return CreateBrushIndirect(&lb);
}

// The meaning of lbHatch depends on the style: a bitmap handle for patterns, a pointer to a packed
// DIB for DIB patterns (with lbColor holding the colour table usage), and a hatch number for
// hatched brushes.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return nullptr;
    switch (lb->lbStyle) {
        case BS_PATTERN:
        case BS_PATTERN8X8:
            return CreatePatternBrush(reinterpret_cast<HBITMAP>(lb->lbHatch));
        case BS_DIBPATTERN:
        case BS_DIBPATTERNPT:
        case BS_DIBPATTERN8X8:
            return CreateDIBPatternBrushPt(reinterpret_cast<const void*>(lb->lbHatch), lb->lbColor);
        default:
            break;
    }
    auto b = std::make_shared<Brush>();
    b->style = lb->lbStyle;
    b->color = lb->lbColor;
    if (lb->lbStyle == BS_HATCHED) {
        // lbHatch is unsigned, so this one test also catches negative numbers from
        // CreateHatchBrush: -1 becomes a huge value.
        if (lb->lbHatch > HS_DIAGCROSS) return nullptr;
        b->hatch = static_cast<LONG>(lb->lbHatch);
    } else if (lb->lbStyle != BS_SOLID && lb->lbStyle != BS_NULL) {
        return nullptr;
    }
    return static_cast<HBRUSH>(register_Object(b));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    auto bm = find<Bitmap>(bitmap, OBJ_BITMAP);
    if (!bm) return nullptr;
    auto b = std::make_shared<Brush>();
    b->style = BS_PATTERN;
    // The bitmap is shared, not copied: deleting its handle leaves the brush intact. The handle
    // value is kept beside it for GetObjectW to report.
    b->pattern = bm;
    b->patternHandle = bitmap;
    // Brings pixels the caller wrote directly into a DIB section's rows over to the surface.
    bm->pull();
    return static_cast<HBRUSH>(register_Object(b));
}

// The packed DIB must hold header, colour table and bits back to back, since the sizes to read are
// worked out from the header. A negative height passes the check; zero does not.
HBRUSH CreateDIBPatternBrushPt(const void* packed, UINT usage) {
    if (!packed) return nullptr;
    const auto* info = static_cast<const BITMAPINFO*>(packed);
    if (info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || info->bmiHeader.biWidth <= 0 ||
        info->bmiHeader.biHeight == 0)
        return nullptr;
    const DWORD head = emf::get_DibHeaderSize(info, usage);
    const DWORD bits = emf::get_DibBitsSize(info->bmiHeader);
    if (head == 0 || bits == 0) return nullptr;
    auto b = std::make_shared<Brush>();
    b->style = BS_DIBPATTERN;
    b->usage = usage;
    const auto* p = static_cast<const BYTE*>(packed);
    // Copied whole, so the caller may free its buffer once this returns.
    b->dib.assign(p, p + head + bits);
    return static_cast<HBRUSH>(register_Object(b));
}

HFONT CreateFontIndirectW(const LOGFONTW* lf) {
    if (!lf) return nullptr;
    auto f = std::make_shared<Font>();
    f->lf = *lf;
    // Ends a face name that fills the whole array without a terminator.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(register_Object(f));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCWSTR face) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // A null face leaves the name empty, and a longer one is cut to LF_FACESIZE - 1 characters.
    for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i)
        lf.lfFaceName[i] = face[i];
    return CreateFontIndirectW(&lf);
}

// palPalEntry is a trailing array and must really hold palNumEntries entries.
HPALETTE CreatePalette(const LOGPALETTE* lp) {
    if (!lp || lp->palNumEntries == 0) return nullptr;
    auto p = std::make_shared<Palette>();
    p->entries.assign(lp->palPalEntry, lp->palPalEntry + lp->palNumEntries);
    return static_cast<HPALETTE>(register_Object(p));
}

UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* out) {
    auto p = find<Palette>(pal, OBJ_PAL);
    if (!p) return 0;
    // Without a buffer the answer is the palette's total size, whatever start and count say.
    if (!out) return static_cast<UINT>(p->entries.size());
    if (start >= p->entries.size()) return 0;
    // The check on start above keeps this subtraction from wrapping. With 20 entries, start 18 and
    // count 5, two entries are copied and 2 is returned.
    count = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
    std::copy_n(p->entries.begin() + start, count, out);
    return count;
}

UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* in) {
    auto p = find<Palette>(pal, OBJ_PAL);
    if (!p || !in || start >= p->entries.size()) return 0;
    count = std::min<UINT>(count, static_cast<UINT>(p->entries.size()) - start);
    // Written in place, so contexts sharing this palette object resolve palette indices to the new
    // colours from the next lookup on.
    std::copy_n(in, count, p->entries.begin() + start);
    return count;
}

BOOL ResizePalette(HPALETTE pal, UINT count) {
    auto p = find<Palette>(pal, OBJ_PAL);
    if (!p || count == 0 || count > 1024) return FALSE;
    // Growing appends black entries and keeps the old ones; shrinking drops the tail, and indices
    // into it then resolve to black in palette_Color.
    p->entries.resize(count, PALETTEENTRY{0, 0, 0, 0});
    return TRUE;
}

UINT GetSystemPaletteEntries(HDC, UINT start, UINT count, PALETTEENTRY* out) {
    // The static colours of a 256-entry system palette: entry 0 black, entry 255 white.
    if (!out) return 256;
    UINT n = 0;
    // Entry i is the grey of level i. Start 254 with count 4 writes levels 254 and 255 and returns
    // 2.
    for (UINT i = start; i < 256 && n < count; ++i, ++n) {
        const BYTE v = i == 0 ? 0 : (i == 255 ? 255 : static_cast<BYTE>(i));
        out[n] = {v, v, v, 0};
    }
    return n;
}

BOOL DeleteObject(HGDIOBJ obj) {
    auto o = find_Object(obj);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Stock objects report success yet stay registered, so callers may delete whatever
    // GetStockObject gave them.
    if (o->stock) return TRUE;
    // Contexts and metafiles are refused and remain valid; GDI releases them through DeleteDC and
    // DeleteEnhMetaFile.
    switch (o->type) {
        case OBJ_DC:
        case OBJ_MEMDC:
        case OBJ_ENHMETADC:
        case OBJ_ENHMETAFILE:
            return FALSE;
        default:
            break;
    }
    // The local reference o still holds the object, so its address, which recorders keep in their
    // slots, cannot yet belong to a new one.
    forget_Object(obj);
    // Contexts that still have it selected keep it alive until it is replaced.
    return unregister_Object(obj) ? TRUE : FALSE;
}

int GetObjectW(HGDIOBJ obj, int size, LPVOID out) {
    auto o = find_Object(obj);
    if (!o) return 0;
    // With no buffer this returns the size needed. A short buffer receives the leading bytes and
    // their number is returned, so a caller asking for 60 bytes of a LOGFONTW gets just those 60.
    auto give = [&](const void* data, int n) {
        if (!out) return n;
        if (size < n) {
            if (size <= 0) return 0;
            n = size;
        }
        std::memcpy(out, data, n);
        return n;
    };
    switch (o->type) {
        case OBJ_PEN: {
            auto& p = static_cast<Pen&>(*o);
            LOGPEN lp{p.style, {p.width, 0}, p.color};
            return give(&lp, sizeof(lp));
        }
        case OBJ_EXTPEN: {
            auto& p = static_cast<Pen&>(*o);
            // The structure is declared with one style entry, so room for one is counted even when
            // the pen has none; that slot then reads as zero. Three entries take 12 bytes after
            // the fixed part.
            const int n = static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) +
                                           std::max<size_t>(1, p.entries.size()) * sizeof(DWORD));
            std::vector<BYTE> buf(n);
            auto* e = reinterpret_cast<EXTLOGPEN*>(buf.data());
            e->elpPenStyle = p.style;
            e->elpWidth = static_cast<DWORD>(p.width);
            e->elpBrushStyle = p.brushStyle;
            e->elpColor = p.color;
            e->elpHatch = p.hatch;
            // A patterned pen reports its brush's style. For a DIB pattern elpHatch points into
            // the copy held by that brush, so it is valid no longer than the brush lives.
            if (p.brush) {
                e->elpBrushStyle = p.brush->style;
                e->elpHatch = p.brush->style == BS_PATTERN
                                  ? reinterpret_cast<ULONG_PTR>(p.brush->patternHandle)
                                  : reinterpret_cast<ULONG_PTR>(p.brush->dib.data());
            }
            e->elpNumEntries = static_cast<DWORD>(p.entries.size());
            std::copy(p.entries.begin(), p.entries.end(), e->elpStyleEntry);
            return give(buf.data(), n);
        }
        case OBJ_BRUSH: {
            auto& b = static_cast<Brush&>(*o);
            LOGBRUSH lb{b.style, b.color, static_cast<ULONG_PTR>(b.hatch)};
            if (b.style == BS_PATTERN) lb.lbHatch = reinterpret_cast<ULONG_PTR>(b.patternHandle);
            // Mirrors the fields CreateBrushIndirect reads, so the result can be passed back to it
            // to make an equal brush while this one still exists.
            if (b.style == BS_DIBPATTERN) {
                lb.lbHatch = reinterpret_cast<ULONG_PTR>(b.dib.data());
                lb.lbColor = b.usage;
            }
            return give(&lb, sizeof(lb));
        }
        case OBJ_FONT:
            return give(&static_cast<Font&>(*o).lf, sizeof(LOGFONTW));
        case OBJ_PAL: {
            // Just the entry count is given; the colours come from GetPaletteEntries.
            WORD n = static_cast<WORD>(static_cast<Palette&>(*o).entries.size());
            return give(&n, sizeof(n));
        }
        case OBJ_BITMAP: {
            auto& b = static_cast<Bitmap&>(*o);
            DIBSECTION ds{};
            ds.dsBm.bmWidth = b.width;
            ds.dsBm.bmHeight = b.height;
            ds.dsBm.bmPlanes = 1;
            ds.dsBm.bmBitsPixel = static_cast<WORD>(b.bpp);
            // Rows of plain bitmaps are rounded up to 16 bits: 10 pixels at 1 bit take 2 bytes, 3
            // pixels at 24 bits take 10. DIB sections replace this with their own stride below.
            ds.dsBm.bmWidthBytes = ((b.width * b.bpp + 15) / 16) * 2;
            if (b.dibSection) {
                ds.dsBm.bmWidthBytes = b.stride;
                ds.dsBm.bmBits = b.dib.data();
                std::memcpy(&ds.dsBmih, b.info.data(), sizeof(BITMAPINFOHEADER));
                // A buffer with room for it gets the full DIBSECTION. With a smaller size,
                // including a size query that passes 0, the answer is the plain BITMAP, still
                // carrying the pointer to the DIB rows.
                if (size >= static_cast<int>(sizeof(DIBSECTION))) return give(&ds, sizeof(DIBSECTION));
            }
            return give(&ds.dsBm, sizeof(BITMAP));
        }
        default:
            return 0;
    }
}
