// Bitmaps and device-independent bitmaps: creation, decoding, encoding, DIB sections.
#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/gdi/cairo_dc.h"
#include "platform/gdi/internal.h"

namespace gdi::detail {

namespace {

// Converts pixels between packed DIB memory and cairo ARGB32 surfaces, and creates, fills, reads
// back and saves the bitmaps that hold them. decode_Dib turns the supported layouts into top-down
// 0xAARRGGBB pixels, which pull and SetDIBits copy onto a surface. A DIB section holds its image
// twice: in dib, which the program writes through a pointer, and in the surface, which cairo draws
// on. pull copies memory to surface and push copies it back, so code that changes a section's
// surface pulls first and pushes afterwards, or one side's changes are lost. Alpha of 32-bit
// sections travels in a separate array.
constexpr long long MAX_PIXELS = 1LL << 28;  // 256 Mpixel: anything larger is refused

// Number of colour table entries behind the header. An explicit biClrUsed wins but is capped at
// 256; otherwise 4 bits per pixel give 1 << 4 = 16 entries and 24 bits give none.
int colour_Count(const BITMAPINFOHEADER& h) {
    if (h.biClrUsed) return static_cast<int>(std::min<DWORD>(h.biClrUsed, 256));
    return h.biBitCount <= 8 ? 1 << h.biBitCount : 0;
}

// The colour masks of 16- and 32-bit pixels. BI_BITFIELDS masks follow a plain header of 40 bytes and sit
// inside the longer ones (from 52 bytes), which from 56 bytes on hold a mask for alpha too; otherwise alpha
// is the top byte.
struct ChannelMasks {
    DWORD red, green, blue, alpha;
};

constexpr DWORD kV2Header = 52, kV3Header = 56;

// A header longer than the plain one but too short for the masks of the later versions has no place for them.
bool has_MaskPlace(const BITMAPINFOHEADER& h) {
    // Plain headers pass because their masks follow the header, and other compressions pass
    // because they need no masks. A 44-byte header with BI_BITFIELDS fails.
    return h.biCompression != BI_BITFIELDS || h.biSize == sizeof(BITMAPINFOHEADER) || h.biSize >= kV2Header;
}

ChannelMasks masks_Of(const BITMAPINFOHEADER& h, const BYTE* header) {
    // Defaults for pixels without explicit masks: 8 bits per channel at 32 bits, 5 bits per
    // channel at 16 bits with no alpha.
    ChannelMasks m = h.biBitCount == 32 ? ChannelMasks{0xFF0000, 0xFF00, 0xFF, 0xFF000000u}
                                        : ChannelMasks{0x7C00, 0x03E0, 0x001F, 0};
    if (h.biCompression != BI_BITFIELDS) return m;
    // Both branches land 40 bytes into the data, either just behind a plain header or inside a
    // longer one. has_MaskPlace must have accepted the header before this is read.
    const BYTE* at = header + (h.biSize >= kV2Header ? sizeof(BITMAPINFOHEADER) : h.biSize);
    std::memcpy(&m.red, at, 4);
    std::memcpy(&m.green, at + 4, 4);
    std::memcpy(&m.blue, at + 8, 4);
    // A shorter header has no alpha mask, so the default chosen above stays in force.
    if (h.biSize >= kV3Header) std::memcpy(&m.alpha, at + 12, 4);
    return m;
}

// A channel's value scaled to 0..255.
uint32_t channel(DWORD v, DWORD mask) {
    // An absent channel reads as 0. The test also has to come first because __builtin_ctz is
    // undefined for zero.
    if (!mask) return 0;
    const int shift = __builtin_ctz(mask);
    const uint64_t m = mask >> shift;
    const uint64_t x = (v >> shift) & m;
    // Adding m / 2 rounds to nearest. With mask 0x7C00 and v 0x4000, shift is 10, m is 31 and x is
    // 16, so the result is (4080 + 15) / 31 = 132. The 64-bit type keeps x * 255 from overflowing
    // under wide masks.
    return static_cast<uint32_t>((x * 255 + m / 2) / m);
}

uint32_t* row_Of(cairo_surface_t* s, int y) {
    // The stride is in bytes, so the offset is added to the byte pointer before the cast. Flush
    // the surface before reading or writing through the result.
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s) +
                                       static_cast<size_t>(y) * cairo_image_surface_get_stride(s));
}

}  // namespace

DWORD dib_Stride(int width, int bpp) {
    // Rounds a row up to whole 32-bit units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
    // units, 12 bytes. The product is taken in long long so that a large width does not overflow
    // int.
    return static_cast<DWORD>(((static_cast<long long>(width) * bpp + 31) / 32) * 4);
}

bool decode_Dib(const BITMAPINFO* info, const void* bits, size_t bitsSize, UINT usage, const Dc* dc,
                DibImage& out) {
    // The checks that can fail all come before the first write to out, so a false result leaves
    // out as it was.
    if (!info || !bits) return false;
    const auto& h = info->bmiHeader;
    // The smallest LONG is refused because it has no positive counterpart for std::abs below.
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == std::numeric_limits<LONG>::min())
        return false;
    const int w = h.biWidth, hh = std::abs(h.biHeight);
    if (static_cast<long long>(w) * hh > MAX_PIXELS) return false;
    const int bpp = h.biBitCount;
    // Compressed layouts are not decoded; masks are accepted for 16 and 32 bits alone.
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32)))
        return false;
    if (!has_MaskPlace(h)) return false;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
    const size_t stride = dib_Stride(w, bpp);
    // This makes the row reads below stay within bits: 12 bytes per row and 2 rows need at least
    // 24 bytes.
    if (bitsSize < stride * static_cast<size_t>(hh)) return false;
    // The colour table follows the header.
    const BYTE* table = reinterpret_cast<const BYTE*>(info) + h.biSize;
    std::vector<uint32_t> pal;
    const int nc = colour_Count(h);
    out.palette.clear();
    for (int i = 0; i < nc; ++i) {
        COLORREF c;
        // With DIB_PAL_COLORS the table holds 16-bit palette indices instead of RGBQUADs, so
        // entries are 2 bytes apart and need a context to resolve them. Without a context they
        // come out black.
        if (usage == DIB_PAL_COLORS) {
            WORD idx;
            std::memcpy(&idx, table + i * 2, 2);
            // The high byte marks the value as a palette index, the form the PALETTEINDEX macro
            // builds.
            c = dc ? palette_Color(*dc, 0x01000000u | idx) : 0;
            out.palette.push_back({GetBValue(c), GetGValue(c), GetRValue(c), 0});
        } else {
            RGBQUAD q;
            std::memcpy(&q, table + i * 4, 4);
            out.palette.push_back(q);
            c = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
        }
        // COLORREF keeps red in its low byte while the pixels here keep blue there, so the
        // channels are reassembled instead of copied.
        pal.push_back(0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    }
    const ChannelMasks masks = masks_Of(h, reinterpret_cast<const BYTE*>(info));
    out.width = w;
    out.height = hh;
    out.bpp = bpp;
    out.pixels.assign(static_cast<size_t>(w) * hh, 0xFF000000u);
    out.hasAlpha = false;
    const BYTE* src = static_cast<const BYTE*>(bits);
    for (int y = 0; y < hh; ++y) {
        // With hh = 3 and a positive height, output row 0 comes from stored row 2.
        const int row = h.biHeight > 0 ? hh - 1 - y : y;  // stored bottom-up unless the height is negative
        const BYTE* s = src + static_cast<size_t>(row) * stride;
        uint32_t* d = out.pixels.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            uint32_t p = 0xFF000000u;
            switch (bpp) {
                case 1:
                case 4:
                case 8: {
                    int idx;
                    // The leftmost pixel sits in the highest bits of a byte. At 1 bit, x = 10 is
                    // bit 5 of byte 1; at 4 bits an even x takes the high nibble and an odd x the
                    // low one.
                    if (bpp == 1)
                        idx = (s[x >> 3] >> (7 - (x & 7))) & 1;
                    else if (bpp == 4)
                        idx = (s[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
                    else
                        idx = s[x];
                    // biClrUsed may give a table shorter than the depth allows, so an index past
                    // its end becomes opaque black instead of reading beyond pal.
                    p = idx < static_cast<int>(pal.size()) ? pal[idx] : 0xFF000000u;
                    break;
                }
                case 16: {
                    WORD v;
                    std::memcpy(&v, s + x * 2, 2);
                    p = 0xFF000000u | (channel(v, masks.red) << 16) | (channel(v, masks.green) << 8) |
                        channel(v, masks.blue);
                    break;
                }
                case 24:
                    // Bytes are stored blue, green, red.
                    p = 0xFF000000u | (s[x * 3 + 2] << 16) | (s[x * 3 + 1] << 8) | s[x * 3];
                    break;
                case 32: {
                    DWORD v;
                    std::memcpy(&v, s + x * 4, 4);
                    const uint32_t a = channel(v, masks.alpha);
                    // Set as soon as one pixel has a nonzero alpha, which lets a caller tell real
                    // alpha from a top byte that was left at zero throughout.
                    if (a) out.hasAlpha = true;
                    // The colours are not multiplied by alpha, unlike the premultiplied pixels
                    // cairo expects in ARGB32. Users of these pixels have to deal with that; pull
                    // and SetDIBits force them opaque.
                    p = (a << 24) | (channel(v, masks.red) << 16) | (channel(v, masks.green) << 8) |
                        channel(v, masks.blue);
                    break;
                }
            }
            d[x] = p;
        }
    }
    return true;
}

Bitmap::~Bitmap() {
    // The bitmap owns its surface reference, so pointers given out by get_BitmapSurface end with
    // it.
    if (surface) cairo_surface_destroy(surface);
}

BitmapPtr make_Bitmap(int width, int height, int bpp) {
    // The product is taken in long long before it is compared, so large sides cannot wrap around
    // the limit.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > MAX_PIXELS) return nullptr;
    auto b = std::make_shared<Bitmap>();
    b->width = width;
    b->height = height;
    // The depth is only noted here; the surface is ARGB32 whatever bpp says, and monochrome
    // bitmaps hold black and white pixels in it.
    b->bpp = bpp;
    b->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // cairo reports failure through an error surface, not a null pointer, hence the status check.
    // The shared pointer releases it on return.
    if (cairo_surface_status(b->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    // New bitmaps are black (monochrome ones too), opaque.
    cairo_t* cr = cairo_create(b->surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return b;
}

void Bitmap::pull() {
    // Plain bitmaps have no second copy of their pixels, so callers may pull and push without
    // checking the kind.
    if (!dibSection || !surface) return;
    DibImage img;
    const auto* bi = reinterpret_cast<const BITMAPINFO*>(info.data());
    // The stored colour table was converted to RGB when the section was created, so no palette or
    // context is needed. If decoding fails the surface keeps its old content.
    if (!decode_Dib(bi, dib.data(), dib.size(), DIB_RGB_COLORS, nullptr, img)) return;
    // cairo must finish pending drawing before its pixels are touched directly, and must be told
    // afterwards through mark_dirty.
    cairo_surface_flush(surface);
    if (bpp == 32) alpha.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        uint32_t* r = row_Of(surface, y);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = img.pixels[static_cast<size_t>(y) * width + x];
            // The alpha byte is saved here because the next line overwrites it with 255; push puts
            // it back into memory.
            if (bpp == 32) alpha[static_cast<size_t>(y) * width + x] = static_cast<BYTE>(p >> 24);
            r[x] = p | 0xFF000000u;
        }
    }
    cairo_surface_mark_dirty(surface);
}

void Bitmap::push() {
    if (!dibSection || !surface) return;
    cairo_surface_flush(surface);
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(info.data());
    const RGBQUAD* table = reinterpret_cast<const RGBQUAD*>(info.data() + h->biSize);
    const int nc = colour_Count(*h);
    // Finds the table entry with the smallest squared RGB distance. The strict comparison makes
    // the lowest index win among equal entries.
    auto nearest = [&](uint32_t p) {
        int best = 0;
        long bestD = std::numeric_limits<long>::max();
        for (int i = 0; i < nc; ++i) {
            const long dr = static_cast<long>((p >> 16) & 0xFF) - table[i].rgbRed;
            const long dg = static_cast<long>((p >> 8) & 0xFF) - table[i].rgbGreen;
            const long db = static_cast<long>(p & 0xFF) - table[i].rgbBlue;
            const long d = dr * dr + dg * dg + db * db;
            if (d < bestD) bestD = d, best = i;
        }
        return best;
    };
    for (int y = 0; y < height; ++y) {
        // Same row flip as in decode_Dib, so a pull after a push finds each row where it was.
        const int row = h->biHeight > 0 ? height - 1 - y : y;
        BYTE* d = dib.data() + static_cast<size_t>(row) * stride;
        const uint32_t* s = row_Of(surface, y);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = s[x];
            switch (bpp) {
                case 32: {
                    // Drawing does not change the stored alpha. Before the first successful pull
                    // the array is empty and zero is written.
                    const uint32_t a = alpha.empty() ? 0 : alpha[static_cast<size_t>(y) * width + x];
                    const uint32_t v = (a << 24) | (p & 0xFFFFFF);
                    std::memcpy(d + x * 4, &v, 4);
                    break;
                }
                case 24:
                    d[x * 3] = p & 0xFF;
                    d[x * 3 + 1] = (p >> 8) & 0xFF;
                    d[x * 3 + 2] = (p >> 16) & 0xFF;
                    break;
                case 16: {
                    const WORD v = static_cast<WORD>((((p >> 19) & 0x1F) << 10) | (((p >> 11) & 0x1F) << 5) |
                                                     ((p >> 3) & 0x1F));
                    std::memcpy(d + x * 2, &v, 2);
                    break;
                }
                case 8:
                    d[x] = static_cast<BYTE>(nearest(p));
                    break;
                case 4: {
                    const int i = nearest(p);
                    // Two pixels share the byte, so the other nibble is kept while this one is
                    // replaced.
                    d[x >> 1] = static_cast<BYTE>((x & 1) ? ((d[x >> 1] & 0xF0) | i)
                                                          : ((d[x >> 1] & 0x0F) | (i << 4)));
                    break;
                }
                case 1: {
                    const int i = nearest(p);
                    // For x = 10 the mask is 0x80 >> 2 = 0x20 in byte 1; the remaining seven bits
                    // stay untouched.
                    const BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
                    d[x >> 3] = static_cast<BYTE>(i ? (d[x >> 3] | bit) : (d[x >> 3] & ~bit));
                    break;
                }
            }
        }
    }
}

}  // namespace gdi::detail

using namespace gdi::detail;

namespace emf {

// Bytes from the start of the header to the end of its masks and colour table, or 0 for a header
// that is missing, too short or longer than 1024 bytes. A 40-byte header with 8 bits and biClrUsed
// 0 gives 40 + 256 * 4 = 1064, or 552 with palette indices.
DWORD get_DibHeaderSize(const BITMAPINFO* info, UINT usage) {
    if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || info->bmiHeader.biSize > 1024) return 0;
    const auto& h = info->bmiHeader;
    DWORD colours = static_cast<DWORD>(h.biClrUsed ? std::min<DWORD>(h.biClrUsed, 256)
                                                   : (h.biBitCount <= 8 ? 1u << h.biBitCount : 0));
    DWORD size = h.biSize + colours * (usage == DIB_PAL_COLORS ? 2 : 4);
    // Three 4-byte masks follow a plain header; longer headers already count them in biSize.
    if (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER)) size += 12;
    return size;
}

// Size of the uncompressed rows, or 0 when the header is unusable or the size exceeds 31 bits.
// CreateDIBSection treats 0 as failure, and in SetDIBits it makes decode_Dib refuse the data.
DWORD get_DibBitsSize(const BITMAPINFOHEADER& h) {
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == std::numeric_limits<LONG>::min() ||
        h.biBitCount == 0 || h.biBitCount > 32)
        return 0;
    const unsigned long long size =
        static_cast<unsigned long long>(dib_Stride(h.biWidth, h.biBitCount)) * std::abs(h.biHeight);
    return size > 0x7FFFFFFF ? 0 : static_cast<DWORD>(size);
}

}  // namespace emf

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bpp, const void* bits) {
    if (planes != 1 || (bpp != 1 && bpp != 24 && bpp != 32 && bpp != 8 && bpp != 16 && bpp != 4))
        return nullptr;
    // Depths other than 1 are held as 32-bit bitmaps.
    auto b = make_Bitmap(width, height, bpp == 1 ? 1 : 32);
    if (!b) return nullptr;
    if (bits) {
        // Device-dependent rows are word-aligned.
        const int stride = ((width * static_cast<int>(bpp) + 15) / 16) * 2;
        const auto* src = static_cast<const BYTE*>(bits);
        cairo_surface_flush(b->surface);
        for (int y = 0; y < height; ++y) {
            uint32_t* d = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(b->surface) +
                                                      y * cairo_image_surface_get_stride(b->surface));
            // These rows run top-down, so there is no flip.
            const BYTE* s = src + static_cast<size_t>(y) * stride;
            for (int x = 0; x < width; ++x) {
                if (bpp == 1)
                    d[x] = ((s[x >> 3] >> (7 - (x & 7))) & 1) ? 0xFFFFFFFFu : 0xFF000000u;
                else if (bpp == 32)
                    d[x] = 0xFF000000u | (s[x * 4 + 2] << 16) | (s[x * 4 + 1] << 8) | s[x * 4];
                else if (bpp == 24)
                    d[x] = 0xFF000000u | (s[x * 3 + 2] << 16) | (s[x * 3 + 1] << 8) | s[x * 3];
            }
        }
        cairo_surface_mark_dirty(b->surface);
    }
    return static_cast<HBITMAP>(register_Object(b));
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    auto dc = find_Dc(hdc);
    if (!dc) return nullptr;
    // Sides of zero or less become 1, so such a request still yields a 1 by 1 bitmap.
    auto b = make_Bitmap(std::max(1, width), std::max(1, height), dc->monochrome() ? 1 : 32);
    return b ? static_cast<HBITMAP>(register_Object(b)) : nullptr;
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
    // Cleared first so that the failure returns below leave the caller a null pointer.
    if (bits) *bits = nullptr;
    if (!info) return nullptr;
    const auto& h = info->bmiHeader;
    const DWORD head = emf::get_DibHeaderSize(info, usage);
    const DWORD size = emf::get_DibBitsSize(h);
    if (!head || !size || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)) return nullptr;
    // The context serves only to resolve palette indices; the section can be made without one.
    auto dc = hdc ? find_Dc(hdc) : nullptr;
    auto b = make_Bitmap(h.biWidth, std::abs(h.biHeight), h.biBitCount);
    if (!b) return nullptr;
    b->dibSection = true;
    b->stride = static_cast<int>(dib_Stride(h.biWidth, h.biBitCount));
    b->dib.assign(size, 0);
    // The section keeps an RGB colour table.
    b->info.assign(reinterpret_cast<const BYTE*>(info), reinterpret_cast<const BYTE*>(info) + h.biSize);
    // Each 2-byte index is replaced by a 4-byte RGBQUAD, because push reads the stored table as
    // RGBQUADs and pull decodes it as such.
    if (usage == DIB_PAL_COLORS) {
        DibImage tmp;
        const int nc = colour_Count(h);
        for (int i = 0; i < nc; ++i) {
            WORD idx;
            std::memcpy(&idx, reinterpret_cast<const BYTE*>(info) + h.biSize + i * 2, 2);
            COLORREF c = dc ? palette_Color(*dc, 0x01000000u | idx) : 0;
            RGBQUAD q{GetBValue(c), GetGValue(c), GetRValue(c), 0};
            b->info.insert(b->info.end(), reinterpret_cast<BYTE*>(&q), reinterpret_cast<BYTE*>(&q) + 4);
        }
    } else {
        b->info.assign(reinterpret_cast<const BYTE*>(info), reinterpret_cast<const BYTE*>(info) + head);
    }
    // pull views these bytes as a BITMAPINFO, so a header without a table is padded to that size.
    b->info.resize(std::max<size_t>(b->info.size(), sizeof(BITMAPINFO)));
    // Brings the surface in line with the zeroed memory, where an indexed pixel means table entry
    // 0, which need not be black. It also sizes the alpha array at 32 bits.
    b->pull();
    // The program keeps this pointer into the dib vector, so dib must not be resized or reassigned
    // while the bitmap lives.
    if (bits) *bits = b->dib.data();
    return static_cast<HBITMAP>(register_Object(b));
}

int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage) {
    auto b = find<Bitmap>(bitmap, OBJ_BITMAP);
    if (!b || !info || !bits) return 0;
    auto dc = hdc ? find_Dc(hdc) : nullptr;
    DibImage img;
    const DWORD size = emf::get_DibBitsSize(info->bmiHeader);
    if (!decode_Dib(info, bits, size, usage, dc.get(), img)) return 0;
    // The program may have written to the section's memory since the last pull. Without this step
    // the push at the end would overwrite those pixels with older ones.
    b->pull();
    cairo_surface_flush(b->surface);
    // Rows start..start+lines counted from the bottom of the DIB.
    const UINT last = std::min<UINT>(start + lines, static_cast<UINT>(img.height));
    int done = 0;
    for (UINT k = start; k < last; ++k) {
        const int y = img.height - 1 - static_cast<int>(k);  // image row (top-down)
        // A bottom-up image is aligned to the bottom edge and a top-down one to the top. With 4
        // image rows and a bitmap of 10, k = 0 reads image row 3 and writes row 9 or row 3
        // respectively.
        const int ty = info->bmiHeader.biHeight > 0 ? b->height - 1 - static_cast<int>(k) : y;
        if (ty < 0 || ty >= b->height) continue;
        uint32_t* d = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(b->surface) +
                                                  ty * cairo_image_surface_get_stride(b->surface));
        for (int x = 0; x < std::min(b->width, img.width); ++x) {
            uint32_t p = img.pixels[static_cast<size_t>(y) * img.width + x] | 0xFF000000u;
            // Monochrome bitmaps take white from half brightness on: grey 128 sums to 384 and
            // turns white, grey 127 sums to 381 and turns black.
            if (b->mono())
                p = ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) >= 384 ? 0xFFFFFFFFu : 0xFF000000u;
            d[x] = p;
            // Alpha is taken from the decoded pixel, since p was already forced opaque.
            if (b->bpp == 32 && b->dibSection && b->alpha.size() == static_cast<size_t>(b->width) * b->height)
                b->alpha[static_cast<size_t>(ty) * b->width + x] =
                    static_cast<BYTE>(img.pixels[static_cast<size_t>(y) * img.width + x] >> 24);
        }
        ++done;
    }
    cairo_surface_mark_dirty(b->surface);
    b->push();
    return done;
}

HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
    if (!header) return nullptr;
    auto dc = hdc ? find_Dc(hdc) : nullptr;
    const bool mono = header->biBitCount == 1 || (dc && dc->monochrome());
    auto b = make_Bitmap(header->biWidth, std::abs(header->biHeight), mono ? 1 : 32);
    if (!b) return nullptr;
    // Registered before it is filled because SetDIBits works on a handle. Its result is not
    // checked, so bits that cannot be decoded leave the bitmap black.
    HBITMAP h = static_cast<HBITMAP>(register_Object(b));
    if ((init & CBM_INIT) && bits && info)
        SetDIBits(hdc, h, 0, std::abs(info->bmiHeader.biHeight), bits, info, usage);
    return h;
}

int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
    auto b = find<Bitmap>(bitmap, OBJ_BITMAP);
    if (!b || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    auto& h = info->bmiHeader;
    // Without a buffer this is a query. A zero biBitCount asks for the bitmap's own format;
    // otherwise the caller's format stays and just the image size is computed.
    if (!bits) {
        if (h.biBitCount == 0) {
            h.biWidth = b->width;
            h.biHeight = b->height;
            h.biPlanes = 1;
            h.biBitCount = static_cast<WORD>(b->mono() ? 1 : 32);
            h.biCompression = BI_RGB;
        }
        h.biSizeImage = emf::get_DibBitsSize(h);
        return static_cast<int>(b->height);
    }
    const int bpp = h.biBitCount;
    if ((bpp != 32 && bpp != 24 && bpp != 1) || h.biWidth <= 0 || h.biHeight == 0) return 0;
    // Picks up what the program wrote into a section's memory before the surface is read.
    b->pull();
    cairo_surface_flush(b->surface);
    const int w = h.biWidth, hh = std::abs(h.biHeight);
    const DWORD stride = dib_Stride(w, bpp);
    if (bpp == 1) {
        auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(info) + h.biSize);
        // Index 0 is black and 1 is white, matching the bits set below. The caller's info needs
        // room for two entries behind the header.
        table[0] = {0, 0, 0, 0};
        table[1] = {255, 255, 255, 0};
    }
    int done = 0;
    for (UINT k = start; k < start + lines && k < static_cast<UINT>(hh); ++k) {
        const int sy = h.biHeight > 0 ? b->height - 1 - static_cast<int>(k) : static_cast<int>(k);
        if (sy < 0 || sy >= b->height) continue;
        BYTE* d = static_cast<BYTE*>(bits) + static_cast<size_t>(k - start) * stride;
        // Clears the row padding and the pixels beyond the bitmap's width; the 1-bit case also
        // relies on it because it only sets bits.
        std::memset(d, 0, stride);
        const uint32_t* s = reinterpret_cast<const uint32_t*>(
            cairo_image_surface_get_data(b->surface) + sy * cairo_image_surface_get_stride(b->surface));
        for (int x = 0; x < std::min(w, b->width); ++x) {
            const uint32_t p = s[x];
            if (bpp == 32) {
                const uint32_t v = p & 0xFFFFFF;
                std::memcpy(d + x * 4, &v, 4);
            } else if (bpp == 24) {
                d[x * 3] = p & 0xFF;
                d[x * 3 + 1] = (p >> 8) & 0xFF;
                d[x * 3 + 2] = (p >> 16) & 0xFF;
            } else if (((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF)) >= 384) {
                d[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
            }
        }
        ++done;
    }
    (void)hdc;
    (void)usage;
    return done;
}

BOOL GdiFlush() {
    // DIB sections are written back when they leave a context; nothing is pending here.
    return TRUE;
}

namespace gdi {

HBITMAP CreateImageBitmap(int width, int height, COLORREF background) {
    BITMAPINFO bi{};
    // The negative height makes the rows top-down.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 3780, 3780, 0, 0};
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bm) return nullptr;
    auto b = find<Bitmap>(bm, OBJ_BITMAP);
    cairo_t* cr = cairo_create(b->surface);
    cairo_set_source_rgb(cr, red(background), green(background), blue(background));
    cairo_paint(cr);
    cairo_destroy(cr);
    // The pull during creation read zero alpha from the fresh memory, so the image would be
    // transparent without this. The push then carries colour and alpha into the section's memory,
    // where a later pull finds them.
    std::fill(b->alpha.begin(), b->alpha.end(), 255);
    b->push();
    return bm;
}

// Lends out the surface without taking a reference: the caller must not destroy it and may use it
// only while the bitmap exists.
cairo_surface_t* get_BitmapSurface(HBITMAP bitmap) {
    auto b = find<Bitmap>(bitmap, OBJ_BITMAP);
    if (!b) return nullptr;
    cairo_surface_flush(b->surface);
    return b->surface;
}

bool write_Png(HBITMAP bitmap, const char* path) {
    cairo_surface_t* s = get_BitmapSurface(bitmap);
    return s && path && cairo_surface_write_to_png(s, path) == CAIRO_STATUS_SUCCESS;
}

}  // namespace gdi
