// GDI+ images: bitmaps from memory, DIBs and GDI bitmaps, metafile images, image attributes and image
// drawing.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/cairo_dc.h"
#include "platform/gdi/gdiplus_internal.h"

using namespace gdi::detail;

namespace {

// Cairo's ARGB32 surfaces hold colours already multiplied by alpha, while bitmaps here hold
// straight ones. Adding 127 before the division rounds to nearest: 0x80FF0000 gives (255 * 128 +
// 127) / 255 = 128 for red, so the result is 0x80800000.
uint32_t premultiply(uint32_t p) {
    const uint32_t a = p >> 24;
    if (a == 255) return p;
    // Whatever colour a fully transparent pixel carries is dropped, as a premultiplied value of
    // alpha 0 must be zero throughout.
    if (a == 0) return 0;
    auto m = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (m((p >> 16) & 0xFF) << 16) | (m((p >> 8) & 0xFF) << 8) | m(p & 0xFF);
}

bool bitmap_Size(INT w, INT h) {
    // The product is formed in 64 bits so that large sizes cannot overflow before the comparison.
    // The limit is 2^28 pixels, which 16384 x 16384 just reaches.
    return w > 0 && h > 0 && static_cast<long long>(w) * h <= (1LL << 28);
}

// Makes a bitmap of zero pixels, which means transparent black. It checks no sizes itself, and the
// caller owns the result.
GpBitmap* new_Bitmap(int w, int h, PixelFormat format) {
    auto* b = new GpBitmap();
    b->width = w;
    b->height = h;
    b->format = format;
    b->argb.assign(static_cast<size_t>(w) * h, 0);
    return b;
}

}  // namespace

GpBitmap::~GpBitmap() {
    invalidate();
}

void GpBitmap::invalidate() {
    // Destroying drops the bitmap's own reference; a drawing operation that took another one keeps
    // the surface alive.
    if (cache) cairo_surface_destroy(cache);
    cache = nullptr;
}

void GpBitmap::resolve() {
    if (indices.empty()) return;
    // Both bounds are checked so that vectors of different lengths cannot be overrun, and an index
    // without a palette entry becomes 0.
    for (size_t i = 0; i < indices.size() && i < argb.size(); ++i)
        argb[i] = indices[i] < palette.size() ? palette[indices[i]] : 0;
}

cairo_surface_t* GpBitmap::surface() {
    if (cache) return cache;
    // The colours of an indexed bitmap may be stale, so they are rebuilt before they are copied.
    resolve();
    cache = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // Cairo requires a flush before its pixel memory is touched directly and a mark_dirty
    // afterwards, so that it does not draw from outdated internal state.
    cairo_surface_flush(cache);
    auto* data = cairo_image_surface_get_data(cache);
    // Cairo chooses the row length in bytes, so the row address is computed on the byte pointer
    // and only then cast to pixels.
    const int stride = cairo_image_surface_get_stride(cache);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            reinterpret_cast<uint32_t*>(data + y * stride)[x] =
                premultiply(argb[static_cast<size_t>(y) * width + x]);
    cairo_surface_mark_dirty(cache);
    return cache;
}

GpMetafile::~GpMetafile() {
    if (owns && emf) DeleteEnhMetaFile(emf);
}

// Remapping comes first and the matrix then works on the replaced colour. Input and output are
// straight ARGB, so the caller premultiplies afterwards.
ARGB GpImageAttributes::apply(ARGB c) const {
    for (const auto& m : remap)
        if (m.oldColor == c) {
            c = m.newColor;
            // Stops at the first match, so with duplicate old colours the earlier entry wins and a
            // new colour is not remapped a second time.
            break;
        }
    if (hasMatrix) {
        // Channels go to the range 0 to 1 in the order of the matrix rows, with a constant 1 as
        // fifth input so that row 4 acts as an offset.
        const double in[5] = {((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                              (c >> 24) / 255.0, 1.0};
        double out[4];
        for (int j = 0; j < 4; ++j) {
            out[j] = 0;
            for (int i = 0; i < 5; ++i)
                out[j] += in[i] * matrix.m[i][j];
        }
        // Clamping before the conversion keeps an overshoot from wrapping: 1.2 becomes 255 and
        // -0.3 becomes 0. With m[3][3] = 0.5 and no other alpha terms, an opaque pixel gets 127.5,
        // rounded to alpha 128.
        auto q = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        c = (q(out[3]) << 24) | (q(out[0]) << 16) | (q(out[1]) << 8) | q(out[2]);
    }
    return c;
}

// Converts the caller's pixels into the bitmap's own storage, so scan0 need not outlive the call.
GpStatus GdipCreateBitmapFromScan0(INT w, INT h, INT stride, PixelFormat format, BYTE* scan0,
                                   GpBitmap** bitmap) {
    if (!bitmap || !bitmap_Size(w, h)) return InvalidParameter;
    const int bpp = (format >> 8) & 0xFF;
    if (format != PixelFormat32bppARGB && format != PixelFormat32bppPARGB && format != PixelFormat32bppRGB &&
        format != PixelFormat24bppRGB && format != PixelFormat8bppIndexed && format != PixelFormat1bppIndexed)
        return InvalidParameter;
    // The size of a row is rounded up to whole bytes: 9 pixels at 1bpp need 2 bytes, 3 pixels at
    // 24bpp need 9. The absolute value is compared because a negative stride describes rows that
    // run towards lower addresses.
    if (scan0 && std::abs(static_cast<long long>(stride)) < (static_cast<long long>(w) * bpp + 7) / 8)
        return InvalidParameter;
    GpBitmap* b = new_Bitmap(w, h, format);
    const bool indexed = format == PixelFormat8bppIndexed || format == PixelFormat1bppIndexed;
    // Indexed bitmaps start with a usable palette: black and white for 1bpp, a ramp of 256 greys
    // for 8bpp. GdipSetImagePalette can replace it later.
    if (indexed) {
        b->indices.assign(static_cast<size_t>(w) * h, 0);
        if (format == PixelFormat1bppIndexed)
            b->palette = {0xFF000000u, 0xFFFFFFFFu};
        else
            for (int i = 0; i < 256; ++i)
                b->palette.push_back(0xFF000000u | (i << 16) | (i << 8) | i);
    }
    // Without source memory the bitmap stays blank; an indexed one then has index 0 everywhere,
    // which the default palette shows as opaque black.
    if (scan0) {
        for (int y = 0; y < h; ++y) {
            // Row 0 is at scan0 itself, whatever the sign of the stride. The offset is signed and
            // 64 bits wide, so a negative stride steps backwards correctly.
            const BYTE* s = scan0 + static_cast<long long>(y) * stride;
            for (int x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                switch (format) {
                    case PixelFormat32bppARGB:
                        // Copied bytewise because the caller's rows need not be aligned for 32-bit
                        // access.
                        std::memcpy(&b->argb[i], s + x * 4, 4);
                        break;
                    case PixelFormat32bppRGB: {
                        uint32_t v;
                        std::memcpy(&v, s + x * 4, 4);
                        b->argb[i] = v | 0xFF000000u;
                        break;
                    }
                    case PixelFormat32bppPARGB: {
                        uint32_t v;
                        std::memcpy(&v, s + x * 4, 4);
                        const uint32_t a = v >> 24;
                        // Undoes the premultiplication with rounding: channel 64 at alpha 128
                        // gives (64 * 255 + 64) / 128 = 128. Alpha 0 is kept away from the
                        // division, and the cap catches channels larger than their alpha.
                        auto un = [a](uint32_t c) {
                            return a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0;
                        };
                        b->argb[i] = (a << 24) | (un((v >> 16) & 0xFF) << 16) | (un((v >> 8) & 0xFF) << 8) |
                                     un(v & 0xFF);
                        break;
                    }
                    case PixelFormat24bppRGB:
                        b->argb[i] = 0xFF000000u | (s[x * 3 + 2] << 16) | (s[x * 3 + 1] << 8) | s[x * 3];
                        break;
                    case PixelFormat8bppIndexed:
                        b->indices[i] = s[x];
                        break;
                    case PixelFormat1bppIndexed:
                        // The leftmost pixel is the highest bit of a byte. Pixel 10 is in byte 10
                        // >> 3 = 1 at shift 7 - 2 = 5.
                        b->indices[i] = (s[x >> 3] >> (7 - (x & 7))) & 1;
                        break;
                }
            }
        }
    }
    b->resolve();
    *bitmap = b;
    return Ok;
}

GpStatus GdipCreateBitmapFromGdiDib(const BITMAPINFO* info, void* bits, GpBitmap** bitmap) {
    if (!info || !bits || !bitmap) return InvalidParameter;
    DibImage img;
    // Decoding validates the DIB and yields its size, palette and pixels. On failure nothing has
    // been allocated yet and *bitmap is left untouched.
    if (!decode_Dib(info, bits, emf::get_DibBitsSize(info->bmiHeader), DIB_RGB_COLORS, nullptr, img))
        return InvalidParameter;
    const int bpp = info->bmiHeader.biBitCount;
    // A 4bpp source is widened to the 8bpp indexed format, since indices take a byte each in any
    // case.
    GpBitmap* b = new_Bitmap(
        img.width, img.height,
        bpp <= 8 ? (bpp == 1 ? PixelFormat1bppIndexed : PixelFormat8bppIndexed) : PixelFormat32bppRGB);
    if (bpp <= 8) {
        // Keep the indices so that the palette can be replaced.
        for (const auto& q : img.palette)
            b->palette.push_back(0xFF000000u | (q.rgbRed << 16) | (q.rgbGreen << 8) | q.rgbBlue);
        b->indices.resize(b->argb.size());
        const DWORD stride = dib_Stride(img.width, bpp);
        const BYTE* src = static_cast<const BYTE*>(bits);
        for (int y = 0; y < img.height; ++y) {
            // A positive height means that the rows are stored bottom-up. With 4 rows, output row
            // 0 then comes from stored row 3; otherwise the order is already top-down.
            const int row = info->bmiHeader.biHeight > 0 ? img.height - 1 - y : y;
            const BYTE* s = src + static_cast<size_t>(row) * stride;
            for (int x = 0; x < img.width; ++x) {
                // Within a byte the left pixel comes first from the high end: bit 7 for 1bpp and
                // the upper four bits for 4bpp.
                BYTE idx = bpp == 1   ? (s[x >> 3] >> (7 - (x & 7))) & 1
                           : bpp == 4 ? (s[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF
                                      : s[x];
                b->indices[static_cast<size_t>(y) * img.width + x] = idx;
            }
        }
        b->resolve();
    } else {
        // The decoded pixels take the opaque format, so alpha is forced to 255.
        for (size_t i = 0; i < b->argb.size(); ++i)
            b->argb[i] = img.pixels[i] | 0xFF000000u;
    }
    *bitmap = b;
    return Ok;
}

GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP hbm, HPALETTE, GpBitmap** bitmap) {
    auto bm = find<Bitmap>(hbm, OBJ_BITMAP);
    if (!bm || !bitmap) return InvalidParameter;
    bm->pull();
    // Pending cairo drawing must reach the pixel memory before it is read below.
    cairo_surface_flush(bm->surface);
    GpBitmap* b =
        new_Bitmap(bm->width, bm->height, bm->mono() ? PixelFormat1bppIndexed : PixelFormat32bppRGB);
    if (bm->mono()) {
        b->palette = {0xFF000000u, 0xFFFFFFFFu};
        b->indices.resize(b->argb.size());
    }
    const auto* data = cairo_image_surface_get_data(bm->surface);
    const int stride = cairo_image_surface_get_stride(bm->surface);
    for (int y = 0; y < bm->height; ++y)
        for (int x = 0; x < bm->width; ++x) {
            const uint32_t p = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
            const size_t i = static_cast<size_t>(y) * bm->width + x;
            // A monochrome pixel with any colour bit set counts as white, index 1; the top byte is
            // ignored.
            if (bm->mono()) b->indices[i] = (p & 0xFFFFFF) ? 1 : 0;
            b->argb[i] = p | 0xFF000000u;
        }
    // For a monochrome bitmap this replaces the colours just copied with exact palette black or
    // white. For others it does nothing.
    b->resolve();
    *bitmap = b;
    return Ok;
}

GpStatus GdipDisposeImage(GpImage* image) {
    if (!image) return InvalidParameter;
    delete image;
    return Ok;
}

GpStatus GdipCloneImage(GpImage* image, GpImage** clone) {
    if (!image || !clone) return InvalidParameter;
    if (auto* b = dynamic_cast<GpBitmap*>(image)) {
        // The pixel data is copied, but the surface cache and the lock state start empty: sharing
        // the cache pointer would make both destructors release it.
        auto* c = new GpBitmap();
        c->width = b->width;
        c->height = b->height;
        c->format = b->format;
        c->argb = b->argb;
        c->indices = b->indices;
        c->palette = b->palette;
        *clone = c;
        return Ok;
    }
    auto* m = static_cast<GpMetafile*>(image);
    auto* c = new GpMetafile();
    c->type = ImageTypeMetafile;
    // The clone gets its own copy of the metafile and owns it, even if the source merely borrows
    // its handle.
    c->emf = CopyEnhMetaFileW(m->emf, nullptr);
    c->owns = true;
    *clone = c;
    return c->emf ? Ok : GenericError;
}

namespace {
// Converts the frame, in hundredths of a millimetre, to pixels of the reference device; 2540 such
// units make an inch. A device 1920 pixels and 508 mm wide has 96 dpi, so a frame 2540 wide gives
// 96 pixels.
bool metafile_Size(const GpMetafile& m, UINT& w, UINT& h) {
    ENHMETAHEADER hd{};
    if (!GetEnhMetaFileHeader(m.emf, sizeof(hd), &hd)) return false;
    const double dpiX = hd.szlMillimeters.cx > 0 ? hd.szlDevice.cx * 25.4 / hd.szlMillimeters.cx : 96;
    const double dpiY = hd.szlMillimeters.cy > 0 ? hd.szlDevice.cy * 25.4 / hd.szlMillimeters.cy : 96;
    // A frame of any size in the header gives a size a UINT holds.
    auto pixels = [](double v) { return static_cast<UINT>(std::clamp(std::round(v), 0.0, double(1 << 30))); };
    // The edges are subtracted as doubles because their difference may not fit in a LONG.
    w = pixels((static_cast<double>(hd.rclFrame.right) - hd.rclFrame.left) * dpiX / 2540.0);
    h = pixels((static_cast<double>(hd.rclFrame.bottom) - hd.rclFrame.top) * dpiY / 2540.0);
    return true;
}
}  // namespace

GpStatus GdipGetImageWidth(GpImage* image, UINT* width) {
    if (!image || !width) return InvalidParameter;
    if (auto* b = dynamic_cast<GpBitmap*>(image)) {
        *width = static_cast<UINT>(b->width);
        return Ok;
    }
    // The size helper fills both dimensions, so the unwanted one goes to a local.
    UINT h;
    return metafile_Size(*static_cast<GpMetafile*>(image), *width, h) ? Ok : GenericError;
}

GpStatus GdipGetImageHeight(GpImage* image, UINT* height) {
    if (!image || !height) return InvalidParameter;
    if (auto* b = dynamic_cast<GpBitmap*>(image)) {
        *height = static_cast<UINT>(b->height);
        return Ok;
    }
    UINT w;
    return metafile_Size(*static_cast<GpMetafile*>(image), w, *height) ? Ok : GenericError;
}

GpStatus GdipGetImageType(GpImage* image, ImageType* type) {
    if (!image || !type) return InvalidParameter;
    *type = image->type;
    return Ok;
}

GpStatus GdipGetImagePixelFormat(GpImage* image, PixelFormat* format) {
    // A dynamic_cast of null yields null, so the one test below refuses a missing image as well as
    // a metafile.
    auto* b = dynamic_cast<GpBitmap*>(image);
    if (!b || !format) return InvalidParameter;
    *format = b->format;
    return Ok;
}

// The structure already includes one entry, hence the subtraction of 4: two colours need 12 + 8 -
// 4 = 16 bytes. An empty palette still reports the full structure.
GpStatus GdipGetImagePaletteSize(GpImage* image, INT* size) {
    auto* b = dynamic_cast<GpBitmap*>(image);
    if (!b || !size) return InvalidParameter;
    *size = static_cast<INT>(sizeof(ColorPalette) + std::max<size_t>(b->palette.size(), 1) * 4 - 4);
    return Ok;
}

GpStatus GdipGetImagePalette(GpImage* image, ColorPalette* palette, INT size) {
    auto* b = dynamic_cast<GpBitmap*>(image);
    INT need = 0;
    // The caller's buffer must hold the whole palette, because the copy below runs past the one
    // declared entry.
    if (!b || !palette || GdipGetImagePaletteSize(image, &need) != Ok || size < need) return InvalidParameter;
    palette->Flags = 0;
    palette->Count = static_cast<UINT>(b->palette.size());
    std::copy(b->palette.begin(), b->palette.end(), palette->Entries);
    return Ok;
}

GpStatus GdipSetImagePalette(GpImage* image, const ColorPalette* palette) {
    auto* b = dynamic_cast<GpBitmap*>(image);
    // Indices are bytes, so more than 256 colours could not be addressed.
    if (!b || !palette || palette->Count == 0 || palette->Count > 256) return InvalidParameter;
    b->palette.assign(palette->Entries, palette->Entries + palette->Count);
    if (b->indexed()) b->resolve();
    // Dropping the surface makes the next drawing use the new colours.
    b->invalidate();
    return Ok;
}

GpStatus GdipBitmapGetPixel(GpBitmap* b, INT x, INT y, ARGB* color) {
    if (!b || !color || x < 0 || y < 0 || x >= b->width || y >= b->height) return InvalidParameter;
    b->resolve();
    *color = b->argb[static_cast<size_t>(y) * b->width + x];
    return Ok;
}

GpStatus GdipBitmapSetPixel(GpBitmap* b, INT x, INT y, ARGB color) {
    if (!b || x < 0 || y < 0 || x >= b->width || y >= b->height) return InvalidParameter;
    // The colours of an indexed bitmap are derived, so a pixel written here would be lost at the
    // next resolve().
    if (b->indexed()) return InvalidParameter;
    b->argb[static_cast<size_t>(y) * b->width + x] = color;
    b->invalidate();
    return Ok;
}

GpStatus GdipBitmapLockBits(GpBitmap* b, const GpRect* rect, UINT flags, PixelFormat format,
                            BitmapData* data) {
    // A non-empty buffer means that a lock is still open. Replacing it would leave the first
    // caller's Scan0 dangling.
    if (!b || !data || format != PixelFormat32bppARGB || !b->lockBuffer.empty()) return InvalidParameter;
    // Without a rectangle the whole bitmap is locked.
    GpRect r = rect ? *rect : GpRect{0, 0, b->width, b->height};
    if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || r.X + r.Width > b->width ||
        r.Y + r.Height > b->height)
        return InvalidParameter;
    b->resolve();
    // The buffer is packed, with rows of exactly Width * 4 bytes, matching the stride reported
    // below.
    b->lockBuffer.resize(static_cast<size_t>(r.Width) * r.Height * 4);
    for (int y = 0; y < r.Height; ++y)
        std::memcpy(b->lockBuffer.data() + static_cast<size_t>(y) * r.Width * 4,
                    &b->argb[static_cast<size_t>(r.Y + y) * b->width + r.X],
                    static_cast<size_t>(r.Width) * 4);
    b->lockRect = r;
    b->lockFlags = flags;
    *data = {static_cast<UINT>(r.Width),
             static_cast<UINT>(r.Height),
             r.Width * 4,
             format,
             b->lockBuffer.data(),
             0};
    return Ok;
}

GpStatus GdipBitmapUnlockBits(GpBitmap* b, BitmapData* data) {
    if (!b || !data || b->lockBuffer.empty()) return InvalidParameter;
    // After a lock without the write bit, edits to the buffer are simply dropped.
    if (b->lockFlags & ImageLockModeWrite) {
        const GpRect& r = b->lockRect;
        for (int y = 0; y < r.Height; ++y)
            std::memcpy(&b->argb[static_cast<size_t>(r.Y + y) * b->width + r.X],
                        b->lockBuffer.data() + static_cast<size_t>(y) * r.Width * 4,
                        static_cast<size_t>(r.Width) * 4);
        // The written pixels are free colours, so the bitmap stops being indexed; with the indices
        // kept, the next resolve() would overwrite them.
        b->indices.clear();
        b->invalidate();
    }
    // Ends the lock and allows a new one.
    b->lockBuffer.clear();
    return Ok;
}

GpStatus GdipCreateMetafileFromEmf(HENHMETAFILE emf, BOOL deleteEmf, GpMetafile** metafile) {
    if (!metafile || GetObjectType(emf) != OBJ_ENHMETAFILE) return InvalidParameter;
    auto* m = new GpMetafile();
    m->type = ImageTypeMetafile;
    m->emf = emf;
    m->owns = deleteEmf != FALSE;
    *metafile = m;
    return Ok;
}

GpStatus GdipGetMetafileHeaderFromEmf(HENHMETAFILE emf, MetafileHeader* header) {
    if (!header) return InvalidParameter;
    // With no buffer the call returns the size needed, and 0 for a handle it cannot read.
    const UINT size = GetEnhMetaFileBits(emf, 0, nullptr);
    if (!size) return InvalidParameter;
    std::vector<BYTE> data(size);
    GetEnhMetaFileBits(emf, size, data.data());
    *header = {};
    GetEnhMetaFileHeader(emf, sizeof(ENHMETAHEADER), &header->EmfHeader);
    const ENHMETAHEADER& h = header->EmfHeader;
    // EMF+ records travel in GDI comments whose data starts with "EMF+". The EMF+ header's dual flag says
    // whether the plain records draw the picture too; without a header, other records make the file dual.
    bool plus = false, gdi = false;
    int plusFlags = -1;
    // Starts behind the header record and goes on while at least the 8 bytes of type and size are
    // left.
    for (size_t off = h.nSize; off + 8 <= data.size();) {
        EMR e;
        std::memcpy(&e, data.data() + off, 8);
        // A size under 8 could keep the loop from advancing. The other test compares with what is
        // left rather than adding to the offset, so a huge size cannot overflow it.
        if (e.nSize < 8 || e.nSize > data.size() - off) break;
        // The signature follows the 8-byte record head and a 4-byte data length, so the comment
        // must have at least 16 bytes.
        if (e.iType == EMR_GDICOMMENT && e.nSize >= 16) {
            DWORD sig;
            std::memcpy(&sig, data.data() + off + 12, 4);
            // The four characters EMF+ read as a little-endian number.
            if (sig == 0x2B464D45) {
                plus = true;
                WORD type = 0, flags = 0;
                if (e.nSize >= 20)
                    std::memcpy(&type, data.data() + off + 16, 2),
                        std::memcpy(&flags, data.data() + off + 18, 2);
                // The first EMF+ header decides; -1 marks that none has been seen yet.
                if (type == 0x4001 && plusFlags < 0) plusFlags = flags;
            }
        } else if (e.iType != EMR_EOF) {
            gdi = true;
        }
        off += e.nSize;
    }
    // The low bit of the header flags is the dual flag. Without a header, the presence of other
    // records answers instead.
    const bool dual = plusFlags >= 0 ? (plusFlags & 1) != 0 : gdi;
    header->Type = plus ? (dual ? MetafileTypeEmfPlusDual : MetafileTypeEmfPlusOnly) : MetafileTypeEmf;
    header->Size = h.nBytes;
    header->Version = h.nVersion;
    header->DpiX =
        h.szlMillimeters.cx > 0 ? static_cast<REAL>(h.szlDevice.cx * 25.4 / h.szlMillimeters.cx) : 96;
    header->DpiY =
        h.szlMillimeters.cy > 0 ? static_cast<REAL>(h.szlDevice.cy * 25.4 / h.szlMillimeters.cy) : 96;
    header->X = clamp_Long(std::round(h.rclFrame.left * header->DpiX / 2540.0));
    header->Y = clamp_Long(std::round(h.rclFrame.top * header->DpiY / 2540.0));
    header->Width = clamp_Long(
        std::round((static_cast<double>(h.rclFrame.right) - h.rclFrame.left) * header->DpiX / 2540.0));
    header->Height = clamp_Long(
        std::round((static_cast<double>(h.rclFrame.bottom) - h.rclFrame.top) * header->DpiY / 2540.0));
    header->LogicalDpiX = 96;
    header->LogicalDpiY = 96;
    return Ok;
}

GpStatus GdipGetMetafileHeaderFromMetafile(GpMetafile* metafile, MetafileHeader* header) {
    if (!metafile) return InvalidParameter;
    return GdipGetMetafileHeaderFromEmf(metafile->emf, header);
}

GpStatus GdipCreateImageAttributes(GpImageAttributes** a) {
    if (!a) return InvalidParameter;
    *a = new GpImageAttributes();
    return Ok;
}

GpStatus GdipDisposeImageAttributes(GpImageAttributes* a) {
    if (!a) return InvalidParameter;
    delete a;
    return Ok;
}

GpStatus GdipSetImageAttributesRemapTable(GpImageAttributes* a, ColorAdjustType, BOOL enable, UINT count,
                                          const ColorMap* map) {
    if (!a || (enable && (!map || count == 0))) return InvalidParameter;
    if (enable)
        a->remap.assign(map, map + count);
    else
        a->remap.clear();
    return Ok;
}

GpStatus GdipSetImageAttributesColorMatrix(GpImageAttributes* a, ColorAdjustType, BOOL enable,
                                           const ColorMatrix* m, const ColorMatrix*, ColorMatrixFlags) {
    if (!a || (enable && !m)) return InvalidParameter;
    // Disabling clears the flag alone. The stored matrix remains but is not applied.
    a->hasMatrix = enable != FALSE;
    if (m) a->matrix = *m;
    return Ok;
}

// Drawing images.

namespace {

// Returns the bitmap's surface with the attributes applied. The caller owns one reference in
// either case and must destroy it.
cairo_surface_t* adjusted(GpBitmap& b, const GpImageAttributes* attr) {
    cairo_surface_t* s = b.surface();
    // Without adjustments the cached surface is shared, and the extra reference balances the
    // caller's destroy.
    if (!attr || (attr->remap.empty() && !attr->hasMatrix)) return cairo_surface_reference(s);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b.width, b.height);
    cairo_surface_flush(out);
    auto* data = cairo_image_surface_get_data(out);
    const int stride = cairo_image_surface_get_stride(out);
    b.resolve();
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            reinterpret_cast<uint32_t*>(data + y * stride)[x] =
                premultiply(attr->apply(b.argb[static_cast<size_t>(y) * b.width + x]));
    cairo_surface_mark_dirty(out);
    return out;
}

cairo_filter_t filter_Of(InterpolationMode m) {
    switch (m) {
        case InterpolationModeNearestNeighbor:
            return CAIRO_FILTER_NEAREST;
        case InterpolationModeHighQuality:
        case InterpolationModeHighQualityBicubic:
        case InterpolationModeBicubic:
            return CAIRO_FILTER_BEST;
        default:
            return CAIRO_FILTER_BILINEAR;
    }
}

// The metafile image as the player draws it: where the graphics stands on a device context without a clip
// of its own and the image lands on an upright rectangle, the metafile plays on that context into the
// rectangle (in the context's logical units), exactly as PlayEnhMetaFile plays it there.
bool play_OnContext(GpGraphics& g, GpMetafile& mf, const double p[6], double sx, double sy, double sw,
                    double sh, GpStatus& status) {
    // The return value says whether the metafile was played here, with the outcome in status. On
    // false nothing has been drawn and the caller uses the painter instead.
    if (!g.hdc || g.clip) return false;
    UINT w = 0, h = 0;
    if (!metafile_Size(mf, w, h)) return false;
    cairo_matrix_t toLogical = g.toDevice(), baseInverse = g.base, t, shift;
    if (cairo_matrix_invert(&baseInverse) != CAIRO_STATUS_SUCCESS) return false;
    // Cairo applies the first factor first: a point goes to device pixels and then back through
    // the context's base into its logical units.
    cairo_matrix_multiply(&toLogical, &toLogical, &baseInverse);
    // Maps a source-sized area at the origin onto the parallelogram. A source width of 100 and
    // corners 200 apart give a horizontal scale of 2.
    cairo_matrix_init(&t, (p[2] - p[0]) / sw, (p[3] - p[1]) / sw, (p[4] - p[0]) / sh, (p[5] - p[1]) / sh,
                      p[0], p[1]);
    cairo_matrix_init_translate(&shift, -sx, -sy);
    cairo_matrix_multiply(&t, &shift, &t);
    cairo_matrix_multiply(&toLogical, &t, &toLogical);
    // Off-diagonal terms mean rotation or shear, which a RECT cannot express.
    if (std::abs(toLogical.xy) > 1e-9 || std::abs(toLogical.yx) > 1e-9) return false;
    // The rectangle is that of the whole image, w by h, not of the source part: the player places
    // the complete picture.
    const double l = toLogical.x0, tp = toLogical.y0, rt = l + toLogical.xx * w, bt = tp + toLogical.yy * h;
    constexpr double kLimit = 1e9;
    // Written as a negated test so that NaN fails too, before the values are rounded to LONG.
    if (!(std::abs(l) < kLimit && std::abs(tp) < kLimit && std::abs(rt) < kLimit && std::abs(bt) < kLimit))
        return false;
    const RECT r{static_cast<LONG>(std::lround(l)), static_cast<LONG>(std::lround(tp)),
                 static_cast<LONG>(std::lround(rt)), static_cast<LONG>(std::lround(bt))};
    status = gp_PlayMetafile(g.hdc, mf.emf, r);
    return true;
}

// Plays a metafile onto the parallelogram through the painter, whose context stands in device pixels here
// (a bitmap's graphics, or a clip of the graphics' own). Where the image lands on an upright rectangle, the
// metafile plays on a context in device pixels with that rectangle, so that pen widths, clipping and the
// mapping records are the player's; only a rotated or sheared image plays in a transformed space.
GpStatus draw_Metafile(GpGraphics& g, cairo_t* cr, GpMetafile& mf, const double p[6], double sx, double sy,
                       double sw, double sh) {
    UINT w = 0, h = 0;
    if (!metafile_Size(mf, w, h)) return GenericError;
    cairo_matrix_t full = g.toDevice(), t, shift;
    cairo_matrix_init(&t, (p[2] - p[0]) / sw, (p[3] - p[1]) / sw, (p[4] - p[0]) / sh, (p[5] - p[1]) / sh,
                      p[0], p[1]);
    cairo_matrix_init_translate(&shift, -sx, -sy);
    cairo_matrix_multiply(&t, &shift, &t);
    cairo_matrix_multiply(&full, &t, &full);
    const bool upright = std::abs(full.xy) < 1e-9 && std::abs(full.yx) < 1e-9;
    cairo_save(cr);
    // For a rotated or sheared image the metafile plays into its own pixel size, and the context's
    // transform does the placing.
    RECT r{0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
    if (upright) {
        const double l = full.x0, tp = full.y0, rt = full.x0 + full.xx * w, bt = full.y0 + full.yy * h;
        constexpr double kLimit = 1e9;
        if (!(std::abs(l) < kLimit && std::abs(tp) < kLimit && std::abs(rt) < kLimit &&
              std::abs(bt) < kLimit)) {
            // An image this far out or this large is skipped and counts as drawn; the saved
            // context is restored on this path as well.
            cairo_restore(cr);
            return Ok;
        }
        r = {static_cast<LONG>(std::lround(l)), static_cast<LONG>(std::lround(tp)),
             static_cast<LONG>(std::lround(rt)), static_cast<LONG>(std::lround(bt))};
    } else {
        cairo_transform(cr, &full);
    }
    GpStatus status = Ok;
    // The context needs a size of at least one pixel each way, even for empty graphics.
    HDC dc = gdi::CreateCairoDC(cr, std::max(1, g.width()), std::max(1, g.height()), static_cast<int>(g.dpiX),
                                static_cast<int>(g.dpiY));
    if (dc) {
        status = gp_PlayMetafile(dc, mf.emf, r);
        DeleteDC(dc);
    }
    cairo_restore(cr);
    return status;
}

}  // namespace

GpStatus gp_DrawImage(GpGraphics* g, GpImage* image, const double p[6], double sx, double sy, double sw,
                      double sh, const GpImageAttributes* attr) {
    if (!g || !image) return InvalidParameter;
    // An empty source draws nothing, and leaving here keeps the divisions by sw and sh below
    // valid.
    if (sw == 0 || sh == 0) return Ok;
    if (auto* mf = dynamic_cast<GpMetafile*>(image)) {
        GpStatus status = Ok;
        if (play_OnContext(*g, *mf, p, sx, sy, sw, sh, status)) return status;
    }
    GpPainter painter(*g);
    if (!painter) return Ok;
    cairo_t* cr = painter.cr();
    if (auto* mf = dynamic_cast<GpMetafile*>(image)) return draw_Metafile(*g, cr, *mf, p, sx, sy, sw, sh);
    cairo_matrix_t m = g->toDevice();
    // Replaces the context's matrix, so what follows is in the graphics' own coordinates.
    cairo_set_matrix(cr, &m);
    auto* b = static_cast<GpBitmap*>(image);
    cairo_surface_t* s = adjusted(*b, attr);
    cairo_matrix_t t;
    cairo_matrix_init(&t, (p[2] - p[0]) / sw, (p[3] - p[1]) / sw, (p[4] - p[0]) / sh, (p[5] - p[1]) / sh,
                      p[0], p[1]);
    cairo_transform(cr, &t);
    // Moves the source corner to the origin before the scaling, so that (sx, sy) lands on the
    // first destination point.
    cairo_translate(cr, -sx, -sy);
    cairo_rectangle(cr, sx, sy, sw, sh);
    cairo_set_source_surface(cr, s, 0, 0);
    // The filter belongs to the pattern that setting the source has just created, so it has to be
    // set after that call.
    cairo_pattern_set_filter(cairo_get_source(cr), filter_Of(g->interpolation));
    // Repeating the edge pixels keeps a scaled image from fading into transparency along its
    // border.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_fill(cr);
    cairo_surface_destroy(s);
    return Ok;
}

GpStatus GdipDrawImageRectRectI(GpGraphics* g, GpImage* image, INT dx, INT dy, INT dw, INT dh, INT sx, INT sy,
                                INT sw, INT sh, GpUnit unit, const GpImageAttributes* attr, void*, void*) {
    if (unit != UnitPixel) return NotImplemented;
    // The upper left, upper right and lower left corners. A negative width or height mirrors the
    // image.
    const double p[6] = {double(dx), double(dy), double(dx + dw), double(dy), double(dx), double(dy + dh)};
    return gp_DrawImage(g, image, p, sx, sy, sw, sh, attr);
}

GpStatus GdipDrawImageRectI(GpGraphics* g, GpImage* image, INT x, INT y, INT w, INT h) {
    // The size is asked for through the public functions, so bitmaps and metafiles are handled
    // alike and the whole image becomes the source.
    UINT iw = 0, ih = 0;
    if (!image || GdipGetImageWidth(image, &iw) != Ok || GdipGetImageHeight(image, &ih) != Ok)
        return InvalidParameter;
    const double p[6] = {double(x), double(y), double(x + w), double(y), double(x), double(y + h)};
    return gp_DrawImage(g, image, p, 0, 0, iw, ih, nullptr);
}

GpStatus GdipDrawImagePointsRectI(GpGraphics* g, GpImage* image, const GpPoint* pts, INT count, INT sx,
                                  INT sy, INT sw, INT sh, GpUnit unit, const GpImageAttributes* attr, void*,
                                  void*) {
    if (!pts || count != 3) return InvalidParameter;
    if (unit != UnitPixel) return NotImplemented;
    const double p[6] = {double(pts[0].X), double(pts[0].Y), double(pts[1].X),
                         double(pts[1].Y), double(pts[2].X), double(pts[2].Y)};
    return gp_DrawImage(g, image, p, sx, sy, sw, sh, attr);
}
