#include "TavCore/charts/output/ChartBitmap.h"

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Pixelon/base/PixelCeiling.h"
#include "Pixelon/codecs/FromFilename.h"
#include "TavCommon/connections/CProgress.h"
#include "TavCore/canvas/CDCCanvas.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/ghostscript/GsPrograms.h"
#include "TavCore/postscript/DrawingOutput.h"
#include "general/IGeneral.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"
#include "platform/win/file.h"

namespace TavGraph {

namespace {

constexpr UINT kTextRendered = 4357;
constexpr UINT kTextExporting = 4656;
constexpr UINT kTextTitle = 4660;
constexpr UINT kTextRendering = 4661;

constexpr std::size_t kGranularity = 65536;

// One eighth of the physical memory, but 12 MB on every machine of 96 MB or more.
std::uint64_t memory_Budget() {
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    const std::uint64_t physical =
        pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize)
                                  : 0;
    return physical >= 0x6000008 || physical == 0 ? 0xC00000 : physical / 8;
}

// The screen's bits per pixel; 0 without a screen context.
int screen_Bits() {
    HDC screen = GetDC(nullptr);
    const int bits = screen ? GetDeviceCaps(screen, BITSPIXEL) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return bits;
}

struct ScreenDC {
    HDC dc = GetDC(nullptr);
    ~ScreenDC() {
        if (dc) ReleaseDC(nullptr, dc);
    }
};

// The band's memory context and bitmap, deleted on every path.
struct BandBitmap {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    BandBitmap(HDC screen, int width, int height)
        : dc(CreateCompatibleDC(screen)), bitmap(CreateCompatibleBitmap(screen, width, height)) {
        if (dc && bitmap) old = SelectObject(dc, bitmap);
    }
    ~BandBitmap() {
        if (old) SelectObject(dc, old);
        if (bitmap) DeleteObject(bitmap);
        if (dc) DeleteDC(dc);
    }
    bool ok() const { return dc && bitmap && old; }
};

// The chart's scale and the shift of a band, set back on every path.
class BandScale {
public:
    BandScale(CGraphTree& chart, int height, SIZE extent, POINT shift) : chart_(chart), shift_(shift) {
        chart.get_Scale(&numerator_, &denominator_);
        chart.set_Scale(height, std::max<LONG>(1, extent.cy));
        chart.shift(shift.x, shift.y);
    }
    ~BandScale() {
        chart_.shift(-shift_.x, -shift_.y);
        chart_.set_Scale(numerator_, denominator_);
    }

private:
    CGraphTree& chart_;
    POINT shift_;
    int numerator_ = 1, denominator_ = 1;
};

// The chart's shift for the band whose first output row is first. Output pixel i is filtered from
// oversampled pixels 2i..2i+4 around 2i+2; with the chart one oversampled pixel right and down that centre
// falls on the pixels 2i and 2i+1 that output pixel i stands for, as near as whole pixels allow. Shifting by
// the oversampled band start (2 first + 3) instead drew the whole picture two pixels too high, cutting its
// top rows, and half a pixel too far left of the chart's PDF.
POINT band_Shift(int first, bool antiAlias) {
    return antiAlias ? POINT{1, 1 - 2 * first} : POINT{0, -first};
}

// Output row r of a band from its oversampled rows (top row first, blue, green, red, a fourth byte): as it
// is, or the 5 × 5 binomial filter over columns 2i..2i+4 and rows 2r..2r+4.
void reduce_Row(const BYTE* band, std::size_t bandStride, int r, int width, bool antiAlias, BYTE* out) {
    if (!antiAlias) {
        std::copy_n(band + static_cast<std::size_t>(r) * bandStride, static_cast<std::size_t>(width) * 4,
                    out);
        return;
    }
    static constexpr int kWeights[5] = {1, 4, 6, 4, 1};
    for (int i = 0; i < width; ++i) {
        unsigned sum[3] = {0, 0, 0};
        for (int dy = 0; dy < 5; ++dy) {
            const BYTE* row = band + static_cast<std::size_t>(2 * r + dy) * bandStride;
            for (int dx = 0; dx < 5; ++dx) {
                const BYTE* p = row + static_cast<std::size_t>(2 * i + dx) * 4;
                const unsigned w = static_cast<unsigned>(kWeights[dy] * kWeights[dx]);
                sum[0] += w * p[0], sum[1] += w * p[1], sum[2] += w * p[2];
            }
        }
        BYTE* q = out + static_cast<std::size_t>(i) * 4;
        q[0] = static_cast<BYTE>(sum[0] >> 8), q[1] = static_cast<BYTE>(sum[1] >> 8);
        q[2] = static_cast<BYTE>(sum[2] >> 8), q[3] = 0;
    }
}

// The rows of the whole buffer as row pointers of a mapped view.
std::vector<BYTE*> row_Pointers(CBandPixels& pixels) {
    std::vector<BYTE*> rows;
    BYTE* base = pixels.map_Rows(0, pixels.height());
    if (!base) return rows;
    rows.reserve(static_cast<std::size_t>(pixels.height()));
    for (int y = 0; y < pixels.height(); ++y)
        rows.push_back(base + static_cast<std::size_t>(y) * pixels.stride());
    return rows;
}

}  // namespace

CBandPixels::~CBandPixels() {
    unmap();
}

bool CBandPixels::allocate(int width, int height) {
    if (width < 1 || height < 1) return false;
    const std::uint64_t bytes = static_cast<std::uint64_t>(width) * 4 * static_cast<std::uint64_t>(height);
    // The image library's ceiling on pixel memory, met before anything is mapped.
    if (bytes / 4 / static_cast<std::uint64_t>(height) != static_cast<std::uint64_t>(width) ||
        bytes > pixelon::DEFAULT_PIXEL_CEILING)
        return false;
    mapping_.reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                      static_cast<DWORD>(bytes >> 32), static_cast<DWORD>(bytes), nullptr));
    if (!mapping_) return false;
    width_ = width, height_ = height;
    return true;
}

BYTE* CBandPixels::map_Rows(int first, int count) {
    unmap();
    if (!mapping_ || first < 0 || count < 1 || first + count > height_) return nullptr;
    const std::size_t from = static_cast<std::size_t>(first) * stride();
    viewStart_ = from / kGranularity * kGranularity;
    const std::size_t to = static_cast<std::size_t>(first + count) * stride();
    view_ = MapViewOfFile(mapping_.get(), FILE_MAP_WRITE, static_cast<DWORD>(std::uint64_t{viewStart_} >> 32),
                          static_cast<DWORD>(viewStart_), to - viewStart_);
    return view_ ? static_cast<BYTE*>(view_) + (from - viewStart_) : nullptr;
}

void CBandPixels::unmap() {
    if (view_) UnmapViewOfFile(view_);
    view_ = nullptr;
}

LONG export_Margin(CGraphTree& chart) {
    // Two text heights: a shadow takes half of one, and at small sizes a box's text runs a little wider.
    return std::max(1, 2 * chart.config().fontSize);
}

LONG scaled_ExportMargin(CGraphTree& chart) {
    int numerator = 1, denominator = 1;
    chart.get_Scale(&numerator, &denominator);
    return std::max<LONG>(
        1, static_cast<LONG>(std::int64_t{export_Margin(chart)} * numerator / std::max(1, denominator)));
}

CMarginShift::CMarginShift(CGraphTree& chart, LONG margin) : chart_(chart), margin_(margin) {
    chart_.shift(margin_, margin_);
}

CMarginShift::~CMarginShift() {
    chart_.shift(-margin_, -margin_);
}

bool complete_Size(CGraphTree& chart, int& width, int& height, bool margin) {
    SIZE extent{};
    if (FAILED(chart.get_Size(&extent)) || extent.cx < 1 || extent.cy < 1) return false;
    if (margin) extent = SIZE{extent.cx + 2 * export_Margin(chart), extent.cy + 2 * export_Margin(chart)};
    if (width <= 0 && height <= 0) return false;
    if (width <= 0) width = static_cast<int>(std::int64_t{extent.cx} * height / extent.cy);
    if (height <= 0) height = static_cast<int>(std::int64_t{extent.cy} * width / extent.cx);
    return width > 0 && height > 0;
}

int band_Rows(std::uint64_t budget, std::uint64_t rowBytes, bool antiAlias) {
    const std::uint64_t rows = rowBytes ? budget / rowBytes : 1;
    const std::uint64_t out = antiAlias ? (rows > 3 ? (rows - 3) / 2 : 0) : rows;
    return static_cast<int>(std::clamp<std::uint64_t>(out, 1, 0x7FFFFFFF));
}

bool render_Bands(CGraphTree& chart, int width, int height, const BandOptions& options, IProgressSrc* source,
                  CBandPixels& pixels) {
    const CProgress progress(source);
    ScreenDC screen;
    const int bits = screen.dc ? GetDeviceCaps(screen.dc, BITSPIXEL) : 0;
    if (bits < 8) return false;
    if (!complete_Size(chart, width, height, options.margin)) return false;
    SIZE extent{};
    chart.get_Size(&extent);
    const LONG margin = options.margin ? export_Margin(chart) : 0;
    extent = SIZE{extent.cx + 2 * margin, extent.cy + 2 * margin};
    const bool aa = options.antiAlias;
    const int ow = oversampled(width, aa), oh = oversampled(height, aa);
    const std::uint64_t rowBytes =
        (static_cast<std::uint64_t>(ow) * static_cast<std::uint64_t>(bits) + 31) / 32 * 4;
    const int perBand = band_Rows(memory_Budget(), rowBytes, aa);
    progress.Format(kTextRendering, ow, oh);
    // The margin in oversampled pixels: the chart starts that far right and down.
    const LONG border = static_cast<LONG>(std::int64_t{margin} * oh / std::max<LONG>(1, extent.cy));
    if (!pixels.allocate(width, height)) return false;

    for (int first = 0; first < height; first += perBand) {
        if (progress.IsCanceled()) return false;
        const int n = std::min(perBand, height - first);
        const int bandHeight = oversampled(n, aa);
        BandBitmap band(screen.dc, ow, bandHeight);
        if (!band.ok()) return false;
        SelectObject(band.dc, GetStockObject(WHITE_BRUSH));
        SelectObject(band.dc, GetStockObject(WHITE_PEN));
        Rectangle(band.dc, 0, 0, ow, bandHeight);
        {
            CDCCanvas canvas(band.dc, nullptr);
            if (options.printer) canvas.SetDraft(false);
            canvas.set_PrinterFlag(options.printer ? 1 : 0);
            const LONG shift = oversampled(first, aa);
            const POINT bandShift = band_Shift(first, aa);
            BandScale scale(chart, oh, extent, POINT{bandShift.x + border, bandShift.y + border});
            const CanvasRect clip{0, 0, ow, oversampled(first + n, aa) - shift + bandHeight / 5};
            if (!chart.draw(&canvas, clip)) return false;
        }
        // The band top row first, as 32-bit pixels.
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), ow, -bandHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        std::vector<BYTE> bandBits(static_cast<std::size_t>(ow) * 4 * static_cast<std::size_t>(bandHeight));
        if (GetDIBits(band.dc, band.bitmap, 0, static_cast<UINT>(bandHeight), bandBits.data(), &info,
                      DIB_RGB_COLORS) != bandHeight)
            return false;
        // Bottom row first stores the band's rows from the end of the buffer.
        const int low = options.topDown ? first : height - first - n;
        BYTE* rows = pixels.map_Rows(low, n);
        if (!rows) return false;
        for (int r = 0; r < n; ++r) {
            const int at = options.topDown ? r : n - 1 - r;
            reduce_Row(bandBits.data(), static_cast<std::size_t>(ow) * 4, r, width, aa,
                       rows + static_cast<std::size_t>(at) * pixels.stride());
        }
        pixels.unmap();
    }
    return !progress.IsCanceled();
}

bool export_Bitmap(CGraphTree& chart, const char16_t* path, int width, int height, bool antiAlias,
                   bool palette, IProgressSrc* source) {
    if (!path || !*path) return false;
    if (graphics_Logger()->isInfoEnabled())
        TAV_LOG_INFO(graphics_Logger(), "Exporting a bitmap to \"" + text::to_Utf8(path) + "\", width = " +
                                            std::to_string(width) + ", height = " + std::to_string(height) +
                                            ", anti-aliasing = " + std::to_string(antiAlias ? 1 : 0));
    const CProgress progress(source);
    auto announce = [&] {
        progress.SetAction(kTextTitle);
        progress.Format(kTextExporting, path);
    };
    announce();
    if (!complete_Size(chart, width, height, true)) return false;
    CBandPixels pixels;
    const BandOptions options{true, true, antiAlias, true};
    if (render_Bands(chart, width, height, options, source, pixels)) {
        progress.SetMessage(kTextRendered);
        std::unique_ptr<pixelon::CCodec, void (*)(pixelon::CCodec*)> writer(FromFilename(path, false),
                                                                            [](pixelon::CCodec* c) {
                                                                                if (c) c->release();
                                                                            });
        if (!writer) return false;
        std::vector<BYTE*> rows = row_Pointers(pixels);
        if (rows.empty()) return false;
        // The image library's rows hold red, green, blue and an empty fourth byte.
        for (BYTE* row : rows)
            for (int x = 0; x < width; ++x) {
                BYTE* p = row + static_cast<std::size_t>(x) * 4;
                std::swap(p[0], p[2]);
                p[3] = 0;
            }
        const bool written = palette ? writer->write_RgbaQuantized(width, height, rows.data())
                                     : writer->write_Rgba(width, height, rows.data());
        writer.reset();
        pixels.unmap();
        return written && !progress.IsCanceled();
    }
    // Only a screen that cannot render goes through Ghostscript; any other failure fails the export.
    if (progress.IsCanceled() || screen_Bits() >= 8 || ghostscript_Version().empty()) return false;
    // The screen cannot render it: through a temporary EPS rendered by Ghostscript.
    const char16_t* temp = core::general().create_TempFile(u".eps");
    if (!temp || !*temp) return false;
    const std::u16string eps = temp;
    SIZE extent{};
    chart.get_ScaledSize(&extent);
    const LONG margin = scaled_ExportMargin(chart);
    const CanvasRect bounds{0, 0, extent.cx + 2 * margin, extent.cy + 2 * margin};
    const bool drawn = write_DrawingEps(eps.c_str(), bounds, 0, source, [&](ICanvas& canvas) {
        const CMarginShift shifted(chart, margin);
        return chart.draw(&canvas, bounds);
    });
    announce();
    const bool converted = drawn && render_EpsToFile(path, eps, width, height, source);
    core::general().delete_File(eps.c_str());
    return converted && !progress.IsCanceled();
}

}  // namespace TavGraph
