/*
 * Turns a bitmap into a GDI region that leaves out the pixels of a transparent colour range. The
 * bitmap is copied into plain top-down pixels, each row is cut into runs of opaque pixels, and the
 * runs are joined into one region; make_BitmapRegion chains these steps. An unreadable bitmap
 * passes through as an empty picture, then an empty list, then a null region. region_Rects goes
 * the other way, from a region to its rectangles.
 */
#include "Pixelon/services/splash/BitmapRegion.h"

#include <algorithm>
#include <cstring>

namespace pixelon {

namespace {

// A COLORREF keeps red in its lowest byte: shift 0 gives red, 8 green and 16 blue.
BYTE channel(COLORREF c, int shift) {
    return static_cast<BYTE>((c >> shift) & 0xFF);
}

// Memory DC with a bitmap selected for its life.
class SelectedDc {
public:
    explicit SelectedDc(HBITMAP bitmap) : dc_(CreateCompatibleDC(nullptr)) {
        if (dc_) old_ = SelectObject(dc_, bitmap);
    }
    // The former bitmap is selected back first: GDI does not delete a bitmap that is still
    // selected into a device context, and the owner may want to delete it right after.
    ~SelectedDc() {
        if (!dc_) return;
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    // A copy would delete the same device context a second time.
    SelectedDc(const SelectedDc&) = delete;
    SelectedDc& operator=(const SelectedDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ old_ = nullptr;
};

}  // namespace

TransparentRange::TransparentRange(COLORREF colour, COLORREF tolerance) {
    for (int i = 0; i < 3; ++i) {
        low[i] = channel(colour, 8 * i);
        // The sum is formed as an int and capped before it is narrowed: 250 with a tolerance of 10
        // gives 255, where a plain byte would wrap to 4.
        high[i] = static_cast<BYTE>(std::min(255, low[i] + channel(tolerance, 8 * i)));
    }
}

bool TransparentRange::contains(BYTE red, BYTE green, BYTE blue) const {
    return red >= low[0] && red <= high[0] && green >= low[1] && green <= high[1] && blue >= low[2] &&
           blue <= high[2];
}

// Each failure returns the picture with width 0 and no pixels, which callers can test by its
// width.
PicturePixels read_BitmapPixels(HBITMAP bitmap) {
    PicturePixels picture;
    BITMAP info{};
    if (!bitmap || GetObjectW(bitmap, sizeof info, &info) != int(sizeof info) || info.bmWidth < 1 ||
        info.bmHeight < 1)
        return picture;
    const int width = info.bmWidth;
    const int height = std::abs(info.bmHeight);
    // A bottom-up 32-bit copy, as the shape is read from.
    BITMAPINFO dib{};
    dib.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    dib.bmiHeader.biWidth = width;
    dib.bmiHeader.biHeight = height;
    dib.bmiHeader.biPlanes = 1;
    dib.bmiHeader.biBitCount = 32;
    dib.bmiHeader.biCompression = BI_RGB;
    // Points into the section's own memory, so it is valid only until the copy is deleted.
    void* bits = nullptr;
    HBITMAP copy = CreateDIBSection(nullptr, &dib, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!copy || !bits) {
        if (copy) DeleteObject(copy);
        return picture;
    }
    bool copied = false;
    {
        // Both device contexts end with this block, so the copy is no longer selected when it is
        // deleted below.
        SelectedDc source(bitmap);
        SelectedDc target(copy);
        copied = source.get() && target.get() &&
                 BitBlt(target.get(), 0, 0, width, height, source.get(), 0, 0, SRCCOPY);
    }
    // GDI may batch its drawing; the blit has to be finished before the section's memory is read
    // directly.
    GdiFlush();
    if (copied) {
        picture.width = width;
        picture.height = height;
        picture.pixels.resize(std::size_t(width) * height);
        // Rows of 32-bit pixels need no padding, so row n of the section starts at n * width * 4.
        const auto* stored = static_cast<const BYTE*>(bits);
        for (int y = 0; y < height; ++y) {
            // The DIB keeps the bottom row first.
            const BYTE* row = stored + std::size_t(height - 1 - y) * width * 4;
            std::uint32_t* out = picture.pixels.data() + std::size_t(y) * width;
            // The section stores blue, green, red and an unused byte; the unused one is dropped so
            // that the top byte is zero.
            for (int x = 0; x < width; ++x)
                out[x] =
                    (std::uint32_t(row[4 * x + 2]) << 16) | (std::uint32_t(row[4 * x + 1]) << 8) | row[4 * x];
        }
    }
    DeleteObject(copy);
    return picture;
}

std::vector<RECT> opaque_Runs(const PicturePixels& picture, const TransparentRange& range) {
    std::vector<RECT> runs;
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* row = picture.pixels.data() + std::size_t(y) * picture.width;
        int x = 0;
        while (x < picture.width) {
            // These pixels hold red in the high byte, the reverse of a COLORREF, hence the shifts
            // from 16 down to 0.
            auto clear = [&](int at) {
                const std::uint32_t p = row[at];
                return range.contains(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
            };
            while (x < picture.width && clear(x))
                ++x;
            // The rest of the row was transparent: no run starts here.
            if (x == picture.width) break;
            const int start = x;
            while (x < picture.width && !clear(x))
                ++x;
            // Right and bottom are exclusive, as in GDI: opaque pixels 3 to 5 of row 2 give {3, 2,
            // 6, 3}.
            runs.push_back({start, y, x, y + 1});
        }
    }
    return runs;
}

HRGN region_FromRects(const std::vector<RECT>& rects, std::size_t batch) {
    // A batch of 0 would keep the loop from advancing.
    batch = std::max<std::size_t>(batch, 1);
    HRGN result = nullptr;
    // With 4500 rectangles and a batch of 2000 the passes take 2000, 2000 and 500.
    for (std::size_t first = 0; first < rects.size(); first += batch) {
        const std::size_t count = std::min(batch, rects.size() - first);
        RECT bound = rects[first];
        for (std::size_t i = first; i < first + count; ++i) {
            bound.left = std::min(bound.left, rects[i].left);
            bound.top = std::min(bound.top, rects[i].top);
            bound.right = std::max(bound.right, rects[i].right);
            bound.bottom = std::max(bound.bottom, rects[i].bottom);
        }
        // ExtCreateRegion expects one block: the header followed directly by its rectangles.
        const std::size_t size = sizeof(RGNDATAHEADER) + count * sizeof(RECT);
        std::vector<std::byte> block(size);
        RGNDATAHEADER header{};
        header.dwSize = sizeof(RGNDATAHEADER);
        header.iType = RDH_RECTANGLES;
        header.nCount = DWORD(count);
        header.nRgnSize = DWORD(size);
        header.rcBound = bound;
        std::memcpy(block.data(), &header, sizeof header);
        std::memcpy(block.data() + sizeof header, rects.data() + first, count * sizeof(RECT));
        HRGN part = ExtCreateRegion(nullptr, DWORD(size), reinterpret_cast<const RGNDATA*>(block.data()));
        if (!part) continue;
        if (!result) {
            result = part;
        } else {
            // CombineRgn may write into one of its own sources. It copies the part's area, so the
            // part is deleted afterwards, while the first part lives on as the result.
            CombineRgn(result, result, part, RGN_OR);
            DeleteObject(part);
        }
    }
    return result;
}

HRGN make_BitmapRegion(HBITMAP bitmap, COLORREF transparent, COLORREF tolerance) {
    return region_FromRects(opaque_Runs(read_BitmapPixels(bitmap), TransparentRange(transparent, tolerance)));
}

std::vector<RECT> region_Rects(HRGN region) {
    std::vector<RECT> rects;
    if (!region) return rects;
    // Called without a buffer, GetRegionData returns the size it needs; the second call fills the
    // block.
    const DWORD size = GetRegionData(region, 0, nullptr);
    if (size < sizeof(RGNDATAHEADER)) return rects;
    std::vector<std::byte> block(size);
    auto* data = reinterpret_cast<RGNDATA*>(block.data());
    if (!GetRegionData(region, size, data)) return rects;
    RGNDATAHEADER header;
    std::memcpy(&header, block.data(), sizeof header);
    // The count comes from the region, not from what it was built from: GDI may have merged or
    // split the rectangles.
    rects.resize(header.nCount);
    std::memcpy(rects.data(), block.data() + sizeof header, header.nCount * sizeof(RECT));
    return rects;
}

}  // namespace pixelon
