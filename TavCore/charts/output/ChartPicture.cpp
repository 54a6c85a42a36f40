/*
 * Measures, scales and draws one chart through GDI, giving a picture, a thumbnail bitmap, a
 * clipboard copy or a metafile. The chart is shared and keeps its own zoom, so drawing to a device
 * context or to the clipboard changes its scale only for the length of the call. The picture and
 * the thumbnail take their proportions from the same screen-high size. A thumbnail takes two
 * calls: the first renders the chart and keeps the image, the second paints that image into a
 * bitmap.
 */
#include "TavCore/charts/output/ChartPicture.h"

#include <algorithm>
#include <cstdint>

#include "TavCommon/connections/CProgress.h"
#include "TavCommon/pictures/PictureFactories.h"
#include "TavCore/analysis/checks/InformationBox.h"
#include "TavCore/canvas/CDCCanvas.h"
#include "TavCore/canvas/CMetaCanvas.h"
#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/charts/output/ChartBitmap.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "model/IFileLink.h"
#include "platform/com/bstr.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/syscolor.h"

namespace TavGraph {

namespace {

constexpr UINT kTextChart = 4096;
constexpr UINT kTextCaption = 4396;
constexpr UINT kTextCopied = 4480;

// The chart's scale, set back on every path.
class KeepScale {
public:
    // Must be constructed before set_Scale is called, because the scale read here is the one put
    // back.
    explicit KeepScale(CGraphTree& chart) : chart_(chart) { chart.get_Scale(&numerator_, &denominator_); }
    ~KeepScale() { chart_.set_Scale(numerator_, denominator_); }

private:
    CGraphTree& chart_;
    int numerator_ = 1, denominator_ = 1;
};

// Gives 0 when there is no screen device context; size_For then yields an empty size.
int screen_Height() {
    HDC screen = GetDC(nullptr);
    const int height = screen ? GetDeviceCaps(screen, VERTRES) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return height;
}

// Draws the chart at its present scale into a metafile surface of its drawn size.
template <class Surface, class... Args>
bool draw_IntoMetafile(CGraphTree& chart, Args... args) {
    // The extent follows the scale in force, so the caller sets the scale first. A side that
    // rounds down to 0 is raised to 1, and the surface ends when this function returns.
    SIZE drawn{};
    if (FAILED(chart.get_ScaledSize(&drawn))) return false;
    const CanvasRect extent{0, 0, std::max<LONG>(1, drawn.cx), std::max<LONG>(1, drawn.cy)};
    Surface surface(extent, args...);
    return chart.draw(&surface, extent);
}

}  // namespace

// The chart is held by reference only: without an owner that keeps it alive, the caller must make
// it outlive this object.
CChartPicture::CChartPicture(CGraphTree& chart, IUnknown* owner) : chart_(chart), owner_(owner) {}

HRESULT CChartPicture::is_Empty() {
    return chart_.is_LaidOut() ? S_OK : E_FAIL;
}

HRESULT CChartPicture::get_Path(BSTR* path) {
    if (!path) return E_POINTER;
    *path = const_cast<BSTR>(core::load_String(kTextChart));
    return S_OK;
}

HRESULT CChartPicture::get_FileName(BSTR* name) {
    if (!name) return E_POINTER;
    *name = nullptr;
    com::ComPtr<IFileLink> link;
    CGraphConfigEx* config = chart_.config_Object();
    // A configuration without a file link answers E_NOINTERFACE. A link that succeeds with a null
    // path leaves the name null and still reports success.
    if (!config || FAILED(config->QueryInterface(IID_PPV_ARGS(&link)))) return E_NOINTERFACE;
    const char16_t* path = nullptr;
    const HRESULT hr = link->get_Path(&path);
    if (SUCCEEDED(hr) && path) *name = SysAllocString(path);
    return hr;
}

// A 2000 × 1000 chart on a 1080-row screen gives 1080 * 2000 / 1000 = 2160 wide. The product is
// taken in 64 bits, since a large chart could overflow a LONG; a chart without height gets width
// 0.
SIZE CChartPicture::size_For(SIZE chart, int screenHeight) {
    if (chart.cy <= 0) return SIZE{0, screenHeight};
    return SIZE{static_cast<LONG>(std::int64_t{screenHeight} * chart.cx / chart.cy), screenHeight};
}

HRESULT CChartPicture::get_Size(int* width, int* height) {
    if (!width || !height) return E_INVALIDARG;
    SIZE chart{};
    if (FAILED(chart_.get_Size(&chart))) return E_FAIL;
    const SIZE size = size_For(chart, screen_Height());
    *width = size.cx, *height = size.cy;
    return S_OK;
}

HRESULT CChartPicture::get_Rows(void** rows) {
    if (!rows) return E_INVALIDARG;
    *rows = nullptr;
    return E_NOTIMPL;
}

// The numerator is also the drawn width. For a 2000 × 1000 chart in a 400 × 100 rectangle, the
// height allows 100 * 2000 / 1000 = 200, less than 400, so the scale is 200/2000 and the chart is
// drawn 200 × 100.
LONG CChartPicture::fit_Numerator(SIZE chart, SIZE rect) {
    if (chart.cy <= 0) return rect.cx;
    return static_cast<LONG>(std::min<std::int64_t>(rect.cx, std::int64_t{rect.cy} * chart.cx / chart.cy));
}

HRESULT CChartPicture::draw(HDC dc, const RECT* bounds) {
    if (!dc || !bounds) return E_INVALIDARG;
    SIZE chart{};
    if (FAILED(chart_.get_Size(&chart))) return E_FAIL;
    const SIZE rect{bounds->right - bounds->left, bounds->bottom - bounds->top};
    KeepScale keep(chart_);
    // Both parts are kept at 1 or more, so an empty rectangle or a chart without width cannot give
    // a zero scale.
    chart_.set_Scale(std::max<LONG>(1, fit_Numerator(chart, rect)), std::max<LONG>(1, chart.cx));
    CDCCanvas canvas(dc, nullptr);
    return chart_.draw(&canvas, CanvasRect{bounds->left, bounds->top, rect.cx, rect.cy}) ? S_OK : E_FAIL;
}

HRESULT CChartPicture::get_Dimensions(int* width, int* height) {
    const HRESULT hr = get_Size(width, height);
    if (SUCCEEDED(hr)) *width >>= 3, *height >>= 3;
    return hr;
}

HRESULT CChartPicture::release_Image() {
    return chart_.relayout() ? S_OK : E_FAIL;
}

CChartThumbnail::CChartThumbnail(CGraphTree& chart, IUnknown* owner, IProgressSrc* progress)
    : chart_(chart), owner_(owner), progress_(progress) {}

// Tries the full box width first, then the full height. In a 256 × 256 box, 2160 × 1080 gives 256
// × 128; 1080 × 2160 would need 512 rows, so it becomes 128 × 256. A picture with an empty side
// takes the whole box.
SIZE CChartThumbnail::fit(SIZE picture, SIZE box) {
    if (picture.cx <= 0 || picture.cy <= 0) return box;
    const LONG height = static_cast<LONG>(std::int64_t{box.cx} * picture.cy / picture.cx);
    if (height < box.cy) return SIZE{box.cx, height};
    return SIZE{static_cast<LONG>(std::int64_t{box.cy} * picture.cx / picture.cy), box.cy};
}

// Does the rendering, so it must succeed before Extract. The image and size are replaced only at
// the end, and a failed call leaves the earlier pair usable.
HRESULT CChartThumbnail::GetLocation(LPWSTR, DWORD, DWORD*, const SIZE* size, DWORD, DWORD*) {
    if (!size) return E_POINTER;
    SIZE chart{};
    if (FAILED(chart_.get_Size(&chart))) return E_FAIL;
    const SIZE fitted = fit(CChartPicture::size_For(chart, screen_Height()), *size);
    const CProgress progress(progress_.Get());
    com::ComPtr<IDisplayImage> image;
    if (FAILED(create_Image(chart_, fitted.cx, fitted.cy, &image))) return E_FAIL;
    image_ = image;
    size_ = *size;
    return S_OK;
}

HRESULT CChartThumbnail::Extract(HBITMAP* out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!image_) return E_FAIL;
    core::CCoreModule::get().Lock();
    int width = 0, height = 0;
    image_->get_Size(&width, &height);
    // Fitted again from the image's real size. A 256 × 128 image in a 256 × 256 request starts at
    // row (256 - 128) / 2 = 64, leaving equal bands above and below.
    const SIZE fitted = fit(SIZE{width, height}, size_);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size_.cx, size_.cy);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RECT all{0, 0, size_.cx, size_.cy};
    FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    const LONG left = (size_.cx - fitted.cx) / 2, top = (size_.cy - fitted.cy) / 2;
    const RECT centre{left, top, left + fitted.cx, top + fitted.cy};
    FillRect(dc, &centre, GetSysColorBrush(COLOR_WINDOW));
    const HRESULT hr = image_->draw(dc, &centre);
    // The bitmap has to leave the device context before that is deleted and before the caller, who
    // then owns it, can select it elsewhere.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    core::CCoreModule::get().Unlock();
    *out = bitmap;
    return hr;
}

HRESULT copy_Picture(CGraphTree& chart, IProgressSrc*) {
    if (!chart.is_LaidOut()) return E_FAIL;
    {
        // The inner block restores the scale before the message appears. Measuring at 1:1 makes
        // the copy independent of the present zoom, and only a chart too large on either side is
        // shrunk.
        KeepScale keep(chart);
        chart.set_Scale(1, 1);
        SIZE drawn{};
        chart.get_ScaledSize(&drawn);
        const SIZE largest = CMetaCanvas::MaximumExtent(kEnhancedMetafile);
        if (drawn.cx > largest.cx || drawn.cy > largest.cy) chart.fit_Into(largest.cx, largest.cy);
        // The surface puts the metafile on the clipboard when it goes.
        if (!draw_IntoMetafile<CClipCanvas>(chart, kEnhancedMetafile)) return E_FAIL;
    }
    const std::u16string caption = core::format_String(kTextCaption, core::load_String(kTextChart));
    core::show_Information(nullptr, core::load_String(kTextCopied), caption);
    return S_OK;
}

HRESULT get_Metafile(CGraphTree& chart, void** handle, int format, IProgressSrc* progress) {
    if (!handle) return E_POINTER;
    *handle = nullptr;
    // Other formats are refused before the progress section starts.
    if (format != 3 && format != 14) return E_FAIL;
    const CProgress section(progress);
    // The chart records itself: at 1:1, shrunk to the metafile's limit, its scale set back afterwards.
    return chart.export_MetafileHandle(handle, format == 14) && *handle ? S_OK : E_FAIL;
}

HRESULT create_EmfPicture(CGraphTree& chart, IPicture** out, IProgressSrc* progress) {
    if (!out) return E_POINTER;
    *out = nullptr;
    void* handle = nullptr;
    // Format 14 is required here, as the handle is cast to an enhanced metafile below.
    const HRESULT hr = get_Metafile(chart, &handle, 14, progress);
    if (FAILED(hr)) return hr;
    return CreateEmfPicture(out, static_cast<HENHMETAFILE>(handle), TRUE);
}

}  // namespace TavGraph
