// Icons decoded from PNG resources with cairo and kept as straight-alpha BGRA pixels.
#include "platform/gdi/icon.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/cairo_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/internal.h"
#include "platform/gdi/metrics.h"
#include "platform/gdi/scopes.h"
#include "platform/resources/resources.h"
#include "platform/win/error.h"

namespace {

// Keeps icons as plain pixel arrays in a process-wide table and hands out their addresses as
// handles. Loading picks a resource variant, decodes the PNG, scales it with cairo and registers
// the result; icons also come from a colour bitmap and mask, or from a drawn picture. Drawing and
// GetIconInfo go the other way, building new bitmaps from the stored pixels. One mutex guards the
// table and the records of shared icons, and it is not recursive, so code holding it must not call
// a function here that takes it.
struct Icon {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, straight alpha, top-down rows
    bool cursor = false;                // a cursor keeps its hot spot; an icon's is its centre
    // Stored for icons as well, but GetIconInfo reports it only when cursor is set.
    DWORD xHotspot = 0;
    DWORD yHotspot = 0;
};

// Guards the three containers below. It is also held while an icon's pixels are read, because
// DestroyIcon on another thread could free them.
std::mutex iconMutex;
// Owns each icon under its own address, which is also its HICON. Handles are looked up here rather
// than dereferenced, so an unknown one is reported instead of followed.
std::unordered_map<const void*, std::unique_ptr<Icon>> icons;
// Shared icons by module and resource name ("#id" for numbers); they are never destroyed.
std::map<std::pair<HINSTANCE, std::u16string>, HICON> sharedIcons;
// Handles that DestroyIcon must leave alone, from LoadIconW and share_Icon. They stay in the icons
// table too.
std::set<HICON> sharedHandles;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// The by-value span doubles as the read position: the callback cuts what it has delivered off the
// front, and the caller's span stays as it was.
Surface decode_Png(std::span<const BYTE> data) {
    auto read = [](void* closure, unsigned char* out, unsigned int length) {
        auto* rest = static_cast<std::span<const BYTE>*>(closure);
        // cairo needs exactly length bytes, so a truncated PNG ends as a read error and not as a
        // short copy.
        if (length > rest->size()) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(out, rest->data(), length);
        *rest = rest->subspan(length);
        return CAIRO_STATUS_SUCCESS;
    };
    Surface surface(cairo_image_surface_create_from_png_stream(read, &data));
    // cairo reports failure through an error surface, not a null pointer, so the status has to be
    // asked.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return surface;
}

// The variant of the wanted width: that size, else the smallest larger one, else the largest.
const res::ResourceEntry* choose_Variant(const std::vector<const res::ResourceEntry*>& variants, int width) {
    // The first match is the smallest fitting one only if the list runs in ascending size. With
    // 16, 32 and 48, a width of 20 gives 32, and 64 falls through to 48. An entry of size 0 fits
    // any width.
    for (const auto* entry : variants)
        if (entry->size == 0 || static_cast<int>(entry->size) >= width) return entry;
    return variants.empty() ? nullptr : variants.back();
}

// Scales both axes independently, so the result fills width × height even when the aspect differs
// from the source.
std::unique_ptr<Icon> to_Icon(cairo_surface_t* source, int width, int height) {
    Surface scaled(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(scaled.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    {
        Context cr(cairo_create(scaled.get()));
        const int sw = cairo_image_surface_get_width(source);
        const int sh = cairo_image_surface_get_height(source);
        // The scale must precede the source, since cairo ties a pattern to the user space in force
        // when it is set. A 48-pixel source for a 32-pixel icon is scaled by 2/3.
        cairo_scale(cr.get(), static_cast<double>(width) / sw, static_cast<double>(height) / sh);
        cairo_set_source_surface(cr.get(), source, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_BEST);
        cairo_paint(cr.get());
    }
    // Pending drawing has to be finished before the pixel memory is read directly.
    cairo_surface_flush(scaled.get());
    auto icon = std::make_unique<Icon>();
    icon->width = width;
    icon->height = height;
    icon->pixels.resize(static_cast<std::size_t>(width) * height);
    const BYTE* data = cairo_image_surface_get_data(scaled.get());
    const int stride = cairo_image_surface_get_stride(scaled.get());
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes, so the row offset is applied before the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            // cairo keeps premultiplied alpha; icons carry straight alpha.
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            auto channel = [&](int shift) {
                const std::uint32_t c = (p >> shift) & 0xFF;
                // Divides the alpha out with rounding: a stored 64 at alpha 128 gives (64 * 255 +
                // 64) / 128 = 128. Alpha 0 has no colour to recover and would divide by zero.
                return a ? std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) : 0;
            };
            icon->pixels[static_cast<std::size_t>(y) * width + x] =
                (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
        }
    }
    return icon;
}

std::u16string resource_Key(LPCWSTR name) {
    // A numeric id is carried in the pointer value itself and must not be read as a string; id 101
    // becomes "#101".
    if (IS_INTRESOURCE(name)) {
        const std::string digits = "#" + std::to_string(LOWORD(reinterpret_cast<ULONG_PTR>(name)));
        return std::u16string(digits.begin(), digits.end());
    }
    return name;
}

// A top-down 32-bit DIB section of the icon's size, or null.
HBITMAP new_IconDib(const Icon& icon, void** bits) {
    BITMAPINFO header{};
    header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    header.bmiHeader.biWidth = icon.width;
    // The negative height makes the rows top-down like Icon::pixels, so callers can fill the bits
    // with one running index.
    header.bmiHeader.biHeight = -icon.height;
    header.bmiHeader.biPlanes = 1;
    header.bmiHeader.biBitCount = 32;
    header.bmiHeader.biCompression = BI_RGB;
    *bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &header, DIB_RGB_COLORS, bits, nullptr, 0);
    if (bitmap && !*bits) {
        DeleteObject(bitmap);
        return nullptr;
    }
    return bitmap;
}

// A 32-bit DIB section of the icon's pixels, premultiplied for AlphaBlend; opaque copies the colours
// with full alpha, mask paints the transparent pixels white and the others black.
HBITMAP make_IconBitmap(const Icon& icon, UINT flags) {
    void* bits = nullptr;
    HBITMAP bitmap = new_IconDib(icon, &bits);
    if (!bitmap) return nullptr;
    auto* out = static_cast<std::uint32_t*>(bits);
    for (std::size_t i = 0; i < icon.pixels.size(); ++i) {
        const std::uint32_t p = icon.pixels[i];
        const std::uint32_t a = p >> 24;
        // Any alpha above 0 counts as covered here, so a half-transparent pixel is black in the
        // mask.
        if ((flags & DI_NORMAL) == DI_MASK) {
            out[i] = a ? 0xFF000000u : 0xFFFFFFFFu;
        } else if ((flags & DI_NORMAL) == DI_IMAGE) {
            out[i] = 0xFF000000u | (p & 0xFFFFFF);
        } else {
            // Premultiplies with rounding: 200 at alpha 128 gives (200 * 128 + 127) / 255 = 100.
            auto channel = [&](int shift) { return (((p >> shift) & 0xFF) * a + 127) / 255; };
            out[i] = (a << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
        }
    }
    return bitmap;
}

HICON add_Icon(std::unique_ptr<Icon> icon) {
    // The address is taken before the move below leaves icon empty.
    void* handle = icon.get();
    std::lock_guard lock(iconMutex);
    icons.emplace(handle, std::move(icon));
    return static_cast<HICON>(handle);
}

// A bitmap's pixels as 0xAARRGGBB, top-down. Only a 32-bit DIB section whose alpha bytes are not all zero
// brings alpha; every other pixel has alpha 0. DIB sections are read from their rows, as GetDIBits does.
struct BitmapPixels {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::vector<std::uint32_t> pixels;
};

// Fills out from either kind of bitmap, DIB section or cairo surface, in the one layout
// CreateIconIndirect works on. False means no such bitmap, an empty one, or rows that do not
// decode to width × height pixels.
bool read_Bitmap(HBITMAP handle, BitmapPixels& out) {
    using namespace gdi::detail;
    const auto bitmap = find<Bitmap>(handle, OBJ_BITMAP);
    if (!bitmap || bitmap->width < 1 || bitmap->height < 1) return false;
    out.width = bitmap->width;
    out.height = bitmap->height;
    const std::size_t count = static_cast<std::size_t>(out.width) * out.height;
    if (bitmap->dibSection) {
        DibImage image;
        if (!decode_Dib(reinterpret_cast<const BITMAPINFO*>(bitmap->info.data()), bitmap->dib.data(),
                        bitmap->dib.size(), DIB_RGB_COLORS, nullptr, image) ||
            image.pixels.size() != count)
            return false;
        out.hasAlpha = image.hasAlpha;
        out.pixels = std::move(image.pixels);
        if (!out.hasAlpha)
            for (auto& p : out.pixels)
                p &= 0xFFFFFFu;
        return true;
    }
    // The surface memory is read directly, so cairo's pending drawing must land first.
    cairo_surface_flush(bitmap->surface);
    const BYTE* data = cairo_image_surface_get_data(bitmap->surface);
    const int stride = cairo_image_surface_get_stride(bitmap->surface);
    out.pixels.resize(count);
    for (int y = 0; y < out.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < out.width; ++x)
            out.pixels[static_cast<std::size_t>(y) * out.width + x] = row[x] & 0xFFFFFFu;
    }
    return true;
}

// A light mask pixel marks a transparent one (the threshold GetDIBits uses for monochrome rows).
bool is_Transparent(std::uint32_t maskPixel) {
    // Works on the sum of the three channels: grey 128 gives 384 and is transparent, grey 127
    // gives 381 and is not.
    return ((maskPixel & 0xFF) + ((maskPixel >> 8) & 0xFF) + ((maskPixel >> 16) & 0xFF)) >= 384;
}

}  // namespace

HICON LoadIconW(HINSTANCE module, LPCWSTR name) {
    const auto key = std::make_pair(module, resource_Key(name));
    {
        // Held for the lookup only: LoadImageW below takes the same mutex when it registers the
        // new icon.
        std::lock_guard lock(iconMutex);
        auto found = sharedIcons.find(key);
        if (found != sharedIcons.end()) return found->second;
    }
    auto icon = static_cast<HICON>(LoadImageW(module, name, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    // A failure is not remembered, so a later call tries the resource again.
    if (!icon) return nullptr;
    std::lock_guard lock(iconMutex);
    // Another thread may have loaded it meanwhile: keep the first, drop ours.
    auto [entry, added] = sharedIcons.emplace(key, icon);
    if (added)
        sharedHandles.insert(icon);
    else
        icons.erase(icon);
    // The entry is the winner's whether or not ours was added, so racing callers get the same
    // handle.
    return entry->second;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON handle, int cx, int cy, UINT, HBRUSH, UINT flags) {
    if (!(flags & DI_NORMAL)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    CGdiObject<HBITMAP> bitmap;
    int width = 0, height = 0;
    {
        // The pixels are converted into a private bitmap under the lock; the blending after it
        // needs neither the lock nor the icon.
        std::lock_guard lock(iconMutex);
        auto found = icons.find(handle);
        if (found == icons.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        width = found->second->width;
        height = found->second->height;
        bitmap.reset(make_IconBitmap(*found->second, flags));
    }
    if (!bitmap) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    CMemoryDC memory(CreateCompatibleDC(dc));
    if (!memory) return FALSE;
    HGDIOBJ old = SelectObject(memory.get(), bitmap.get());
    // Constant alpha 255 leaves the per-pixel alpha alone in charge, and AC_SRC_ALPHA expects the
    // premultiplied colours make_IconBitmap produces.
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    const BOOL done =
        AlphaBlend(dc, x, y, cx ? cx : width, cy ? cy : height, memory.get(), 0, 0, width, height, blend);
    // The old bitmap goes back in before the wrappers of the DC and of our bitmap go out of scope.
    SelectObject(memory.get(), old);
    return done;
}

namespace gdi {

BOOL draw_IconSquare(HDC dc, const RECT& bounds, HICON icon) {
    // In 64 bits: the sums of far-apart coordinates overflow an int; the results lie between them again.
    using Wide = long long;
    const Wide side = std::min(Wide{bounds.right} - bounds.left, Wide{bounds.bottom} - bounds.top);
    // A zero side must not get through, because DrawIconEx would take it as the icon's own size.
    if (side <= 0 || side > std::numeric_limits<int>::max()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Bounds of 10 to 50 across and 0 to 20 down give side 20, x = (10 + 50 - 20) / 2 = 20 and y =
    // 0.
    const auto x = static_cast<int>((Wide{bounds.left} + bounds.right - side) / 2);
    const auto y = static_cast<int>((Wide{bounds.top} + bounds.bottom - side) / 2);
    return DrawIconEx(dc, x, y, icon, static_cast<int>(side), static_cast<int>(side), 0, nullptr, DI_NORMAL);
}

HICON share_Icon(HICON icon) {
    std::lock_guard lock(iconMutex);
    // Only registered icons may enter the set; sharing one twice changes nothing.
    if (!icons.count(icon)) return nullptr;
    sharedHandles.insert(icon);
    return icon;
}

}  // namespace gdi

HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int cx, int cy, UINT flags) {
    if (type != IMAGE_ICON) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    if (cx < 0 || cy < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The defaults go in before the variant is chosen, so the system size decides which one is
    // decoded.
    if (flags & LR_DEFAULTSIZE) {
        if (!cx) cx = GetSystemMetrics(SM_CXICON);
        if (!cy) cy = GetSystemMetrics(SM_CYICON);
    }
    // Only the width selects the variant; the height matters for scaling alone.
    const auto* entry = choose_Variant(res::find_Variants(module, name, RT_ICON), cx);
    if (!entry) return nullptr;
    Surface image = decode_Png(std::span<const BYTE>(entry->begin, entry->end));
    if (!image) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // Each missing side is filled on its own: 64 × 0 without LR_DEFAULTSIZE turns a 48 × 48 image
    // into a 64 × 48 icon.
    if (!cx) cx = cairo_image_surface_get_width(image.get());
    if (!cy) cy = cairo_image_surface_get_height(image.get());
    auto icon = to_Icon(image.get(), cx, cy);
    if (!icon) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return add_Icon(std::move(icon));
}

BOOL DestroyIcon(HICON icon) {
    std::lock_guard lock(iconMutex);
    // Comes before the erase, which would otherwise free a shared icon, since those are in the
    // table as well. The caller is told it succeeded.
    if (sharedHandles.count(icon)) return TRUE;
    if (icons.erase(icon)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL GetIconInfo(HICON handle, ICONINFO* info) {
    if (!info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Held to the end, because icon below refers into the table.
    std::lock_guard lock(iconMutex);
    auto found = icons.find(handle);
    if (found == icons.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const Icon& icon = *found->second;
    void* bits = nullptr;
    HBITMAP color = new_IconDib(icon, &bits);
    if (!color) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    // One copy is enough: both sides are top-down 32-bit rows without padding.
    std::memcpy(bits, icon.pixels.data(), icon.pixels.size() * sizeof(std::uint32_t));
    // Monochrome rows are word-aligned; a set bit is a transparent pixel.
    const int stride = ((icon.width + 15) / 16) * 2;
    // A width of 17 takes (17 + 15) / 16 * 2 = 4 bytes a row, a width of 16 takes 2. All bits
    // start as opaque.
    std::vector<BYTE> mask(static_cast<std::size_t>(stride) * icon.height, 0);
    // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1 of its row.
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x)
            if ((icon.pixels[static_cast<std::size_t>(y) * icon.width + x] >> 24) == 0)
                mask[static_cast<std::size_t>(y) * stride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
    HBITMAP monochrome = CreateBitmap(icon.width, icon.height, 1, 1, mask.data());
    // The caller's info is still untouched here, so the colour bitmap has no other owner and is
    // deleted.
    if (!monochrome) {
        DeleteObject(color);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    *info = icon.cursor ? ICONINFO{FALSE, icon.xHotspot, icon.yHotspot, monochrome, color}
                        : ICONINFO{TRUE, static_cast<DWORD>(icon.width / 2),
                                   static_cast<DWORD>(icon.height / 2), monochrome, color};
    return TRUE;
}

HICON CreateIconIndirect(const ICONINFO* info) {
    if (!info || !info->hbmMask || !info->hbmColor) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    BitmapPixels color, mask;
    if (!read_Bitmap(info->hbmColor, color) || !read_Bitmap(info->hbmMask, mask)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A larger mask is fine: only its top-left part is read, with its own width as the row step.
    if (mask.width < color.width || mask.height < color.height) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto icon = std::make_unique<Icon>();
    icon->width = color.width;
    icon->height = color.height;
    icon->cursor = !info->fIcon;
    icon->xHotspot = info->xHotspot;
    icon->yHotspot = info->yHotspot;
    icon->pixels = std::move(color.pixels);
    // A colour bitmap with alpha keeps its own transparency, and the mask then has no say beyond
    // the checks above.
    if (!color.hasAlpha)
        for (int y = 0; y < icon->height; ++y)
            for (int x = 0; x < icon->width; ++x) {
                const bool clear = is_Transparent(mask.pixels[static_cast<std::size_t>(y) * mask.width + x]);
                auto& p = icon->pixels[static_cast<std::size_t>(y) * icon->width + x];
                // Clear pixels lose their colour too, so a later DI_IMAGE drawing shows them
                // black.
                p = clear ? 0 : (p | 0xFF000000u);
            }
    return add_Icon(std::move(icon));
}

namespace {

// The largest area of a width × height picture's aspect inside the icon, centred.
RECT fit_Picture(int width, int height, int iconWidth, int iconHeight) {
    int w = iconWidth, h = iconHeight;
    // Compares the aspects by cross-multiplying in 64 bits. A 200 × 100 picture in a 32 × 32 icon
    // fills the width, gets h = (100 * 32 + 100) / 200 = 16 and sits at top 8. The minimum of 1
    // keeps a very thin picture from vanishing.
    if (std::int64_t(width) * iconHeight >= std::int64_t(height) * iconWidth)
        h = std::max(1, int((std::int64_t(height) * iconWidth + width / 2) / width));
    else
        w = std::max(1, int((std::int64_t(width) * iconHeight + height / 2) / height));
    const int left = (iconWidth - w) / 2, top = (iconHeight - h) / 2;
    return RECT{left, top, left + w, top + h};
}

}  // namespace

namespace gdi {

// Draws the picture into a DIB of the icon's size, then sets the alpha by position rather than by
// what was drawn, and lets CreateIconIndirect copy the result.
HICON icon_OfPicture(IDisplayImage* picture) {
    int width = 0, height = 0;
    if (!picture || FAILED(picture->get_Size(&width, &height)) || width < 1 || height < 1) return nullptr;
    const int iconWidth = GetSystemMetrics(SM_CXICON), iconHeight = GetSystemMetrics(SM_CYICON);
    CGdiObject<HBITMAP> colour(gdi::CreateImageBitmap(iconWidth, iconHeight));
    BITMAP layout{};
    if (!colour || GetObjectW(colour.get(), sizeof layout, &layout) != int(sizeof layout)) return nullptr;
    void* bits = layout.bmBits;  // top-down 32-bit rows
    CMemoryDC dc(CreateCompatibleDC(nullptr));
    if (!bits || !dc) return nullptr;
    const RECT area = fit_Picture(width, height, iconWidth, iconHeight);
    HGDIOBJ old = SelectObject(dc.get(), colour.get());
    const bool drawn = SUCCEEDED(picture->draw(dc.get(), &area));
    // Deselected on success and failure alike, before the pixels are edited or the wrappers clean
    // up.
    SelectObject(dc.get(), old);
    if (!drawn) return nullptr;
    // Opaque over the picture, clear around it; the mask (word-aligned rows, set bits clear) says the same.
    auto* pixels = static_cast<std::uint32_t*>(bits);
    const int maskStride = ((iconWidth + 15) / 16) * 2;
    std::vector<BYTE> mask(std::size_t(maskStride) * iconHeight, 0);
    for (int y = 0; y < iconHeight; ++y)
        for (int x = 0; x < iconWidth; ++x) {
            std::uint32_t& pixel = pixels[std::size_t(y) * iconWidth + x];
            if (x >= area.left && x < area.right && y >= area.top && y < area.bottom) {
                // Replaces whatever alpha the drawing left, so see-through parts of the picture
                // itself become opaque.
                pixel |= 0xFF000000u;
            } else {
                // Also wipes anything drawn outside the fitted area.
                pixel = 0;
                mask[std::size_t(y) * maskStride + x / 8] |= BYTE(0x80 >> (x % 8));
            }
        }
    CGdiObject<HBITMAP> clear(CreateBitmap(iconWidth, iconHeight, 1, 1, mask.data()));
    if (!clear) return nullptr;
    // The hot spot of 0, 0 has no effect: with fIcon TRUE, GetIconInfo reports the centre.
    ICONINFO parts{TRUE, 0, 0, clear.get(), colour.get()};
    // The new icon holds its own pixels, so both bitmaps can go with their wrappers on return.
    return CreateIconIndirect(&parts);
}

}  // namespace gdi
