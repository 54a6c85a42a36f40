// Recording enhanced metafiles, and metafile handles.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

#include "platform/gdi/internal.h"
#include "platform/gdi/metafile_bytes.h"
#include "platform/gdi/symbol_text.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/path.h"

namespace gdi::detail {
namespace {

// Records drawing calls into an enhanced metafile and hands out metafile handles. A recording
// context gathers records in a byte buffer; objects get a table index and a creation record on
// first use, and a deletion record when their handle goes. Closing adds the end record, builds the
// header from the totals, puts it in front of the buffer and registers the result, after writing
// it to a file if one was named. Bytes from outside enter through one header check. Open
// recordings sit in a shared set under this mutex, so that dropping an object can reach them all.
std::mutex& recorders_Mutex() {
    static auto* m = new std::mutex();
    return *m;
}
// Holds bare pointers without owning them, so a context must leave the set through unlist_Recorder
// before it is freed. Use it only with the mutex held. It is created on first use and not
// destroyed, which keeps it usable while other statics are torn down at exit.
std::set<Dc*>& recorders() {
    static auto* s = new std::set<Dc*>();
    return *s;
}

void put(std::vector<BYTE>& out, const void* p, size_t n) {
    out.insert(out.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
}

// A bitmap as a packed DIB: 32-bit rows, or 1-bit rows with a black and white table for monochrome ones.
std::vector<BYTE> packed_Dib(const Bitmap& b, DWORD& headerSize) {
    // Pending cairo drawing must reach the image memory before the pixels are read directly.
    cairo_surface_flush(b.surface);
    const bool mono = b.mono();
    const int bpp = mono ? 1 : 32;
    // DIB rows are padded to 4 bytes: a 33 pixel monochrome row gives (33 + 31) / 32 * 4 = 8
    // bytes.
    const DWORD stride = static_cast<DWORD>(((b.width * bpp + 31) / 32) * 4);
    BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER),
                       b.width,
                       b.height,
                       1,
                       static_cast<WORD>(bpp),
                       BI_RGB,
                       stride * b.height,
                       0,
                       0,
                       0,
                       0};
    std::vector<BYTE> out;
    put(out, &h, sizeof(h));
    if (mono) {
        RGBQUAD t[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};
        put(out, t, sizeof(t));
    }
    // Header and colour table count together, 40 + 8 = 48 bytes for monochrome, because the brush
    // record stores them apart from the pixels.
    headerSize = static_cast<DWORD>(out.size());
    const size_t start = out.size();
    out.resize(start + static_cast<size_t>(stride) * b.height, 0);
    for (int y = 0; y < b.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(b.surface) +
                                                            y * cairo_image_surface_get_stride(b.surface));
        // A positive DIB height means bottom-up rows, so surface row 0 goes last in the buffer.
        BYTE* d = out.data() + start + static_cast<size_t>(b.height - 1 - y) * stride;
        for (int x = 0; x < b.width; ++x) {
            if (mono) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Any colour
                // other than black becomes 1, the white table entry.
                if (row[x] & 0xFFFFFF) d[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
            } else {
                const uint32_t v = row[x] & 0xFFFFFF;
                std::memcpy(d + x * 4, &v, 4);
            }
        }
    }
    return out;
}

// Takes the first freed index before growing the table. Index 0 is skipped because the metafile
// format keeps it for the metafile itself. The table does not shrink here, so the handle count
// stays at its high-water mark, as the header needs.
DWORD new_Slot(Recorder& r, const void* handle) {
    for (size_t i = 1; i < r.slots.size(); ++i)
        if (!r.slots[i]) {
            r.slots[i] = handle;
            return static_cast<DWORD>(i);
        }
    r.slots.push_back(handle);
    r.handles = static_cast<WORD>(std::min<size_t>(0xFFFF, r.slots.size()));
    return static_cast<DWORD>(r.slots.size() - 1);
}

// A DIB-carrying brush record (EMR_CREATEDIBPATTERNBRUSHPT or EMR_CREATEMONOBRUSH).
void record_DibBrush(Dc& dc, DWORD type, DWORD index, UINT usage, const std::vector<BYTE>& dib,
                     DWORD headerSize) {
    EMRCREATEDIBPATTERNBRUSHPT r{};
    r.ihBrush = index;
    r.iUsage = usage;
    r.offBmi = sizeof(r);
    r.cbBmi = headerSize;
    // Offsets count from the start of the whole record, EMR included. The pixels start on a 4-byte
    // boundary, so a 42 byte header would put them 44 bytes after the structure.
    r.offBits = sizeof(r) + ((headerSize + 3) & ~3u);
    r.cbBits = static_cast<DWORD>(dib.size() - headerSize);
    std::vector<BYTE> rec(r.offBits + r.cbBits);
    std::memcpy(rec.data(), &r, sizeof(r));
    std::memcpy(rec.data() + r.offBmi, dib.data(), headerSize);
    std::memcpy(rec.data() + r.offBits, dib.data() + headerSize, r.cbBits);
    // record writes its own EMR, so the one in the structure is left out here; the offsets still
    // hold, as both are the same size.
    record(dc, type, rec.data() + sizeof(EMR), rec.size() - sizeof(EMR));
}

}  // namespace

// Appends one record and returns its offset in the buffer, not a pointer, since later appends may
// move the data. Record sizes must be multiples of 4: a 5 byte body is filled with zeros to 8,
// giving a 16 byte record. The count leaves out the header record, which CloseEnhMetaFile adds.
size_t record(Dc& dc, DWORD type, const void* body, size_t bodySize) {
    Recorder& r = *dc.rec;
    const size_t at = r.data.size();
    const DWORD size = static_cast<DWORD>(sizeof(EMR) + ((bodySize + 3) & ~size_t(3)));
    EMR e{type, size};
    put(r.data, &e, sizeof(e));
    if (bodySize) put(r.data, body, bodySize);
    r.data.resize(at + size, 0);
    ++r.records;
    return at;
}

// Grows the device-space bounds to take in one rectangle; inverted ones are ignored. Right and
// bottom are exclusive here, and closing turns them into the inclusive edges of the header.
void add_Bounds(Dc& dc, const RECT& d) {
    Recorder& r = *dc.rec;
    if (d.right < d.left || d.bottom < d.top) return;
    if (!r.hasBounds) {
        r.bounds = d;
        r.hasBounds = true;
    } else {
        r.bounds.left = std::min(r.bounds.left, d.left);
        r.bounds.top = std::min(r.bounds.top, d.top);
        r.bounds.right = std::max(r.bounds.right, d.right);
        r.bounds.bottom = std::max(r.bounds.bottom, d.bottom);
    }
}

void add_LogicalBounds(Dc& dc, const PointD* pts, size_t n, double pad) {
    // While a path is being built nothing is painted yet, so its points must not widen the bounds.
    if (!n || dc.s.path.active) return;
    const cairo_matrix_t m = dc.toDevice();
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (size_t i = 0; i < n; ++i) {
        PointD p = apply(m, pts[i].x, pts[i].y);
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // The clamp keeps huge coordinates within LONG before the cast.
    auto c = [](double v) { return static_cast<LONG>(std::clamp(v, -1e9, 1e9)); };
    // The padding is in device units, added after the transform, and the edges round outwards: x
    // from 10.3 to 20.2 with padding 0.5 becomes 9 to 21.
    add_Bounds(dc, {c(std::floor(x0 - pad)), c(std::floor(y0 - pad)), c(std::ceil(x1 + pad)),
                    c(std::ceil(y1 + pad))});
}

// Returns the object's index in this recording, writing its creation record only the first time.
// Call it before writing a record that refers to the index, since playback must meet the creation
// first.
DWORD record_Object(Dc& dc, const void* handle, const Object& obj) {
    Recorder& r = *dc.rec;
    for (size_t i = 1; i < r.slots.size(); ++i)
        if (r.slots[i] == handle) return static_cast<DWORD>(i);
    const DWORD index = new_Slot(r, handle);
    switch (obj.type) {
        case OBJ_PEN: {
            auto& p = static_cast<const Pen&>(obj);
            EMRCREATEPEN rec{{}, index, {p.style, {p.width, 0}, p.color}};
            record_Struct(dc, EMR_CREATEPEN, rec);
            break;
        }
        case OBJ_EXTPEN: {
            auto& p = static_cast<const Pen&>(obj);
            // The structure already has room for one style entry, so three entries add 8 bytes and
            // none adds nothing.
            std::vector<BYTE> rec(sizeof(EMREXTCREATEPEN) + std::max<size_t>(p.entries.size(), 1) * 4 - 4);
            EMREXTCREATEPEN e{};
            e.ihPen = index;
            e.elp.elpPenStyle = p.style;
            e.elp.elpWidth = static_cast<DWORD>(p.width);
            // A pen made with a brush is recorded as solid in its plain colour; no bitmap goes
            // into the record.
            e.elp.elpBrushStyle = p.brush ? BS_SOLID : p.brushStyle;
            e.elp.elpColor = p.color;
            e.elp.elpHatch = static_cast<ULONG>(p.hatch);
            e.elp.elpNumEntries = static_cast<DWORD>(p.entries.size());
            // Leaves out the structure's single style entry; the real entries are copied to that
            // place below.
            std::memcpy(rec.data(), &e, sizeof(e) - 4);
            if (!p.entries.empty())
                std::memcpy(rec.data() + offsetof(EMREXTCREATEPEN, elp.elpStyleEntry), p.entries.data(),
                            p.entries.size() * 4);
            record(dc, EMR_EXTCREATEPEN, rec.data() + sizeof(EMR), rec.size() - sizeof(EMR));
            break;
        }
        case OBJ_BRUSH: {
            auto& b = static_cast<const Brush&>(obj);
            if (b.style == BS_PATTERN && b.pattern) {
                DWORD head = 0;
                auto dib = packed_Dib(*b.pattern, head);
                record_DibBrush(dc, b.pattern->mono() ? EMR_CREATEMONOBRUSH : EMR_CREATEDIBPATTERNBRUSHPT,
                                index, DIB_RGB_COLORS, dib, head);
            } else if (b.style == BS_DIBPATTERN && !b.dib.empty()) {
                // The brush keeps its DIB as one block; the header size, which depends on the
                // colour usage, tells where the pixels begin.
                const DWORD head =
                    emf::get_DibHeaderSize(reinterpret_cast<const BITMAPINFO*>(b.dib.data()), b.usage);
                record_DibBrush(dc, EMR_CREATEDIBPATTERNBRUSHPT, index, b.usage, b.dib, head);
            } else {
                EMRCREATEBRUSHINDIRECT rec{{}, index, {b.style, b.color, static_cast<ULONG>(b.hatch)}};
                record_Struct(dc, EMR_CREATEBRUSHINDIRECT, rec);
            }
            break;
        }
        case OBJ_FONT: {
            // The logical font followed by the zeroed rest of an EXTLOGFONTW (320 bytes in all).
            std::vector<BYTE> body(4 + 320, 0);
            std::memcpy(body.data(), &index, 4);
            // A reader of the file lacks the program's symbol font: it gets a face with the characters.
            LOGFONTW lf = static_cast<const Font&>(obj).lf;
            if (const gdi::SymbolFontMap* map = gdi::find_SymbolFontMap(lf))
                lf = gdi::fallback_Font(*map, lf);
            std::memcpy(body.data() + 4, &lf, sizeof(LOGFONTW));
            record(dc, EMR_EXTCREATEFONTINDIRECTW, body.data(), body.size());
            break;
        }
        case OBJ_PAL: {
            auto& p = static_cast<const Palette&>(obj);
            // Index, version and count take 8 bytes, then 4 for each entry.
            std::vector<BYTE> body(8 + p.entries.size() * 4);
            WORD hdr[2] = {0x300, static_cast<WORD>(p.entries.size())};
            std::memcpy(body.data(), &index, 4);
            std::memcpy(body.data() + 4, hdr, 4);
            std::memcpy(body.data() + 8, p.entries.data(), p.entries.size() * 4);
            record(dc, EMR_CREATEPALETTE, body.data(), body.size());
            break;
        }
        default:
            break;
    }
    return index;
}

// Tells each open recording that an object is going away. The deletion record is written before
// the slot is cleared, so in the file it comes ahead of any creation that reuses the index. The
// lock is held throughout, so nothing called from here may take it again.
void forget_Object(const void* handle) {
    std::lock_guard lock(recorders_Mutex());
    for (Dc* dc : recorders()) {
        Recorder& r = *dc->rec;
        for (size_t i = 1; i < r.slots.size(); ++i)
            if (r.slots[i] == handle) {
                EMRDWORD rec{{}, static_cast<DWORD>(i)};
                record_Struct(*dc, EMR_DELETEOBJECT, rec);
                r.slots[i] = nullptr;
            }
    }
}

void unlist_Recorder(const Dc* dc) {
    std::lock_guard lock(recorders_Mutex());
    recorders().erase(const_cast<Dc*>(dc));
}

// Accepts bytes only if the header has the right type and signature and its sizes fit the buffer.
// The copy avoids reading through a possibly unaligned pointer. Bytes beyond nBytes are allowed,
// and SetEnhMetaFileBits drops them.
bool check_Header(const BYTE* data, size_t size) {
    if (!data || size < ENHMETAHEADER_MIN_SIZE) return false;
    ENHMETAHEADER h{};
    std::memcpy(&h, data, ENHMETAHEADER_MIN_SIZE);
    return h.iType == EMR_HEADER && h.nSize >= ENHMETAHEADER_MIN_SIZE && h.nSize <= size &&
           h.nSize % 4 == 0 && h.dSignature == ENHMETA_SIGNATURE && h.nBytes >= h.nSize && h.nBytes <= size;
}

}  // namespace gdi::detail

using namespace gdi::detail;

HDC CreateEnhMetaFileW(HDC ref, LPCWSTR fileName, const RECT* frame, LPCWSTR description) {
    DcPtr refDc;
    if (ref) {
        refDc = find_Dc(ref);
        if (!refDc) return nullptr;
    } else {
        // Without a reference context, a private 1280 by 1024 screen context stands in, so that
        // closing still has a size and resolution to work from.
        refDc = std::make_shared<Dc>(Dc::Screen);
        refDc->width = 1280;
        refDc->height = 1024;
    }
    auto dc = std::make_shared<Dc>(Dc::Meta);
    dc->ref = refDc;
    dc->width = refDc->width;
    dc->height = refDc->height;
    dc->dpiX = refDc->dpiX;
    dc->dpiY = refDc->dpiY;
    dc->technology = refDc->technology;
    dc->rec = std::make_unique<Recorder>();
    if (frame) {
        dc->rec->frame = *frame;
        dc->rec->frameGiven = true;
    }
    if (description) {
        // "creator\0title\0\0": two terminated texts.
        size_t n = 0;
        // Stops at the first of two zeros in a row: for "ab\0cd\0\0" n ends at 5, and 7 characters
        // are kept, both terminators included.
        while (description[n] || description[n + 1])
            ++n;
        dc->rec->description.assign(description, n + 2);
    }
    if (fileName) {
        dc->rec->fileName = fileName;
        dc->rec->hasFile = true;
    }
    // Room for the header; it is written at close.
    dc->rec->data.resize(0);
    {
        // Listed before the handle is returned, so objects deleted from then on are noted in this
        // recording.
        std::lock_guard lock(recorders_Mutex());
        recorders().insert(dc.get());
    }
    return static_cast<HDC>(register_Object(dc));
}

HENHMETAFILE CloseEnhMetaFile(HDC hdc) {
    auto dc = find_Dc(hdc);
    if (!dc || !dc->rec) return nullptr;
    Recorder& r = *dc->rec;
    // With no palette entries the record is 20 bytes, and its last field repeats that size so that
    // a reader can find it from the end. It must be appended before the header totals are taken.
    EMREOF eof{{}, 0, 16, 20};
    record_Struct(*dc, EMR_EOF, eof);
    ENHMETAHEADER h{};
    h.iType = EMR_HEADER;
    const DWORD descBytes = static_cast<DWORD>(r.description.size() * 2);
    // The description follows the fixed header and is padded to 4 bytes: 7 characters take 14
    // bytes, filled up to 16, so nSize is 108 + 16 = 124.
    h.nSize = static_cast<DWORD>(sizeof(ENHMETAHEADER) + ((descBytes + 3) & ~3u));
    const Dc& ref = *dc->ref;
    // Millimetres come from pixels and resolution: 1280 pixels at 96 dpi give 339. The minimum of
    // 1 keeps a tiny device from reporting zero size.
    const LONG hmm = std::max(1L, std::lround(ref.width * 25.4 / ref.dpiX)),
               vmm = std::max(1L, std::lround(ref.height * 25.4 / ref.dpiY));
    // Turns the exclusive right and bottom into inclusive ones. If nothing was drawn, the -1 edges
    // mark an empty rectangle.
    h.rclBounds = r.hasBounds ? RECTL{r.bounds.left, r.bounds.top, r.bounds.right - 1, r.bounds.bottom - 1}
                              : RECTL{0, 0, -1, -1};
    if (r.frameGiven) {
        h.rclFrame = r.frame;
    } else if (r.hasBounds) {
        // The frame is in hundredths of a millimetre: pixel 640 on a device 1280 pixels and 339 mm
        // wide gives 16950. With neither a given frame nor bounds, the frame stays zero.
        auto fx = [&](LONG v) { return static_cast<LONG>(std::lround(v * 100.0 * hmm / ref.width)); };
        auto fy = [&](LONG v) { return static_cast<LONG>(std::lround(v * 100.0 * vmm / ref.height)); };
        h.rclFrame = {fx(h.rclBounds.left), fy(h.rclBounds.top), fx(h.rclBounds.right),
                      fy(h.rclBounds.bottom)};
    }
    h.dSignature = ENHMETA_SIGNATURE;
    h.nVersion = 0x10000;
    h.nBytes = static_cast<DWORD>(h.nSize + r.data.size());
    // The extra one is the header itself, which did not pass through record.
    h.nRecords = r.records + 1;
    h.nHandles = r.handles;
    h.nDescription = static_cast<DWORD>(r.description.size());
    h.offDescription = descBytes ? static_cast<DWORD>(sizeof(ENHMETAHEADER)) : 0;
    h.szlDevice = {ref.width, ref.height};
    h.szlMillimeters = {hmm, vmm};
    h.szlMicrometers = {hmm * 1000, vmm * 1000};
    auto mf = std::make_shared<Metafile>();
    put(mf->data, &h, sizeof(h));
    put(mf->data, r.description.data(), descBytes);
    // Fills the header up to nSize, so the first record starts exactly where nSize says.
    mf->data.resize(h.nSize, 0);
    put(mf->data, r.data.data(), r.data.size());
    // The bytes are already copied, so later deletions no longer concern this recording. Unlisting
    // must also come before the context is released, or the set would keep a dangling pointer.
    unlist_Recorder(dc.get());
    if (r.hasFile) {
        std::ofstream out(win::to_NativePath(r.fileName), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(mf->data.data()),
                  static_cast<std::streamsize>(mf->data.size()));
        // Also reached when the file could not be opened. The recording context is released here
        // too, so the caller's handle is spent whether or not closing succeeds.
        if (!out) {
            unregister_Object(hdc);
            SetLastError(ERROR_WRITE_FAULT);
            return nullptr;
        }
    }
    unregister_Object(hdc);
    return static_cast<HENHMETAFILE>(register_Object(mf));
}

BOOL DeleteEnhMetaFile(HENHMETAFILE emf) {
    // The lookup by type comes first, so a handle of another kind is not unregistered through this
    // call.
    return find<Metafile>(emf, OBJ_ENHMETAFILE) && unregister_Object(emf) ? TRUE : FALSE;
}

HENHMETAFILE SetEnhMetaFileBits(UINT size, const BYTE* data) {
    if (!check_Header(data, size)) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto mf = std::make_shared<Metafile>();
    DWORD n;
    std::memcpy(&n, data + offsetof(ENHMETAHEADER, nBytes), 4);
    // Copies nBytes rather than size, cutting off trailing bytes; check_Header has made sure that
    // nBytes fits. The caller keeps its own buffer.
    mf->data.assign(data, data + n);
    return static_cast<HENHMETAFILE>(register_Object(mf));
}

HENHMETAFILE GetEnhMetaFileW(LPCWSTR fileName) {
    if (!fileName) return nullptr;
    const auto data = read_Metafile(text::view(fileName));
    return data ? SetEnhMetaFileBits(clamp_Size(data->size()), data->data()) : nullptr;
}

UINT GetEnhMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* data) {
    auto mf = find<Metafile>(emf, OBJ_ENHMETAFILE);
    return mf ? copy_Bits(mf->data, size, data) : 0;
}

HENHMETAFILE CopyEnhMetaFileW(HENHMETAFILE emf, LPCWSTR fileName) {
    auto mf = find<Metafile>(emf, OBJ_ENHMETAFILE);
    if (!mf) return nullptr;
    // Without a name the copy lives in memory only. With one, the file is written first, and a
    // failure returns before a new handle exists.
    if (fileName) {
        std::ofstream out(win::to_NativePath(text::view(fileName)), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(mf->data.data()),
                  static_cast<std::streamsize>(mf->data.size()));
        if (!out) return nullptr;
    }
    return SetEnhMetaFileBits(static_cast<UINT>(mf->data.size()), mf->data.data());
}

UINT GetEnhMetaFileHeader(HENHMETAFILE emf, UINT size, ENHMETAHEADER* header) {
    auto mf = find<Metafile>(emf, OBJ_ENHMETAFILE);
    if (!mf) return 0;
    // nSize includes the description, so a 124 byte header still reports only the 108 bytes of the
    // structure. A null header asks for this size.
    const UINT have = std::min<UINT>(mf->header()->nSize, sizeof(ENHMETAHEADER));
    if (!header) return have;
    if (size < ENHMETAHEADER_MIN_SIZE) return 0;
    const UINT n = std::min(size, have);
    // Cleared first so that fields a shorter, older header lacks read as zero.
    std::memset(header, 0, std::min<UINT>(size, sizeof(ENHMETAHEADER)));
    std::memcpy(header, mf->data.data(), n);
    return n;
}

BOOL GdiComment(HDC hdc, UINT size, const BYTE* data) {
    auto dc = find_Dc(hdc);
    if (!dc || (size && !data)) return FALSE;
    // A context that is not recording accepts the comment and drops it.
    if (!dc->rec) return TRUE;
    std::vector<BYTE> body(4 + size);
    // The exact length goes first because record pads the body: a 5 byte comment makes a 9 byte
    // body, padded to 12, and only this count tells the reader where the data ends.
    std::memcpy(body.data(), &size, 4);
    if (size) std::memcpy(body.data() + 4, data, size);
    record(*dc, EMR_GDICOMMENT, body.data(), body.size());
    return TRUE;
}
