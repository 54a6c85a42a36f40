// Reading enhanced metafiles: checking records, enumerating them and playing them on a context.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/gdi/internal.h"
#include "platform/text/text.h"

using namespace gdi::detail;

namespace {

// Copies a field out of the record with memcpy, so neither the alignment of the record's bytes nor
// its declared type matters. The offset is not tested here: the caller must know that offset plus
// sizeof(T) lies inside the record, which the size tests in check_Record establish first.
template <class T>
T get(const ENHMETARECORD* r, size_t offset) {
    T v;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(r) + offset, sizeof(T));
    return v;
}

// Tests that size bytes from offset end at or before limit. The subtraction comes after offset <=
// limit and so cannot wrap, where offset + size could. With offset 28, size 24 and limit 52 the
// rest is 24 and the range fits; with limit 48 it is 20 and it does not.
bool fits(unsigned long long offset, unsigned long long size, unsigned long long limit) {
    return offset <= limit && size <= limit - offset;
}

// The fixed part of EMR_EXTCREATEPEN (the style entries follow it).
struct ExtPenHead {
    EMR emr;
    DWORD ihPen, offBmi, cbBmi, offBits, cbBits;
    DWORD style, width;
    UINT brushStyle;
    COLORREF color;
    ULONG hatch;
    DWORD numEntries;
};
// The style entries are read from sizeof(ExtPenHead) onwards, so the struct must match the
// record's byte layout without padding: 13 fields of 4 bytes, 52 in all.
static_assert(sizeof(ExtPenHead) == 52);

// Windows writes pens without a pattern with the offsets at the record's end and both sizes 0.
bool has_Bitmap(const ExtPenHead& e) {
    // Testing the offsets alone would take a plain pen for a patterned one, because its offsets
    // can be non-zero while its sizes are 0. All four values must be set before the DIB is looked
    // at.
    return e.offBmi && e.offBits && e.cbBmi && e.cbBits;
}

// Checks region data whose cb bytes the caller has already found inside the record. The header may
// be longer than RGNDATAHEADER, so the rectangles are counted from dwSize, 16 bytes each: with cb
// 64 and dwSize 32 two rectangles fit and a third does not.
bool check_Region(const BYTE* data, DWORD cb) {
    // Empty data is valid here, and its meaning is left to playback: EMR_EXTSELECTCLIPRGN with
    // RGN_COPY passes a null region to the clip, while the fill, frame, invert and paint records
    // return FALSE.
    if (cb == 0) return true;
    if (cb < sizeof(RGNDATAHEADER)) return false;
    RGNDATAHEADER h;
    std::memcpy(&h, data, sizeof(h));
    return h.dwSize >= sizeof(RGNDATAHEADER) && h.dwSize <= cb && fits(h.dwSize, 16ull * h.nCount, cb);
}

// Checks one EMRTEXT at offset at, together with the string and the advances it points to. Both
// offsets count from the start of the record, not from the EMRTEXT, so they are compared with the
// whole record size.
bool check_Text(const ENHMETARECORD* r, size_t at, bool wide) {
    const DWORD size = r->nSize;
    if (!fits(at, sizeof(EMRTEXT), size)) return false;
    const EMRTEXT t = get<EMRTEXT>(r, at);
    // The limit of 0x100000 characters bounds what text_Out later allocates for the string and its
    // advances.
    if (t.nChars > 0x100000) return false;
    if (t.nChars && !fits(t.offString, static_cast<unsigned long long>(t.nChars) * (wide ? 2 : 1), size))
        return false;
    // Each character has one 4-byte advance, or with ETO_PDY a pair of 8 bytes. Five characters
    // need 20 bytes, or 40 with ETO_PDY. An offset of 0 means the record has no advances, and
    // playback then passes none.
    const unsigned long long dx =
        static_cast<unsigned long long>(t.nChars) * ((t.fOptions & ETO_PDY) ? 8 : 4);
    return t.offDx == 0 || fits(t.offDx, dx, size);
}

}  // namespace

namespace emf {

// Gives the smallest size a record of the type may have, so that check_Record can read the fixed
// fields before it looks at the counts. Literals stand where sizeof would also count the first
// element of a trailing array: EMRPOLYLINE is 36 bytes with its one point, but a record with no
// points has 28.
DWORD get_FixedSize(DWORD type) {
    switch (type) {
        // The shortest header form is accepted, which ends before the pixel format and micrometre
        // fields of ENHMETAHEADER. Code that reads those later fields has to look at nSize first.
        case EMR_HEADER:
            return ENHMETAHEADER_MIN_SIZE;
        case EMR_POLYBEZIER:
        case EMR_POLYGON:
        case EMR_POLYLINE:
        case EMR_POLYBEZIERTO:
        case EMR_POLYLINETO:
        case EMR_POLYBEZIER16:
        case EMR_POLYGON16:
        case EMR_POLYLINE16:
        case EMR_POLYBEZIERTO16:
        case EMR_POLYLINETO16:
        case EMR_POLYDRAW:
        case EMR_POLYDRAW16:
            return 28;
        case EMR_POLYPOLYLINE:
        case EMR_POLYPOLYGON:
        case EMR_POLYPOLYLINE16:
        case EMR_POLYPOLYGON16:
            return 32;
        case EMR_SETWINDOWEXTEX:
        case EMR_SETWINDOWORGEX:
        case EMR_SETVIEWPORTEXTEX:
        case EMR_SETVIEWPORTORGEX:
        case EMR_SETBRUSHORGEX:
        case EMR_OFFSETCLIPRGN:
        case EMR_MOVETOEX:
        case EMR_LINETO:
            return 16;
        case EMR_EOF:
            return 20;
        case EMR_SETPIXELV:
            return 20;
        case EMR_SETMAPPERFLAGS:
        case EMR_SETMAPMODE:
        case EMR_SETBKMODE:
        case EMR_SETPOLYFILLMODE:
        case EMR_SETROP2:
        case EMR_SETSTRETCHBLTMODE:
        case EMR_SETTEXTALIGN:
        case EMR_SETTEXTCOLOR:
        case EMR_SETBKCOLOR:
        case EMR_RESTOREDC:
        case EMR_SELECTOBJECT:
        case EMR_DELETEOBJECT:
        case EMR_SELECTPALETTE:
        case EMR_SETARCDIRECTION:
        case EMR_SETMITERLIMIT:
        case EMR_SELECTCLIPPATH:
        case EMR_SETICMMODE:
        case EMR_SETLAYOUT:
            return 12;
        case EMR_SETMETARGN:
        case EMR_SAVEDC:
        case EMR_BEGINPATH:
        case EMR_ENDPATH:
        case EMR_CLOSEFIGURE:
        case EMR_FLATTENPATH:
        case EMR_WIDENPATH:
        case EMR_ABORTPATH:
            return 8;
        case EMR_EXCLUDECLIPRECT:
        case EMR_INTERSECTCLIPRECT:
        case EMR_ELLIPSE:
        case EMR_RECTANGLE:
            return 24;
        case EMR_SCALEVIEWPORTEXTEX:
        case EMR_SCALEWINDOWEXTEX:
            return 24;
        case EMR_SETWORLDTRANSFORM:
            return 32;
        case EMR_MODIFYWORLDTRANSFORM:
            return 36;
        case EMR_CREATEPEN:
            return 28;
        case EMR_CREATEBRUSHINDIRECT:
            return 24;
        case EMR_ANGLEARC:
            return 28;
        case EMR_ROUNDRECT:
            return 32;
        case EMR_ARC:
        case EMR_CHORD:
        case EMR_PIE:
        case EMR_ARCTO:
            return 40;
        case EMR_CREATEPALETTE:
            return 16;
        case EMR_SETPALETTEENTRIES:
            return 20;
        case EMR_RESIZEPALETTE:
            return 16;
        case EMR_EXTFLOODFILL:
            return 24;
        case EMR_FILLPATH:
        case EMR_STROKEANDFILLPATH:
        case EMR_STROKEPATH:
            return 24;
        case EMR_GDICOMMENT:
            return 12;
        case EMR_FILLRGN:
            return 32;
        case EMR_FRAMERGN:
            return 40;
        case EMR_INVERTRGN:
        case EMR_PAINTRGN:
            return 28;
        case EMR_EXTSELECTCLIPRGN:
            return 16;
        case EMR_BITBLT:
            return sizeof(EMRBITBLT);
        case EMR_STRETCHBLT:
        case EMR_ALPHABLEND:
        case EMR_TRANSPARENTBLT:
            return sizeof(EMRSTRETCHBLT);
        case EMR_MASKBLT:
            return sizeof(EMRMASKBLT);
        case EMR_PLGBLT:
            return sizeof(EMRPLGBLT);
        case EMR_SETDIBITSTODEVICE:
            return sizeof(EMRSETDIBITSTODEVICE);
        case EMR_STRETCHDIBITS:
            return sizeof(EMRSTRETCHDIBITS);
        case EMR_EXTCREATEFONTINDIRECTW:
            return 12 + sizeof(LOGFONTW);
        case EMR_EXTTEXTOUTA:
        case EMR_EXTTEXTOUTW:
            return sizeof(EMREXTTEXTOUTW);
        case EMR_POLYTEXTOUTA:
        case EMR_POLYTEXTOUTW:
            // The strings' EMRTEXT entries start at offset 40 and are left out, because their
            // number is in the record and may be 0.
            return 40;
        case EMR_CREATEMONOBRUSH:
        case EMR_CREATEDIBPATTERNBRUSHPT:
            return sizeof(EMRCREATEDIBPATTERNBRUSHPT);
        case EMR_EXTCREATEPEN:
            return sizeof(ExtPenHead);
        case EMR_SMALLTEXTOUT:
            return EMRSMALLTEXTOUT_FIXED;
        case EMR_GRADIENTFILL:
            return 36;
        default:
            // Types not listed need no more than the type and size fields, so unknown records pass
            // this test and are stepped over by their nSize.
            return 8;
    }
}

bool check_Dib(const BYTE* record, DWORD size, DWORD offBmi, DWORD cbBmi, DWORD offBits, DWORD cbBits,
               UINT usage) {
    // A header offset below 8 would lie on the record's own type and size fields, and this also
    // turns away offset 0. Both ranges are tested before any byte of the DIB is read.
    if (!fits(offBmi, cbBmi, size) || !fits(offBits, cbBits, size) || offBmi < sizeof(EMR)) return false;
    if (cbBmi < sizeof(BITMAPINFOHEADER)) return false;
    BITMAPINFOHEADER h;
    std::memcpy(&h, record + offBmi, sizeof(h));
    // A negative height is allowed, since it marks a top-down DIB; a zero height or a width of 0
    // or less is not. biSize must stay within the bytes the record gives for the header.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > cbBmi || h.biWidth <= 0 || h.biHeight == 0)
        return false;
    const auto* info = reinterpret_cast<const BITMAPINFO*>(record + offBmi);
    // A colour table shorter than the header announces is completed by CDibHeader.
    if (get_DibHeaderSize(info, usage) == 0) return false;
    // For these two formats the size of the rows follows from the header and is compared with
    // cbBits. Other compressions pass without that comparison, and DibDc later declines to build a
    // bitmap from them.
    if (h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS) {
        const DWORD need = get_DibBitsSize(h);
        if (need == 0 || cbBits < need) return false;
    }
    return true;
}

// Returns the header in place when the record holds the full colour table, else a completed copy
// in buf_. Call it after the DIB has passed its checks in check_Record. The pointer lasts no
// longer than the record, and for a copy no longer than this object or its next get call.
const BITMAPINFO* CDibHeader::get(const BYTE* record, DWORD offBmi, DWORD cbBmi, UINT usage) {
    const auto* info = reinterpret_cast<const BITMAPINFO*>(record + offBmi);
    const DWORD head = get_DibHeaderSize(info, usage);
    if (head <= cbBmi) return info;
    // The zero fill is what makes the missing colours black. With a 40-byte header that announces
    // 256 colours and stores 16, head is 1064 and cbBmi 104, so the last 960 bytes stay zero.
    buf_.assign(head, 0);
    std::memcpy(buf_.data(), record + offBmi, cbBmi);
    return reinterpret_cast<const BITMAPINFO*>(buf_.data());
}

// Checks a record before playback reads it: first the size fields, then the fixed part for its
// type, then each count and offset that the type carries. PlayEnhMetaFileRecord reads at the same
// fixed offsets without testing them again, so a new record type with variable data needs a case
// in both switches.
bool check_Record(const ENHMETARECORD* r, DWORD available, UINT handles) {
    (void)handles;
    // The 8 bytes of EMR must be available before nSize and iType can be read.
    if (!r || available < sizeof(EMR)) return false;
    const DWORD size = r->nSize, type = r->iType;
    // Record sizes are multiples of 4. The lower bound of 8 also ensures that EnumEnhMetaFile,
    // which advances by nSize, moves forward with each record.
    if (size < sizeof(EMR) || size % 4 || size > available) return false;
    // After this test the reads at fixed offsets in the cases below stay inside the record.
    if (size < get_FixedSize(type)) return false;
    const BYTE* b = reinterpret_cast<const BYTE*>(r);
    switch (type) {
        case EMR_POLYBEZIER:
        case EMR_POLYGON:
        case EMR_POLYLINE:
        case EMR_POLYBEZIERTO:
        case EMR_POLYLINETO:
            // The point count is at offset 24 and the points start at 28, with 8 bytes each. Three
            // points need 28 + 24 = 52 bytes. The ull factor keeps a huge count from wrapping to a
            // small product.
            return fits(28, 8ull * get<DWORD>(r, 24), size);
        case EMR_POLYBEZIER16:
        case EMR_POLYGON16:
        case EMR_POLYLINE16:
        case EMR_POLYBEZIERTO16:
        case EMR_POLYLINETO16:
            // The 16-bit variants store each point as a 4-byte POINTS.
            return fits(28, 4ull * get<DWORD>(r, 24), size);
        case EMR_POLYDRAW:
            // Each point takes 8 bytes plus one type byte, and all the type bytes stand after the
            // last point.
            return fits(28, 9ull * get<DWORD>(r, 24), size);
        case EMR_POLYDRAW16:
            // Here it is 4 bytes of coordinates plus one type byte for each point.
            return fits(28, 5ull * get<DWORD>(r, 24), size);
        case EMR_POLYPOLYLINE:
        case EMR_POLYPOLYGON:
        case EMR_POLYPOLYLINE16:
        case EMR_POLYPOLYGON16: {
            const DWORD polys = get<DWORD>(r, 24), total = get<DWORD>(r, 28);
            const unsigned pt = (type == EMR_POLYPOLYLINE || type == EMR_POLYPOLYGON) ? 8 : 4;
            // The array of counts comes first and the points follow it directly, so the start of
            // the points depends on the number of polygons. With 2 polygons of 32-bit points they
            // start at 32 + 8 = 40.
            if (!fits(32, 4ull * polys, size) ||
                !fits(32 + 4ull * polys, static_cast<unsigned long long>(pt) * total, size))
                return false;
            // The drawing functions walk the points by the separate counts, not by the total.
            // Their sum may therefore not exceed the points that the record holds; it is kept in
            // 64 bits so that large counts cannot wrap to a small sum.
            unsigned long long sum = 0;
            for (DWORD i = 0; i < polys; ++i)
                sum += get<DWORD>(r, 32 + 4 * i);
            return sum <= total;
        }
        case EMR_CREATEPALETTE:
            return fits(16, 4ull * get<WORD>(r, 14), size);
        case EMR_SETPALETTEENTRIES:
            return fits(20, 4ull * get<DWORD>(r, 16), size);
        case EMR_GDICOMMENT:
            return fits(12, get<DWORD>(r, 8), size);
        case EMR_FILLRGN:
            // The byte count of the region is at offset 24 in the four drawing records, but the
            // data starts after the fields of each type: 32 here, 40 after the frame's stroke
            // size, 28 without a brush. The range is tested first, because check_Region reads from
            // it.
            return fits(32, get<DWORD>(r, 24), size) && check_Region(b + 32, get<DWORD>(r, 24));
        case EMR_FRAMERGN:
            return fits(40, get<DWORD>(r, 24), size) && check_Region(b + 40, get<DWORD>(r, 24));
        case EMR_INVERTRGN:
        case EMR_PAINTRGN:
            return fits(28, get<DWORD>(r, 24), size) && check_Region(b + 28, get<DWORD>(r, 24));
        case EMR_EXTSELECTCLIPRGN:
            // The clip record has no bounds rectangle, so its byte count is at offset 8 and its
            // data at 16.
            return fits(16, get<DWORD>(r, 8), size) && check_Region(b + 16, get<DWORD>(r, 8));
        case EMR_BITBLT:
        case EMR_STRETCHBLT:
        case EMR_ALPHABLEND:
        case EMR_TRANSPARENTBLT:
        case EMR_MASKBLT: {
            // The other blit records begin with the layout of EMRBITBLT, so their source fields
            // can be read through it.
            const auto blt = get<EMRBITBLT>(r, 0);
            // A record whose operation needs no source carries no DIB; one zero offset is enough
            // to count as that, and playback uses the same test.
            if (blt.offBmiSrc && blt.offBitsSrc &&
                !check_Dib(b, size, blt.offBmiSrc, blt.cbBmiSrc, blt.offBitsSrc, blt.cbBitsSrc,
                           blt.iUsageSrc))
                return false;
            if (type == EMR_MASKBLT) {
                const auto m = get<EMRMASKBLT>(r, 0);
                if (m.offBmiMask && m.offBitsMask &&
                    !check_Dib(b, size, m.offBmiMask, m.cbBmiMask, m.offBitsMask, m.cbBitsMask, m.iUsageMask))
                    return false;
            }
            return true;
        }
        case EMR_PLGBLT: {
            const auto p = get<EMRPLGBLT>(r, 0);
            if (p.offBmiSrc && p.offBitsSrc &&
                !check_Dib(b, size, p.offBmiSrc, p.cbBmiSrc, p.offBitsSrc, p.cbBitsSrc, p.iUsageSrc))
                return false;
            return !(p.offBmiMask && p.offBitsMask) ||
                   check_Dib(b, size, p.offBmiMask, p.cbBmiMask, p.offBitsMask, p.cbBitsMask, p.iUsageMask);
        }
        case EMR_SETDIBITSTODEVICE: {
            const auto s = get<EMRSETDIBITSTODEVICE>(r, 0);
            // Without a DIB there is nothing to check, and playback then does nothing and returns
            // TRUE.
            if (!s.offBmiSrc || !s.offBitsSrc) return true;
            // check_Dib is not used for this record because it asks for the pixels of the full
            // biHeight. The same header tests are repeated here, and the pixel test is done with
            // cScans instead.
            if (!fits(s.offBmiSrc, s.cbBmiSrc, size) || !fits(s.offBitsSrc, s.cbBitsSrc, size)) return false;
            if (s.cbBmiSrc < sizeof(BITMAPINFOHEADER)) return false;
            // The bits hold cScans lines only.
            const auto h = get<BITMAPINFOHEADER>(r, s.offBmiSrc);
            if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > s.cbBmiSrc || h.biWidth <= 0 ||
                h.biHeight == 0)
                return false;
            if (emf::get_DibHeaderSize(reinterpret_cast<const BITMAPINFO*>(b + s.offBmiSrc), s.iUsageSrc) ==
                0)
                return false;
            if (h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS) {
                BITMAPINFOHEADER lines = h;
                // The copy of the header gets the number of stored lines as its height, so a DIB
                // 100 rows high with cScans 10 needs the bytes of 10 rows. The limit keeps the
                // value positive when it becomes a LONG.
                lines.biHeight = static_cast<LONG>(std::min<DWORD>(s.cScans, 0x7FFFFFFF));
                return s.cScans == 0 || get_DibBitsSize(lines) <= s.cbBitsSrc;
            }
            return true;
        }
        case EMR_STRETCHDIBITS: {
            const auto s = get<EMRSTRETCHDIBITS>(r, 0);
            return !(s.offBmiSrc && s.offBitsSrc) ||
                   check_Dib(b, size, s.offBmiSrc, s.cbBmiSrc, s.offBitsSrc, s.cbBitsSrc, s.iUsageSrc);
        }
        case EMR_CREATEMONOBRUSH:
        case EMR_CREATEDIBPATTERNBRUSHPT: {
            const auto c = get<EMRCREATEDIBPATTERNBRUSHPT>(r, 0);
            // A pattern brush cannot do without its DIB, so zero offsets fail here, unlike in the
            // blit records.
            return check_Dib(b, size, c.offBmi, c.cbBmi, c.offBits, c.cbBits, c.iUsage);
        }
        case EMR_EXTCREATEPEN: {
            const auto e = get<ExtPenHead>(r, 0);
            if (!fits(sizeof(ExtPenHead), 4ull * e.numEntries, size)) return false;
            // For a DIB pattern the pen's colour field holds the colour usage of the DIB, as
            // lbColor does in a LOGBRUSH. That is why e.color is passed as the usage.
            return !has_Bitmap(e) || check_Dib(b, size, e.offBmi, e.cbBmi, e.offBits, e.cbBits, e.color);
        }
        case EMR_EXTTEXTOUTA:
        case EMR_EXTTEXTOUTW:
            return check_Text(r, offsetof(EMREXTTEXTOUTW, emrtext), type == EMR_EXTTEXTOUTW);
        case EMR_POLYTEXTOUTA:
        case EMR_POLYTEXTOUTW: {
            const LONG n = get<LONG>(r, 36);
            // The count is signed, so a negative value is refused before it is multiplied. Each
            // EMRTEXT takes 40 bytes, and the whole array must fit before check_Text reads its
            // entries.
            if (n < 0 || !fits(40, 40ull * n, size)) return false;
            for (LONG i = 0; i < n; ++i)
                if (!check_Text(r, 40 + 40 * i, type == EMR_POLYTEXTOUTW)) return false;
            return true;
        }
        case EMR_SMALLTEXTOUT: {
            // This record has no string offset: the text follows the fixed part and the optional
            // 16-byte rectangle. Five UTF-16 characters with a rectangle end at 36 + 16 + 10 = 62,
            // so the record takes 64 bytes.
            const UINT n = get<UINT>(r, 16), opt = get<UINT>(r, 20);
            const unsigned long long rect = (opt & ETO_NO_RECT) ? 0 : 16;
            const unsigned long long chars =
                static_cast<unsigned long long>(n) * ((opt & ETO_SMALL_CHARS) ? 1 : 2);
            return fits(EMRSMALLTEXTOUT_FIXED + rect, chars, size);
        }
        case EMR_GRADIENTFILL: {
            // The vertices take 16 bytes each from offset 36, and the mesh follows them. A
            // triangle has three 4-byte indexes and a rectangle two, which gives 12 or 8 bytes an
            // element.
            const DWORD nv = get<DWORD>(r, 24), nt = get<DWORD>(r, 28), mode = get<DWORD>(r, 32);
            const unsigned long long mesh =
                static_cast<unsigned long long>(nt) * (mode == GRADIENT_FILL_TRIANGLE ? 12 : 8);
            return fits(36, 16ull * nv, size) && fits(36 + 16ull * nv, mesh, size);
        }
        case EMR_EOF: {
            // The palette offset matters when there are entries; with a count of 0 it is not
            // looked at.
            const DWORD n = get<DWORD>(r, 8), off = get<DWORD>(r, 12);
            return n == 0 || fits(off, 4ull * n, size);
        }
        default:
            // The remaining types have no variable part that is checked here, and the size tests
            // above are all they get.
            return true;
    }
}

}  // namespace emf

namespace {

// Copies n points of 8 bytes into a vector of their own. The drawing functions thus get aligned
// POINT values; the range must have passed check_Record.
std::vector<POINT> points32(const ENHMETARECORD* r, size_t at, DWORD n) {
    std::vector<POINT> p(n);
    if (n) std::memcpy(p.data(), reinterpret_cast<const BYTE*>(r) + at, n * sizeof(POINT));
    return p;
}

// Widens the signed 16-bit coordinates to POINT, so that both record forms can go to the same
// drawing functions.
std::vector<POINT> points16(const ENHMETARECORD* r, size_t at, DWORD n) {
    std::vector<POINT> p(n);
    for (DWORD i = 0; i < n; ++i) {
        const POINTS s = get<POINTS>(r, at + i * 4);
        p[i] = {s.x, s.y};
    }
    return p;
}

// Resolves an object index from a record. With the high bit set the other bits number a stock
// object, so 0x80000005 asks for stock object 5. Other indexes are tested against the table here
// because check_Record does not look at them. An unused slot gives null, which the callers must
// test.
HGDIOBJ object_At(HANDLETABLE* table, UINT handles, DWORD index) {
    if (index & ENHMETA_STOCK_OBJECT) return GetStockObject(static_cast<int>(index & ~ENHMETA_STOCK_OBJECT));
    return index < handles && table ? table->objectHandle[index] : nullptr;
}

// Puts a new object into the table, which then owns it. Slot 0 is reserved for the metafile's own
// handle, so that index and those past the table are refused, and the object is deleted because
// nobody else would do it. An object already in the slot is deleted first. A null object, from a
// failed creation, leaves the slot empty.
void store(HANDLETABLE* table, UINT handles, DWORD index, HGDIOBJ obj) {
    if (!table || index == 0 || index >= handles) {
        if (obj) DeleteObject(obj);
        return;
    }
    if (table->objectHandle[index]) DeleteObject(table->objectHandle[index]);
    table->objectHandle[index] = obj;
}

// A memory context holding a copy of a record's DIB (for the blits that take a source context).
struct DibDc {
    // The null defaults let the destructor run properly after either early return in the
    // constructor. Callers test dc to see whether the source could be built.
    HDC dc = nullptr;
    HBITMAP bm = nullptr;
    HGDIOBJ old = nullptr;
    DibDc(const BYTE* rec, DWORD offBmi, DWORD cbBmi, DWORD offBits, UINT usage, HDC ref) {
        emf::CDibHeader full;
        const auto* info = full.get(rec, offBmi, cbBmi, usage);
        void* bits = nullptr;
        const BYTE* p = reinterpret_cast<const BYTE*>(info);
        // CDibHeader may point into the record, so the header and full colour table are copied to
        // a buffer whose size is known to cover both.
        std::vector<BYTE> header(p, p + emf::get_DibHeaderSize(info, usage));
        auto* h = reinterpret_cast<BITMAPINFOHEADER*>(header.data());
        // A packed format cannot be copied row by row into a DIB section, so dc stays null and the
        // blit record returns FALSE.
        if (h->biCompression != BI_RGB && h->biCompression != BI_BITFIELDS) return;
        bm = CreateDIBSection(ref, reinterpret_cast<const BITMAPINFO*>(header.data()), usage, &bits, nullptr,
                              0);
        if (!bm) return;
        // Copies exactly the size of the rows in the header. check_Dib compared that size with
        // cbBits for these formats, so the read stays inside the record.
        std::memcpy(bits, rec + offBits, emf::get_DibBitsSize(*h));
        dc = CreateCompatibleDC(ref);
        old = SelectObject(dc, bm);
    }
    // The order matters: a bitmap should not be deleted while it is selected, so the old one goes
    // back first, then the context is deleted and the bitmap last.
    ~DibDc() {
        if (dc) {
            SelectObject(dc, old);
            DeleteDC(dc);
        }
        if (bm) DeleteObject(bm);
    }
};

// Builds the monochrome bitmap for a blit mask or a mono brush. Two headers are needed: h asks for
// 1 bit per pixel, while info still describes how the stored bits are laid out. The caller owns
// the result and must delete it; it can be null.
HBITMAP mono_From(const BYTE* rec, DWORD offBmi, DWORD cbBmi, DWORD offBits, UINT usage) {
    emf::CDibHeader full;
    const auto* info = full.get(rec, offBmi, cbBmi, usage);
    BITMAPINFOHEADER h = info->bmiHeader;
    h.biBitCount = 1;
    return CreateDIBitmap(nullptr, &h, CBM_INIT, rec + offBits, info, usage);
}

// Draws one EMRTEXT found at offset at. check_Text must have passed for the same offset and the
// same value of wide, since the string and the advances are copied without further tests.
void text_Out(HDC hdc, const ENHMETARECORD* r, size_t at, bool wide) {
    const EMRTEXT t = get<EMRTEXT>(r, at);
    // Without characters only an opaque rectangle is painted.
    if (t.nChars == 0 && !(t.fOptions & ETO_OPAQUE)) return;
    const BYTE* b = reinterpret_cast<const BYTE*>(r);
    std::u16string text;
    if (wide && t.nChars) {
        // nChars counts UTF-16 units, and 2 bytes are copied for each.
        text.resize(t.nChars);
        std::memcpy(text.data(), b + t.offString, t.nChars * 2);
    } else if (t.nChars) {
        // If the bytes cannot be decoded the text becomes empty, and the call below still runs, so
        // that an opaque rectangle is not lost.
        text = text::from_CodePage(std::string_view(reinterpret_cast<const char*>(b + t.offString), t.nChars),
                                   text::CP_ACP)
                   .value_or(std::u16string());
    }
    std::vector<INT> dx;
    const bool pdy = (t.fOptions & ETO_PDY) != 0;
    if (t.offDx && t.nChars) {
        // With ETO_PDY the array holds an x and a y advance for each character, so 5 characters
        // give 10 values.
        dx.resize(t.nChars * (pdy ? 2 : 1));
        std::memcpy(dx.data(), b + t.offDx, dx.size() * 4);
    }
    // An ANSI text may decode to a different length; advances then come from the font.
    const bool useDx = !dx.empty() && text.size() == t.nChars;
    RECT rc = t.rcl;
    // ETO_PDY promises pairs in the advance array, so it is cleared when no array is passed. The
    // other options go through as the record has them.
    ExtTextOutW(hdc, t.ptlReference.x, t.ptlReference.y, t.fOptions & ~(useDx ? 0u : ETO_PDY), &rc,
                text.data(), static_cast<UINT>(text.size()), useDx ? dx.data() : nullptr);
}

// Empty data gives null, as a failed creation may, so the caller has one test for both. The caller
// deletes the region.
HRGN region_From(const BYTE* data, DWORD cb) {
    return cb ? ExtCreateRegion(nullptr, cb, reinterpret_cast<const RGNDATA*>(data)) : nullptr;
}

}  // namespace

// Carries out one record on the context by reading its fields and calling the matching drawing
// function. Objects made by creation records go into table, where later records find them by
// index; table must have at least handles entries. Creation records for pens, fonts, palettes and
// plain brushes return TRUE even if the object could not be made, and a later selection then fails
// on the empty slot.
BOOL PlayEnhMetaFileRecord(HDC hdc, HANDLETABLE* table, const ENHMETARECORD* r, UINT handles) {
    auto dc = find_Dc(hdc);
    // The record's own nSize is used as the available length, so the caller must pass memory that
    // holds that many bytes. EnumEnhMetaFile has compared nSize with the rest of the file before
    // its callback gets here.
    if (!dc || !r || !emf::check_Record(r, r->nSize, handles)) return FALSE;
    const BYTE* b = reinterpret_cast<const BYTE*>(r);
    switch (r->iType) {
        case EMR_POLYBEZIER: {
            auto p = points32(r, 28, get<DWORD>(r, 24));
            return PolyBezier(hdc, p.data(), static_cast<DWORD>(p.size()));
        }
        case EMR_POLYGON: {
            auto p = points32(r, 28, get<DWORD>(r, 24));
            return Polygon(hdc, p.data(), static_cast<int>(p.size()));
        }
        case EMR_POLYLINE: {
            auto p = points32(r, 28, get<DWORD>(r, 24));
            return Polyline(hdc, p.data(), static_cast<int>(p.size()));
        }
        case EMR_POLYBEZIERTO: {
            auto p = points32(r, 28, get<DWORD>(r, 24));
            return PolyBezierTo(hdc, p.data(), static_cast<DWORD>(p.size()));
        }
        case EMR_POLYLINETO: {
            auto p = points32(r, 28, get<DWORD>(r, 24));
            return PolylineTo(hdc, p.data(), static_cast<DWORD>(p.size()));
        }
        case EMR_POLYBEZIER16: {
            auto p = points16(r, 28, get<DWORD>(r, 24));
            return PolyBezier(hdc, p.data(), static_cast<DWORD>(p.size()));
        }
        case EMR_POLYGON16: {
            auto p = points16(r, 28, get<DWORD>(r, 24));
            return Polygon(hdc, p.data(), static_cast<int>(p.size()));
        }
        case EMR_POLYLINE16: {
            auto p = points16(r, 28, get<DWORD>(r, 24));
            return Polyline(hdc, p.data(), static_cast<int>(p.size()));
        }
        case EMR_POLYBEZIERTO16: {
            auto p = points16(r, 28, get<DWORD>(r, 24));
            return PolyBezierTo(hdc, p.data(), static_cast<DWORD>(p.size()));
        }
        case EMR_POLYLINETO16: {
            auto p = points16(r, 28, get<DWORD>(r, 24));
            return PolylineTo(hdc, p.data(), static_cast<DWORD>(p.size()));
        }
        case EMR_POLYPOLYLINE:
        case EMR_POLYPOLYGON:
        case EMR_POLYPOLYLINE16:
        case EMR_POLYPOLYGON16: {
            const DWORD polys = get<DWORD>(r, 24), total = get<DWORD>(r, 28);
            // The counts are copied out so that they can be passed as an array. The sum test in
            // check_Record keeps them within the points read below.
            std::vector<DWORD> counts(polys);
            if (polys) std::memcpy(counts.data(), b + 32, polys * 4);
            const bool wide = r->iType == EMR_POLYPOLYLINE || r->iType == EMR_POLYPOLYGON;
            auto p = wide ? points32(r, 32 + 4 * polys, total) : points16(r, 32 + 4 * polys, total);
            if (r->iType == EMR_POLYPOLYLINE || r->iType == EMR_POLYPOLYLINE16)
                return PolyPolyline(hdc, p.data(), counts.data(), polys);
            // PolyPolygon takes signed counts and PolyPolyline unsigned ones, hence the second
            // copy.
            std::vector<INT> ic(counts.begin(), counts.end());
            return PolyPolygon(hdc, p.data(), ic.data(), static_cast<int>(polys));
        }
        case EMR_POLYDRAW:
        case EMR_POLYDRAW16: {
            const DWORD n = get<DWORD>(r, 24);
            auto p = r->iType == EMR_POLYDRAW ? points32(r, 28, n) : points16(r, 28, n);
            // The type bytes start after the last point: with 3 points that is offset 52 in the
            // 32-bit form and 40 in the 16-bit form.
            const size_t at = 28 + n * (r->iType == EMR_POLYDRAW ? 8 : 4);
            return PolyDraw(hdc, p.data(), b + at, static_cast<int>(n));
        }
        case EMR_SETWINDOWEXTEX:
            return SetWindowExtEx(hdc, get<LONG>(r, 8), get<LONG>(r, 12), nullptr);
        case EMR_SETWINDOWORGEX:
            return SetWindowOrgEx(hdc, get<LONG>(r, 8), get<LONG>(r, 12), nullptr);
        case EMR_SETVIEWPORTEXTEX:
            return SetViewportExtEx(hdc, get<LONG>(r, 8), get<LONG>(r, 12), nullptr);
        case EMR_SETVIEWPORTORGEX:
            return SetViewportOrgEx(hdc, get<LONG>(r, 8), get<LONG>(r, 12), nullptr);
        case EMR_SETBRUSHORGEX:
            return SetBrushOrgEx(hdc, get<LONG>(r, 8), get<LONG>(r, 12), nullptr);
        case EMR_SETPIXELV:
            return SetPixelV(hdc, get<LONG>(r, 8), get<LONG>(r, 12), get<COLORREF>(r, 16));
        case EMR_SETMAPPERFLAGS:
            // The result of this call is not used as a success flag; the same holds for the text
            // alignment and colour records below, which return TRUE as well.
            SetMapperFlags(hdc, get<DWORD>(r, 8));
            return TRUE;
        case EMR_SETMAPMODE:
            return SetMapMode(hdc, get<int>(r, 8)) != 0;
        case EMR_SETBKMODE:
            return SetBkMode(hdc, get<int>(r, 8)) != 0;
        case EMR_SETPOLYFILLMODE:
            return SetPolyFillMode(hdc, get<int>(r, 8)) != 0;
        case EMR_SETROP2:
            return SetROP2(hdc, get<int>(r, 8)) != 0;
        case EMR_SETSTRETCHBLTMODE:
            return SetStretchBltMode(hdc, get<int>(r, 8)) != 0;
        case EMR_SETTEXTALIGN:
            SetTextAlign(hdc, get<UINT>(r, 8));
            return TRUE;
        case EMR_SETTEXTCOLOR:
            SetTextColor(hdc, get<COLORREF>(r, 8));
            return TRUE;
        case EMR_SETBKCOLOR:
            SetBkColor(hdc, get<COLORREF>(r, 8));
            return TRUE;
        case EMR_OFFSETCLIPRGN:
            // The clip functions return the kind of region that is left. An empty clip is a valid
            // outcome, so ERROR alone counts as failure.
            return OffsetClipRgn(hdc, get<LONG>(r, 8), get<LONG>(r, 12)) != ERROR;
        case EMR_MOVETOEX:
            return MoveToEx(hdc, get<LONG>(r, 8), get<LONG>(r, 12), nullptr);
        case EMR_SETMETARGN:
            return SetMetaRgn(hdc) != ERROR;
        case EMR_EXCLUDECLIPRECT: {
            auto c = get<RECTL>(r, 8);
            return ExcludeClipRect(hdc, c.left, c.top, c.right, c.bottom) != ERROR;
        }
        case EMR_INTERSECTCLIPRECT: {
            auto c = get<RECTL>(r, 8);
            return IntersectClipRect(hdc, c.left, c.top, c.right, c.bottom) != ERROR;
        }
        case EMR_SCALEVIEWPORTEXTEX:
            return ScaleViewportExtEx(hdc, get<LONG>(r, 8), get<LONG>(r, 12), get<LONG>(r, 16),
                                      get<LONG>(r, 20), nullptr);
        case EMR_SCALEWINDOWEXTEX:
            return ScaleWindowExtEx(hdc, get<LONG>(r, 8), get<LONG>(r, 12), get<LONG>(r, 16),
                                    get<LONG>(r, 20), nullptr);
        case EMR_SAVEDC:
            return SaveDC(hdc) != 0;
        case EMR_RESTOREDC:
            return RestoreDC(hdc, get<LONG>(r, 8));
        case EMR_SETWORLDTRANSFORM: {
            auto x = get<XFORM>(r, 8);
            return SetWorldTransform(hdc, &x);
        }
        case EMR_MODIFYWORLDTRANSFORM: {
            auto x = get<XFORM>(r, 8);
            return ModifyWorldTransform(hdc, &x, get<DWORD>(r, 32));
        }
        case EMR_SELECTOBJECT: {
            // The index may name a table slot or a stock object. An empty slot gives FALSE and
            // leaves the current selection as it is.
            HGDIOBJ o = object_At(table, handles, get<DWORD>(r, 8));
            return o && SelectObject(hdc, o) ? TRUE : FALSE;
        }
        case EMR_CREATEPEN: {
            const auto p = get<EMRCREATEPEN>(r, 0);
            // A LOGPEN takes its width from x, so y is passed as 0 whatever the record says.
            LOGPEN lp{p.lopn.lopnStyle, {p.lopn.lopnWidth.x, 0}, p.lopn.lopnColor};
            store(table, handles, p.ihPen, CreatePenIndirect(&lp));
            return TRUE;
        }
        case EMR_CREATEBRUSHINDIRECT: {
            const auto c = get<EMRCREATEBRUSHINDIRECT>(r, 0);
            LOGBRUSH lb{c.lb.lbStyle, c.lb.lbColor, c.lb.lbHatch};
            // Pattern styles need their bits; those come with their own records.
            if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_HATCHED && lb.lbStyle != BS_NULL)
                lb.lbStyle = BS_SOLID;
            store(table, handles, c.ihBrush, CreateBrushIndirect(&lb));
            return TRUE;
        }
        case EMR_DELETEOBJECT: {
            const DWORD i = get<DWORD>(r, 8);
            // Slot 0 holds the metafile itself and is not deleted here. Stock indexes have the
            // high bit set and fall outside the table, so they are ignored and the record still
            // returns TRUE.
            if (table && i > 0 && i < handles && table->objectHandle[i]) {
                DeleteObject(table->objectHandle[i]);
                table->objectHandle[i] = nullptr;
            }
            return TRUE;
        }
        case EMR_ANGLEARC:
            return AngleArc(hdc, get<LONG>(r, 8), get<LONG>(r, 12), get<DWORD>(r, 16), get<float>(r, 20),
                            get<float>(r, 24));
        case EMR_ELLIPSE: {
            auto c = get<RECTL>(r, 8);
            return Ellipse(hdc, c.left, c.top, c.right, c.bottom);
        }
        case EMR_RECTANGLE: {
            auto c = get<RECTL>(r, 8);
            return Rectangle(hdc, c.left, c.top, c.right, c.bottom);
        }
        case EMR_ROUNDRECT: {
            auto c = get<EMRROUNDRECT>(r, 0);
            return RoundRect(hdc, c.rclBox.left, c.rclBox.top, c.rclBox.right, c.rclBox.bottom,
                             c.szlCorner.cx, c.szlCorner.cy);
        }
        case EMR_ARC:
        case EMR_CHORD:
        case EMR_PIE:
        case EMR_ARCTO: {
            auto a = get<EMRARC>(r, 0);
            // The four functions take the same arguments, so the type merely picks the function
            // and the call is written once.
            auto f = r->iType == EMR_ARC     ? Arc
                     : r->iType == EMR_CHORD ? Chord
                     : r->iType == EMR_PIE   ? Pie
                                             : ArcTo;
            return f(hdc, a.rclBox.left, a.rclBox.top, a.rclBox.right, a.rclBox.bottom, a.ptlStart.x,
                     a.ptlStart.y, a.ptlEnd.x, a.ptlEnd.y);
        }
        case EMR_SELECTPALETTE: {
            HGDIOBJ o = object_At(table, handles, get<DWORD>(r, 8));
            return o && SelectPalette(hdc, static_cast<HPALETTE>(o), FALSE) ? TRUE : FALSE;
        }
        case EMR_CREATEPALETTE: {
            const WORD n = get<WORD>(r, 14);
            // A palette without entries is not created: its slot stays as it was, and the record
            // still counts as played.
            if (n == 0) return TRUE;
            // The version, the count and the entries stand together from offset 12 in the form of
            // a LOGPALETTE. The size is 4 + 4 * n, so 256 entries give 1028 bytes.
            std::vector<BYTE> lp(4 + n * 4);
            std::memcpy(lp.data(), b + 12, lp.size());
            store(table, handles, get<DWORD>(r, 8),
                  CreatePalette(reinterpret_cast<const LOGPALETTE*>(lp.data())));
            return TRUE;
        }
        case EMR_SETPALETTEENTRIES: {
            HGDIOBJ o = object_At(table, handles, get<DWORD>(r, 8));
            const DWORD n = get<DWORD>(r, 16);
            std::vector<PALETTEENTRY> e(n);
            if (n) std::memcpy(e.data(), b + 20, n * 4);
            return o && SetPaletteEntries(static_cast<HPALETTE>(o), get<DWORD>(r, 12), n, e.data()) ? TRUE
                                                                                                    : FALSE;
        }
        case EMR_RESIZEPALETTE: {
            HGDIOBJ o = object_At(table, handles, get<DWORD>(r, 8));
            return o && ResizePalette(static_cast<HPALETTE>(o), get<DWORD>(r, 12));
        }
        case EMR_REALIZEPALETTE:
            RealizePalette(hdc);
            return TRUE;
        case EMR_EXTFLOODFILL:
            return ExtFloodFill(hdc, get<LONG>(r, 8), get<LONG>(r, 12), get<COLORREF>(r, 16),
                                get<DWORD>(r, 20));
        case EMR_LINETO:
            return LineTo(hdc, get<LONG>(r, 8), get<LONG>(r, 12));
        case EMR_SETARCDIRECTION:
            return SetArcDirection(hdc, get<int>(r, 8)) != 0;
        case EMR_SETMITERLIMIT:
            return SetMiterLimit(hdc, get<float>(r, 8), nullptr);
        case EMR_BEGINPATH:
            return BeginPath(hdc);
        case EMR_ENDPATH:
            return EndPath(hdc);
        case EMR_CLOSEFIGURE:
            return CloseFigure(hdc);
        case EMR_FILLPATH:
            return FillPath(hdc);
        case EMR_STROKEANDFILLPATH:
            return StrokeAndFillPath(hdc);
        case EMR_STROKEPATH:
            return StrokePath(hdc);
        case EMR_FLATTENPATH:
            return FlattenPath(hdc);
        case EMR_WIDENPATH:
            return WidenPath(hdc);
        case EMR_SELECTCLIPPATH:
            return SelectClipPath(hdc, get<int>(r, 8));
        case EMR_ABORTPATH:
            return AbortPath(hdc);
        case EMR_FILLRGN:
        case EMR_FRAMERGN:
        case EMR_INVERTRGN:
        case EMR_PAINTRGN: {
            const DWORD cb = get<DWORD>(r, 24);
            // These offsets must agree with the ones in check_Record for the same four types.
            const size_t at = r->iType == EMR_FILLRGN ? 32 : r->iType == EMR_FRAMERGN ? 40 : 28;
            HRGN rgn = region_From(b + at, cb);
            if (!rgn) return FALSE;
            BOOL ok = FALSE;
            if (r->iType == EMR_INVERTRGN)
                ok = InvertRgn(hdc, rgn);
            else if (r->iType == EMR_PAINTRGN)
                ok = PaintRgn(hdc, rgn);
            else {
                // Both the fill and the frame record have their brush index at offset 28. If it
                // names no object, ok stays FALSE, and the region is still deleted below.
                HGDIOBJ br = object_At(table, handles, get<DWORD>(r, 28));
                if (br && r->iType == EMR_FILLRGN) ok = FillRgn(hdc, rgn, static_cast<HBRUSH>(br));
                if (br && r->iType == EMR_FRAMERGN)
                    ok = FrameRgn(hdc, rgn, static_cast<HBRUSH>(br), get<LONG>(r, 32), get<LONG>(r, 36));
            }
            DeleteObject(rgn);
            return ok;
        }
        case EMR_EXTSELECTCLIPRGN: {
            const DWORD cb = get<DWORD>(r, 8);
            const int mode = get<int>(r, 12);
            // Without region data RGN_COPY is the one mode with a meaning: it removes the clip
            // region. The other modes need an operand and fail.
            if (cb == 0) {
                if (mode != RGN_COPY) return FALSE;
                return combine_Clip(*dc, nullptr, RGN_COPY) != ERROR;
            }
            // Region data is in the metafile's device units: it goes through the playback transform.
            XFORM xf = to_Xform(dc->playback);
            HRGN rgn = ExtCreateRegion(&xf, cb, reinterpret_cast<const RGNDATA*>(b + 16));
            if (!rgn) return FALSE;
            auto reg = find<Region>(rgn, OBJ_REGION);
            const int res = combine_Clip(*dc, reg->rgn, mode);
            // The handle was needed for its transformed region alone, which combine_Clip has used
            // by now.
            DeleteObject(rgn);
            return res != ERROR;
        }
        case EMR_BITBLT:
        case EMR_STRETCHBLT: {
            const auto s = get<EMRSTRETCHBLT>(r, 0);
            const auto& t = s.blt;
            // EMR_BITBLT has no source size, so the destination size serves as both and StretchBlt
            // copies without scaling in logical units.
            const LONG cxs = r->iType == EMR_BITBLT ? t.cxDest : s.cxSrc,
                       cys = r->iType == EMR_BITBLT ? t.cyDest : s.cySrc;
            // Without a source the operation can involve just the brush and the destination, which
            // is what PatBlt does.
            if (!t.offBmiSrc || !t.offBitsSrc)
                return PatBlt(hdc, t.xDest, t.yDest, t.cxDest, t.cyDest, t.dwRop);
            // The temporary context and its bitmap live until the end of this case, so they
            // outlast the blit that reads from them.
            DibDc src(b, t.offBmiSrc, t.cbBmiSrc, t.offBitsSrc, t.iUsageSrc, hdc);
            if (!src.dc) return FALSE;
            return StretchBlt(hdc, t.xDest, t.yDest, t.cxDest, t.cyDest, src.dc, t.xSrc, t.ySrc, cxs, cys,
                              t.dwRop);
        }
        case EMR_MASKBLT: {
            const auto m = get<EMRMASKBLT>(r, 0);
            const auto& t = m.blt;
            // In a MaskBlt code the top byte holds the operation for the background. PatBlt takes
            // a single operation, so that byte is cut off.
            if (!t.offBmiSrc || !t.offBitsSrc)
                return PatBlt(hdc, t.xDest, t.yDest, t.cxDest, t.cyDest, t.dwRop & 0xFFFFFF);
            DibDc src(b, t.offBmiSrc, t.cbBmiSrc, t.offBitsSrc, t.iUsageSrc, hdc);
            if (!src.dc) return FALSE;
            // The mask is optional; without one a null handle goes to MaskBlt.
            HBITMAP mask = m.offBmiMask && m.offBitsMask
                               ? mono_From(b, m.offBmiMask, m.cbBmiMask, m.offBitsMask, m.iUsageMask)
                               : nullptr;
            BOOL ok = MaskBlt(hdc, t.xDest, t.yDest, t.cxDest, t.cyDest, src.dc, t.xSrc, t.ySrc, mask,
                              m.xMask, m.yMask, t.dwRop);
            if (mask) DeleteObject(mask);
            return ok;
        }
        case EMR_PLGBLT: {
            const auto p = get<EMRPLGBLT>(r, 0);
            // PlgBlt has no form without a source, so such a record is passed over as played.
            if (!p.offBmiSrc || !p.offBitsSrc) return TRUE;
            DibDc src(b, p.offBmiSrc, p.cbBmiSrc, p.offBitsSrc, p.iUsageSrc, hdc);
            if (!src.dc) return FALSE;
            HBITMAP mask = p.offBmiMask && p.offBitsMask
                               ? mono_From(b, p.offBmiMask, p.cbBmiMask, p.offBitsMask, p.iUsageMask)
                               : nullptr;
            // The three points are the corners of the target parallelogram, turned from the
            // record's POINTL into the POINT array that PlgBlt takes.
            POINT pts[3] = {{p.aptlDest[0].x, p.aptlDest[0].y},
                            {p.aptlDest[1].x, p.aptlDest[1].y},
                            {p.aptlDest[2].x, p.aptlDest[2].y}};
            BOOL ok = PlgBlt(hdc, pts, src.dc, p.xSrc, p.ySrc, p.cxSrc, p.cySrc, mask, p.xMask, p.yMask);
            if (mask) DeleteObject(mask);
            return ok;
        }
        case EMR_SETDIBITSTODEVICE: {
            const auto s = get<EMRSETDIBITSTODEVICE>(r, 0);
            if (!s.offBmiSrc || !s.offBitsSrc) return TRUE;
            // The temporary CDibHeader lives until the end of the whole statement, so a completed
            // header stays valid while the call reads it. Taking the pointer out into a variable
            // first would leave it dangling.
            return SetDIBitsToDevice(
                       hdc, s.xDest, s.yDest, static_cast<DWORD>(s.cxSrc), static_cast<DWORD>(s.cySrc),
                       s.xSrc, s.ySrc, s.iStartScan, s.cScans, b + s.offBitsSrc,
                       emf::CDibHeader().get(b, s.offBmiSrc, s.cbBmiSrc, s.iUsageSrc), s.iUsageSrc) != 0;
        }
        case EMR_STRETCHDIBITS: {
            const auto s = get<EMRSTRETCHDIBITS>(r, 0);
            if (!s.offBmiSrc || !s.offBitsSrc)
                return PatBlt(hdc, s.xDest, s.yDest, s.cxDest, s.cyDest, s.dwRop);
            // The object has a name so that it can hold a completed colour table for as long as
            // the call needs it.
            emf::CDibHeader header;
            return StretchDIBits(hdc, s.xDest, s.yDest, s.cxDest, s.cyDest, s.xSrc, s.ySrc, s.cxSrc, s.cySrc,
                                 b + s.offBitsSrc, header.get(b, s.offBmiSrc, s.cbBmiSrc, s.iUsageSrc),
                                 s.iUsageSrc, s.dwRop) != 0;
        }
        case EMR_EXTCREATEFONTINDIRECTW: {
            auto lf = get<LOGFONTW>(r, 12);
            store(table, handles, get<DWORD>(r, 8), CreateFontIndirectW(&lf));
            return TRUE;
        }
        case EMR_EXTTEXTOUTA:
        case EMR_EXTTEXTOUTW:
            text_Out(hdc, r, offsetof(EMREXTTEXTOUTW, emrtext), r->iType == EMR_EXTTEXTOUTW);
            return TRUE;
        case EMR_POLYTEXTOUTA:
        case EMR_POLYTEXTOUTW: {
            const LONG n = get<LONG>(r, 36);
            for (LONG i = 0; i < n; ++i)
                text_Out(hdc, r, 40 + 40 * i, r->iType == EMR_POLYTEXTOUTW);
            return TRUE;
        }
        case EMR_SMALLTEXTOUT: {
            const auto s = get<EMRSMALLTEXTOUT>(r, 0);
            // at moves over the optional rectangle, so that the text is read from 36 or from 52.
            size_t at = EMRSMALLTEXTOUT_FIXED;
            RECT rc{};
            if (!(s.fuOptions & ETO_NO_RECT)) {
                rc = get<RECTL>(r, at);
                at += 16;
            }
            std::u16string text;
            if (s.fuOptions & ETO_SMALL_CHARS)
                text = text::from_CodePage(std::string_view(reinterpret_cast<const char*>(b + at), s.cChars),
                                           text::CP_ACP)
                           .value_or(u"");
            else {
                text.resize(s.cChars);
                std::memcpy(text.data(), b + at, s.cChars * 2);
            }
            // These two flags describe how the record is stored and mean nothing to ExtTextOutW,
            // so they are removed. The record has no advances, hence the null array.
            return ExtTextOutW(hdc, s.x, s.y, s.fuOptions & ~(ETO_NO_RECT | ETO_SMALL_CHARS),
                               (s.fuOptions & ETO_NO_RECT) ? nullptr : &rc, text.data(),
                               static_cast<UINT>(text.size()), nullptr);
        }
        case EMR_CREATEMONOBRUSH: {
            const auto c = get<EMRCREATEDIBPATTERNBRUSHPT>(r, 0);
            HBITMAP bm = mono_From(b, c.offBmi, c.cbBmi, c.offBits, c.iUsage);
            // The bitmap is needed just to make the brush and is deleted right after. When either
            // step fails, store still clears the slot, so a later record cannot pick up an older
            // brush under this index.
            HBRUSH br = bm ? CreatePatternBrush(bm) : nullptr;
            if (bm) DeleteObject(bm);
            store(table, handles, c.ihBrush, br);
            return br != nullptr;
        }
        case EMR_CREATEDIBPATTERNBRUSHPT: {
            const auto c = get<EMRCREATEDIBPATTERNBRUSHPT>(r, 0);
            emf::CDibHeader full;
            const auto* info = full.get(b, c.offBmi, c.cbBmi, c.iUsage);
            const DWORD head = emf::get_DibHeaderSize(info, c.iUsage);
            // CreateDIBPatternBrushPt takes a packed DIB, in which the pixels follow the colour
            // table directly. In the record they may lie apart, and the table may have been
            // completed, so the two parts are joined here: a head of 48 bytes and 32 bytes of
            // pixels give 80.
            std::vector<BYTE> packed(head + c.cbBits);
            std::memcpy(packed.data(), info, head);
            std::memcpy(packed.data() + head, b + c.offBits, c.cbBits);
            HBRUSH br = CreateDIBPatternBrushPt(packed.data(), c.iUsage);
            store(table, handles, c.ihBrush, br);
            return br != nullptr;
        }
        case EMR_EXTCREATEPEN: {
            const auto e = get<ExtPenHead>(r, 0);
            std::vector<DWORD> entries(e.numEntries);
            if (!entries.empty()) std::memcpy(entries.data(), b + sizeof(ExtPenHead), entries.size() * 4);
            LOGBRUSH lb{e.brushStyle, e.color, e.hatch};
            // Declared outside the branch because lbHatch may point into it until ExtCreatePen has
            // been called.
            std::vector<BYTE> packed;
            if (lb.lbStyle == BS_DIBPATTERN || lb.lbStyle == BS_DIBPATTERNPT ||
                lb.lbStyle == BS_DIBPATTERN8X8) {
                if (has_Bitmap(e)) {
                    emf::CDibHeader full;
                    // As in check_Record, e.color is the colour usage of the DIB here and not a
                    // colour.
                    const auto* info = full.get(b, e.offBmi, e.cbBmi, e.color);
                    const DWORD head = emf::get_DibHeaderSize(info, e.color);
                    const BYTE* hp = reinterpret_cast<const BYTE*>(info);
                    packed.assign(hp, hp + head);
                    packed.insert(packed.end(), b + e.offBits, b + e.offBits + e.cbBits);
                    // For DIB pattern styles lbHatch is a pointer to a packed DIB. The vector must
                    // not change after this line, since growing it could move its bytes.
                    lb.lbHatch = reinterpret_cast<ULONG_PTR>(packed.data());
                } else {
                    // A pattern style with no bitmap to go with it becomes a solid brush in the
                    // colour given by the record.
                    lb.lbStyle = BS_SOLID;
                }
            } else if (lb.lbStyle == BS_PATTERN || lb.lbStyle == BS_PATTERN8X8) {
                // For these styles lbHatch would be a bitmap handle, which has no meaning outside
                // the process that wrote it, so the pen is drawn solid.
                lb.lbStyle = BS_SOLID;
            }
            store(table, handles, e.ihPen,
                  ExtCreatePen(e.style, e.width, &lb, static_cast<DWORD>(entries.size()),
                               entries.empty() ? nullptr : entries.data()));
            return TRUE;
        }
        case EMR_ALPHABLEND:
        case EMR_TRANSPARENTBLT: {
            const auto s = get<EMRSTRETCHBLT>(r, 0);
            const auto& t = s.blt;
            // Without a source there is nothing to blend or copy, and the record counts as played.
            if (!t.offBmiSrc || !t.offBitsSrc) return TRUE;
            DibDc src(b, t.offBmiSrc, t.cbBmiSrc, t.offBitsSrc, t.iUsageSrc, hdc);
            if (!src.dc) return FALSE;
            // Both records share one layout but use dwRop differently: here it is the colour to
            // leave out, below the four bytes of a BLENDFUNCTION.
            if (r->iType == EMR_TRANSPARENTBLT)
                return TransparentBlt(hdc, t.xDest, t.yDest, t.cxDest, t.cyDest, src.dc, t.xSrc, t.ySrc,
                                      s.cxSrc, s.cySrc, t.dwRop);
            BLENDFUNCTION bf;
            std::memcpy(&bf, &t.dwRop, 4);
            return AlphaBlend(hdc, t.xDest, t.yDest, t.cxDest, t.cyDest, src.dc, t.xSrc, t.ySrc, s.cxSrc,
                              s.cySrc, bf);
        }
        case EMR_GRADIENTFILL: {
            const DWORD nv = get<DWORD>(r, 24), nt = get<DWORD>(r, 28), mode = get<DWORD>(r, 32);
            std::vector<TRIVERTEX> v(nv);
            if (nv) std::memcpy(v.data(), b + 36, nv * sizeof(TRIVERTEX));
            const size_t meshSize = mode == GRADIENT_FILL_TRIANGLE ? 12 : 8;
            // The extra byte keeps the buffer from being empty when there are no elements.
            std::vector<BYTE> mesh(nt * meshSize + 1);
            if (nt) std::memcpy(mesh.data(), b + 36 + nv * sizeof(TRIVERTEX), nt * meshSize);
            return nv && nt ? GradientFill(hdc, v.data(), nv, mesh.data(), nt, mode) : TRUE;
        }
        default:
            // Records without a case, such as the header, comments, the end record and unknown
            // types, count as played.
            return TRUE;
    }
}

// Walks the records and hands each to proc. With a context it first maps the picture frame onto
// rect and sets a fresh state, and afterwards puts the old state back; proc sees the context in
// between. Without a context the records are just listed, and rect may be null. The result is TRUE
// if no record was refused and proc did not return 0.
BOOL EnumEnhMetaFile(HDC hdc, HENHMETAFILE emf, ENHMFENUMPROC proc, LPVOID data, const RECT* rect) {
    auto mf = find<Metafile>(emf, OBJ_ENHMETAFILE);
    if (!mf || !proc) return FALSE;
    if (hdc && !rect) return FALSE;
    auto dc = hdc ? find_Dc(hdc) : nullptr;
    if (hdc && !dc) return FALSE;
    const ENHMETAHEADER& h = *mf->header();
    // At least one slot is needed for the metafile's own handle, even if the header gives a count
    // of 0.
    const UINT handles = std::max<UINT>(1, h.nHandles);
    std::vector<HGDIOBJ> table(handles, nullptr);
    table[0] = emf;
    // A HANDLETABLE is an array of handles, so the vector's storage can serve as one. The vector
    // is not resized afterwards, which keeps this pointer valid.
    auto* ht = reinterpret_cast<HANDLETABLE*>(table.data());
    DcState savedState;
    std::vector<DcState> savedStack;
    cairo_matrix_t savedPlayback;
    const SIZE savedPixels = dc ? dc->metaPixels : SIZE{0, 0},
               savedMillimetres = dc ? dc->metaMillimetres : SIZE{0, 0};
    if (dc) {
        // Everything the setup below replaces is copied here and put back at the end; a further
        // field changed there must be saved and restored too.
        savedState = dc->s;
        savedStack = dc->saved;
        savedPlayback = dc->playback;
        // The picture frame (0.01 mm) in the metafile's device units, mapped onto the rectangle.
        const double pxmmX =
            h.szlMillimeters.cx > 0 ? static_cast<double>(h.szlDevice.cx) / h.szlMillimeters.cx : 96 / 25.4;
        const double pxmmY =
            h.szlMillimeters.cy > 0 ? static_cast<double>(h.szlDevice.cy) / h.szlMillimeters.cy : 96 / 25.4;
        // With 1000 pixels on 250 mm there are 4 pixels per mm. A frame from 500 to 5500, in 0.01
        // mm, then starts at 20 and is 200 units wide.
        const double fl = h.rclFrame.left * pxmmX / 100.0, ft = h.rclFrame.top * pxmmY / 100.0;
        double fw = (static_cast<double>(h.rclFrame.right) - h.rclFrame.left) * pxmmX / 100.0;
        double fh = (static_cast<double>(h.rclFrame.bottom) - h.rclFrame.top) * pxmmY / 100.0;
        // A frame of zero size never divides by zero: one device unit stands in for it.
        if (std::abs(fw) < 1e-9) fw = 1;
        if (std::abs(fh) < 1e-9) fh = 1;
        // toDevice depends on the current state, so it is read before that state is replaced
        // further down.
        cairo_matrix_t m, t, out, dev = dc->toDevice();
        // cairo_matrix_multiply applies its first matrix first. The steps are therefore: move the
        // frame's corner to the origin, scale it to the rectangle's size, move it to the
        // rectangle, then apply the context's own transform. With a frame from 20, 200 wide, and a
        // rectangle from 10 to 410 the scale is 2, and x = 120 becomes 100 * 2 + 10 = 210.
        cairo_matrix_init_translate(&m, -fl, -ft);
        cairo_matrix_init_scale(&t, (static_cast<double>(rect->right) - rect->left) / fw,
                                (static_cast<double>(rect->bottom) - rect->top) / fh);
        cairo_matrix_multiply(&out, &m, &t);
        cairo_matrix_init_translate(&t, rect->left, rect->top);
        cairo_matrix_multiply(&m, &out, &t);
        cairo_matrix_multiply(&out, &m, &dev);
        // The metafile starts from a default state inside the context's clip.
        RegionPtr limit = effective_Clip(*dc);
        dc->s = DcState();
        // The fresh state has to keep the bitmap, since that is what the context draws on.
        dc->s.bitmap = savedState.bitmap;
        // World transforms need the advanced graphics mode, and the metafile may contain such
        // records.
        dc->s.gmode = GM_ADVANCED;
        dc->s.meta = limit;
        // With an empty stack, an unmatched restore record in the metafile finds none of the
        // caller's saved states.
        dc->saved.clear();
        dc->playback = out;
        dc->metaPixels = {h.szlDevice.cx, h.szlDevice.cy};
        dc->metaMillimetres = {h.szlMillimeters.cx, h.szlMillimeters.cy};
    }
    BOOL result = TRUE;
    const BYTE* base = mf->data.data();
    // Stops at the smaller of the bytes held and the size in the header, so neither a short buffer
    // nor data after the metafile is read as records.
    const size_t total = std::min<size_t>(mf->data.size(), h.nBytes);
    size_t offset = 0;
    while (offset < total) {
        const auto* rec = reinterpret_cast<const ENHMETARECORD*>(base + offset);
        const DWORD available = static_cast<DWORD>(total - offset);
        // The second test demands a header as the first record and refuses one anywhere later:
        // both sides must be true at offset 0 and both false after it.
        if (!emf::check_Record(rec, available, handles) || (offset == 0) != (rec->iType == EMR_HEADER)) {
            result = FALSE;  // the record does not fit: stop here
            break;
        }
        // A callback that returns 0 ends the walk with FALSE, but the cleanup and the restore
        // below still run.
        if (!proc(hdc, ht, rec, static_cast<int>(handles), reinterpret_cast<LPARAM>(data))) {
            result = FALSE;
            break;
        }
        offset += rec->nSize;
        // Bytes after the end record are ignored. A file that simply ends after a whole record,
        // without an end record, also gives TRUE.
        if (rec->iType == EMR_EOF) break;
    }
    // Objects that the metafile created and did not delete are released here. The loop starts at 1
    // because slot 0 is the metafile handle, which belongs to the caller.
    for (UINT i = 1; i < handles; ++i)
        if (table[i]) DeleteObject(table[i]);
    if (dc) {
        // The bitmap now in the context is kept across the restore, so the saved state does not
        // bring back an earlier one.
        BitmapPtr bm = dc->s.bitmap;
        dc->s = savedState;
        dc->saved = savedStack;
        dc->playback = savedPlayback;
        dc->metaPixels = savedPixels, dc->metaMillimetres = savedMillimetres;
        dc->s.bitmap = bm;
    }
    return result;
}

namespace {
int play_Proc(HDC hdc, HANDLETABLE* table, const ENHMETARECORD* r, int handles, LPARAM) {
    // Records GDI cannot carry out are skipped, as GDI's own playback does.
    PlayEnhMetaFileRecord(hdc, table, r, static_cast<UINT>(handles));
    // The result of the record is ignored and the walk goes on, so PlayEnhMetaFile does not report
    // a record that failed to draw.
    return 1;
}
}  // namespace

BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE emf, const RECT* rect) {
    // EnumEnhMetaFile accepts a null context for plain listing, but playback needs one to draw on,
    // so it is refused here.
    if (!hdc || !rect) return FALSE;
    return EnumEnhMetaFile(hdc, emf, play_Proc, nullptr, rect);
}
