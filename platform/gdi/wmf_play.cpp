// Playing Windows metafiles, and turning them into enhanced metafiles by playing them on a recording context.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/internal.h"
#include "platform/gdi/wmf_records.h"
#include "platform/text/text.h"

namespace {

// One record's parameters as 16-bit words; reads past the record give 0.
class Params {
public:
    // Takes the words after a record's six-byte head and does not own them, so the metafile bytes
    // must outlive this object.
    Params(const BYTE* p, size_t words) : p_(p), words_(words) {}
    size_t size() const { return words_; }
    SHORT s(size_t i) const { return static_cast<SHORT>(w(i)); }
    // Because a missing word reads as 0, play_Record can read fixed positions without first
    // checking the record's length. The copy avoids reading a WORD through a pointer that may not
    // be aligned.
    WORD w(size_t i) const {
        if (i >= words_) return 0;
        WORD v;
        std::memcpy(&v, p_ + 2 * i, 2);
        return v;
    }
    // The low word comes first: 0x5678 followed by 0x1234 gives 0x12345678.
    DWORD d(size_t i) const { return w(i) | DWORD(w(i + 1)) << 16; }
    // This pointer is not checked against the end of the record; bytes_From with the same index
    // tells how many bytes may be read from it.
    const BYTE* bytes(size_t i) const { return p_ + 2 * i; }
    size_t bytes_From(size_t i) const { return i < words_ ? 2 * (words_ - i) : 0; }

private:
    const BYTE* p_;
    size_t words_;
};

// Walks the records and repeats each known one as a GDI call on a context it does not own. It does
// own the objects the records create. The data must outlive the player and hold at least a full
// header, which both callers ensure through check_Header.
class Player {
public:
    Player(HDC dc, const BYTE* data, size_t size) : dc_(dc), data_(data), size_(size) {
        METAHEADER h;
        std::memcpy(&h, data, sizeof(h));
        // The table has a fixed number of slots, taken from the header; null marks a free one.
        objects_.assign(h.mtNoObjects, nullptr);
    }
    ~Player() {
        // Deletes what the metafile left undeleted. This comes after play() has restored the
        // context, so the objects are no longer selected there.
        for (HGDIOBJ o : objects_)
            if (o) DeleteObject(o);
    }
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    void play() {
        // Remembering the level, rather than restoring one step, also undoes saves that the
        // metafile left open.
        const int saved = SaveDC(dc_);
        for (size_t at = sizeof(METAHEADER); at + 6 <= size_;) {
            DWORD words;
            WORD function;
            std::memcpy(&words, data_ + at, 4);
            std::memcpy(&function, data_ + at + 4, 2);
            // The size counts 16-bit words and includes the three of the record's head. A smaller
            // one is malformed, and zero would keep the loop in place. A size of 5 means two
            // parameter words and a step of 10 bytes. A bad size ends playback but keeps what has
            // been drawn.
            if (words < 3 || words > (size_ - at) / 2 || function == wmf::META_EOF) break;
            play_Record(function, Params(data_ + at + 6, words - 3));
            at += size_t(words) * 2;
        }
        RestoreDC(dc_, saved);
    }

private:
    // Creation records do not name a slot: an object takes the lowest free one, and later records
    // refer to it by that index. With slots 0 to 2 taken and 1 deleted, the next object goes into
    // 1. If the table is full, the object is deleted at once, as nothing could select it.
    void add_Object(HGDIOBJ o) {
        auto free = std::find(objects_.begin(), objects_.end(), nullptr);
        if (free != objects_.end())
            *free = o;
        else if (o)
            DeleteObject(o);
    }
    HGDIOBJ object(WORD index) const { return index < objects_.size() ? objects_[index] : nullptr; }

    // Points are stored x first, unlike the coordinates of most other records here. Callers limit
    // count to what the record holds before the vector is allocated.
    static std::vector<POINT> points(const Params& p, size_t first, size_t count) {
        std::vector<POINT> pts(count);
        for (size_t i = 0; i < count; ++i)
            pts[i] = {p.s(first + 2 * i), p.s(first + 2 * i + 1)};
        return pts;
    }

    void set_WindowExt(int cx, int cy) {
        SetWindowExtEx(dc_, cx, cy, nullptr);
        // Until the metafile sets a viewport, a logical unit is one device unit.
        if (!viewportSet_) SetViewportExtEx(dc_, cx, cy, nullptr);
    }

    void create_Font(const Params& p) {
        LOGFONTW lf{};
        lf.lfHeight = p.s(0);
        lf.lfWidth = p.s(1);
        lf.lfEscapement = p.s(2);
        lf.lfOrientation = p.s(3);
        lf.lfWeight = p.s(4);
        // These eight single-byte fields fill words 5 to 8. They are read together or, in a
        // shorter record, left at zero.
        if (p.bytes_From(5) >= 8) {
            const BYTE* b = p.bytes(5);
            lf.lfItalic = b[0], lf.lfUnderline = b[1], lf.lfStrikeOut = b[2], lf.lfCharSet = b[3];
            lf.lfOutPrecision = b[4], lf.lfClipPrecision = b[5], lf.lfQuality = b[6],
            lf.lfPitchAndFamily = b[7];
        }
        // The name ends at the first zero byte, the end of the record or 31 bytes, whichever comes
        // first. The structure starts zeroed, so the copied name stays terminated.
        const size_t faceBytes = std::min<size_t>(p.bytes_From(9), LF_FACESIZE - 1);
        const BYTE* face = p.bytes(9);
        const size_t n = std::find(face, face + faceBytes, BYTE(0)) - face;
        auto name =
            text::from_CodePage(std::string_view(reinterpret_cast<const char*>(face), n), text::CP_ACP);
        // If the name cannot be decoded it stays empty, and the font is still created so that it
        // takes its slot.
        if (name) std::copy_n(name->begin(), std::min<size_t>(name->size(), LF_FACESIZE - 1), lf.lfFaceName);
        add_Object(CreateFontIndirectW(&lf));
    }

    // The spacing after the text holds one value per character, two (across and up) with ETO_PDY. A record
    // with ETO_PDY but one value per character is spaced across only; one with fewer values by the font.
    void text_Out(int x, int y, UINT options, const RECT* rect, const BYTE* bytes, size_t count,
                  const Params& p, size_t dxAt) {
        auto wide =
            text::from_CodePage(std::string_view(reinterpret_cast<const char*>(bytes), count), text::CP_ACP);
        if (!wide) return;
        // A dxAt of 0 means the record type has no spacing, as with META_TEXTOUT.
        const size_t held = dxAt ? p.bytes_From(dxAt) / 2 : 0;
        // For 3 characters ETO_PDY needs 6 values; if the record holds 4, the flag is dropped and
        // the first 3 are used as across spacing.
        if ((options & ETO_PDY) && held < 2 * count) options &= ~ETO_PDY;
        const size_t values = (options & ETO_PDY) ? 2 * count : count;
        std::vector<INT> dx;
        // Spacing is stored per byte of text. If decoding changes the number of characters, as
        // with a multi-byte code page, the values no longer match and the font's own spacing is
        // used.
        if (held >= values && wide->size() == count)
            for (size_t i = 0; i < values; ++i)
                dx.push_back(p.s(dxAt + i));
        if (dx.empty()) options &= ~ETO_PDY;
        ExtTextOutW(dc_, x, y, options, rect, wide->c_str(), static_cast<UINT>(wide->size()),
                    dx.empty() ? nullptr : dx.data());
    }

    void stretch_Dib(const Params& p, size_t dibAt, UINT usage, bool withUsage) {
        const size_t first = withUsage ? 3 : 2;  // after the raster operation (and the usage)
        const size_t available = p.bytes_From(dibAt);
        // The size functions below read fields of the header, so it must be complete first.
        if (available < sizeof(BITMAPINFOHEADER)) return;
        // The DIB starts at an odd word: copied to be aligned.
        std::vector<DWORD> aligned((available + 3) / 4);
        std::memcpy(aligned.data(), p.bytes(dibAt), available);
        const auto* info = reinterpret_cast<const BITMAPINFO*>(aligned.data());
        const DWORD head = emf::get_DibHeaderSize(info, usage);
        // The bits start straight after the header and colour table. Testing head against
        // available first keeps the subtraction from wrapping.
        if (!head || head > available || emf::get_DibBitsSize(info->bmiHeader) > available - head) return;
        // The eight words stand in reverse order of the call: source height first, destination x
        // last. With a usage word they fill words 3 to 10 and the DIB starts at 11; without it, 2
        // to 9 and 10.
        StretchDIBits(dc_, p.s(first + 7), p.s(first + 6), p.s(first + 5), p.s(first + 4), p.s(first + 3),
                      p.s(first + 2), p.s(first + 1), p.s(first), reinterpret_cast<const BYTE*>(info) + head,
                      info, usage, p.d(0));
    }

    // Parameters are mostly stored last argument first, so y comes before x, and a rectangle reads
    // bottom, right, top, left from word 0. Unknown functions do nothing, and play() steps over
    // them by their size.
    void play_Record(WORD function, const Params& p) {
        using namespace wmf;
        switch (function) {
            case META_SAVEDC:
                SaveDC(dc_);
                break;
            case META_RESTOREDC:
                RestoreDC(dc_, p.s(0));
                break;
            case META_SETBKMODE:
                SetBkMode(dc_, p.s(0));
                break;
            case META_SETMAPMODE:
                SetMapMode(dc_, p.s(0));
                break;
            case META_SETROP2:
                SetROP2(dc_, p.s(0));
                break;
            case META_SETPOLYFILLMODE:
                SetPolyFillMode(dc_, p.s(0));
                break;
            case META_SETSTRETCHBLTMODE:
                SetStretchBltMode(dc_, p.s(0));
                break;
            case META_SETTEXTALIGN:
                SetTextAlign(dc_, p.w(0));
                break;
            case META_SETBKCOLOR:
                SetBkColor(dc_, p.d(0));
                break;
            case META_SETTEXTCOLOR:
                SetTextColor(dc_, p.d(0));
                break;
            case META_SETWINDOWORG:
                SetWindowOrgEx(dc_, p.s(1), p.s(0), nullptr);
                break;
            case META_SETWINDOWEXT:
                set_WindowExt(p.s(1), p.s(0));
                break;
            case META_SETVIEWPORTORG:
                SetViewportOrgEx(dc_, p.s(1), p.s(0), nullptr);
                break;
            case META_SETVIEWPORTEXT:
                // From here on set_WindowExt leaves the viewport alone, so the metafile's own
                // scaling is kept.
                viewportSet_ = true;
                SetViewportExtEx(dc_, p.s(1), p.s(0), nullptr);
                break;
            case META_MOVETO:
                MoveToEx(dc_, p.s(1), p.s(0), nullptr);
                break;
            case META_LINETO:
                LineTo(dc_, p.s(1), p.s(0));
                break;
            case META_SETPIXEL:
                SetPixel(dc_, p.s(3), p.s(2), p.d(0));
                break;
            case META_RECTANGLE:
                Rectangle(dc_, p.s(3), p.s(2), p.s(1), p.s(0));
                break;
            case META_ELLIPSE:
                Ellipse(dc_, p.s(3), p.s(2), p.s(1), p.s(0));
                break;
            case META_ROUNDRECT:
                RoundRect(dc_, p.s(5), p.s(4), p.s(3), p.s(2), p.s(1), p.s(0));
                break;
            case META_INTERSECTCLIPRECT:
                IntersectClipRect(dc_, p.s(3), p.s(2), p.s(1), p.s(0));
                break;
            case META_EXCLUDECLIPRECT:
                ExcludeClipRect(dc_, p.s(3), p.s(2), p.s(1), p.s(0));
                break;
            case META_ARC:
            case META_PIE:
            case META_CHORD: {
                auto draw = function == META_ARC ? Arc : function == META_PIE ? Pie : Chord;
                draw(dc_, p.s(7), p.s(6), p.s(5), p.s(4), p.s(3), p.s(2), p.s(1), p.s(0));
                break;
            }
            case META_POLYGON:
            case META_POLYLINE: {
                // A negative count becomes 0, and a count too large is cut to the points present:
                // 10 claimed in a record of 9 words gives (9 - 1) / 2 = 4. In an empty record
                // size() - 1 wraps, but the count then reads as 0 and wins.
                const size_t n = std::min<size_t>(std::max<SHORT>(p.s(0), 0), (p.size() - 1) / 2);
                const auto pts = points(p, 1, n);
                if (function == META_POLYGON)
                    Polygon(dc_, pts.data(), int(n));
                else
                    Polyline(dc_, pts.data(), int(n));
                break;
            }
            case META_POLYPOLYGON: {
                const size_t polys = std::min<size_t>(p.w(0), p.size() - 1);
                std::vector<INT> counts;
                size_t total = 0;
                for (size_t i = 0; i < polys; ++i)
                    total += counts.emplace_back(p.w(1 + i));
                // A short record is dropped whole rather than cut. Polygons of 3 and 4 points need
                // 1 + 2 + 14 = 17 words.
                if (p.size() < 1 + polys + 2 * total) break;
                const auto pts = points(p, 1 + polys, total);
                PolyPolygon(dc_, pts.data(), counts.data(), int(polys));
                break;
            }
            case META_TEXTOUT: {
                const size_t count = std::min<size_t>(p.w(0), p.bytes_From(1));
                // Text is padded to whole words, with y and then x after it. Five bytes fill words
                // 1 to 3, so y is word 4 and x word 5.
                const size_t at = 1 + (count + 1) / 2;
                text_Out(p.s(at + 1), p.s(at), 0, nullptr, p.bytes(1), count, p, 0);
                break;
            }
            case META_EXTTEXTOUT: {
                const UINT options = p.w(3);
                // The rectangle's four words are present only with one of these options, and they
                // move the text from word 4 to word 8. Five bytes of text after a rectangle fill
                // words 8 to 10, and the spacing starts at 11.
                const bool hasRect = options & (ETO_OPAQUE | ETO_CLIPPED);
                const RECT r{p.s(4), p.s(5), p.s(6), p.s(7)};
                const size_t at = hasRect ? 8 : 4;
                const size_t count = std::min<size_t>(p.w(2), p.bytes_From(at));
                text_Out(p.s(1), p.s(0), options, hasRect ? &r : nullptr, p.bytes(at), count, p,
                         at + (count + 1) / 2);
                break;
            }
            case META_STRETCHDIB:
                stretch_Dib(p, 11, p.w(2), true);
                break;
            case META_DIBSTRETCHBLT:
                // This record has no usage word, so its colour table is taken as RGB values.
                if (p.size() > 10) stretch_Dib(p, 10, DIB_RGB_COLORS, false);
                break;
            case META_CREATEPENINDIRECT: {
                // The pen width is stored as a point of two words, which puts the colour at word
                // 3.
                const LOGPEN pen{p.w(0), {p.s(1), p.s(2)}, p.d(3)};
                add_Object(CreatePenIndirect(&pen));
                break;
            }
            case META_CREATEBRUSHINDIRECT: {
                const LOGBRUSH brush{p.w(0), p.d(1), p.w(3)};
                // Other styles need a bitmap that this record does not carry, so a solid brush of
                // the stored colour takes the slot.
                add_Object(brush.lbStyle == BS_SOLID || brush.lbStyle == BS_NULL ||
                                   brush.lbStyle == BS_HATCHED
                               ? CreateBrushIndirect(&brush)
                               : CreateSolidBrush(brush.lbColor));
                break;
            }
            case META_CREATEFONTINDIRECT:
                create_Font(p);
                break;
            case META_CREATEPALETTE:
            case META_CREATEPATTERNBRUSH:
            case META_DIBCREATEPATTERNBRUSH:
            case META_CREATEREGION: {
                // Not drawn from here, but they take their slot in the object table.
                const LOGBRUSH hollow{BS_NULL, 0, 0};
                add_Object(CreateBrushIndirect(&hollow));
                break;
            }
            case META_SELECTOBJECT:
                // An empty slot or an index past the table leaves the current object selected.
                if (HGDIOBJ o = object(p.w(0))) SelectObject(dc_, o);
                break;
            case META_DELETEOBJECT:
                if (p.w(0) < objects_.size() && objects_[p.w(0)]) {
                    DeleteObject(objects_[p.w(0)]);
                    // Clearing the slot lets add_Object reuse it and keeps the destructor from
                    // deleting the object twice.
                    objects_[p.w(0)] = nullptr;
                }
                break;
            default:
                break;
        }
    }

    HDC dc_;
    const BYTE* data_;
    size_t size_;
    std::vector<HGDIOBJ> objects_;
    bool viewportSet_ = false;
};

}  // namespace

BOOL PlayMetaFile(HDC hdc, HMETAFILE metafile) {
    const UINT size = GetMetaFileBitsEx(metafile, 0, nullptr);
    if (!size || !hdc) return FALSE;
    // Playing from a copy means the records stay valid even if the handle is deleted meanwhile.
    std::vector<BYTE> data(size);
    if (GetMetaFileBitsEx(metafile, size, data.data()) != size) return FALSE;
    Player(hdc, data.data(), data.size()).play();
    return TRUE;
}

HENHMETAFILE SetWinMetaFileBits(UINT size, const BYTE* data, HDC ref, const METAFILEPICT* picture) {
    const size_t length = wmf::check_Header(data, size);
    if (!length) return nullptr;
    RECT frame{};
    // The extents are already in 0.01 mm, the unit of an enhanced metafile's frame, so they are
    // used unconverted: 2100 by 1000 is a frame of 21 by 10 mm. Other mapping modes, or extents of
    // zero or less, leave the frame unset.
    const bool framed = picture && (picture->mm == MM_ANISOTROPIC || picture->mm == MM_ISOTROPIC) &&
                        picture->xExt > 0 && picture->yExt > 0;
    if (framed) frame = {0, 0, picture->xExt, picture->yExt};
    HDC dc = CreateEnhMetaFileW(ref, nullptr, framed ? &frame : nullptr, nullptr);
    if (!dc) return nullptr;
    // The temporary player is destroyed at the end of this statement, so its objects are deleted
    // before the recording closes.
    Player(dc, data, length).play();
    return CloseEnhMetaFile(dc);
}
