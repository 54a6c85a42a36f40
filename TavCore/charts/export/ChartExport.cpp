#include "TavCore/charts/export/ChartExport.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "TavCommon/connections/CProgress.h"
#include "TavCommon/files/ExportFile.h"
#include "TavCore/canvas/CMetaCanvas.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/canvas/files/CSvgCanvas.h"
#include "TavCore/canvas/files/CVrmlCanvas.h"
#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/charts/chart_texts.h"
#include "TavCore/charts/output/ChartBitmap.h"
#include "TavCore/formats/FilterText.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/postscript/DrawingOutput.h"
#include "general/IGeneral.h"
#include "platform/com/IProgressSrc.h"

namespace TavGraph {

const char16_t kExportExtensions[] =
    u"emf\0eps\0tif\0tiff\0jpg\0jpeg\0gif\0ps\0pcx\0bmp\0wmf\0pdf\0png\0wrl\0svg\0html\0htm\0";

namespace {

constexpr UINT kTextHtml = 4416;
constexpr UINT kTextEmf = 4425;
constexpr UINT kTextWmf = 4426;
// Also the action of every vector export.
constexpr UINT kTextDrawing = 4426;
constexpr UINT kTextEps = 4427;
constexpr UINT kTextPdf = 4435;
constexpr UINT kTextSvg = 4436;
constexpr UINT kTextWriting = 4656;
constexpr UINT kTextBitmap = 4660;

// The indexes of kExportExtensions.
enum ExportType : int {
    kEmf = 0,
    kEps = 1,
    kTif = 2,
    kTiff = 3,
    kJpg = 4,
    kJpeg = 5,
    kGif = 6,
    kPs = 7,
    kPcx = 8,
    kBmp = 9,
    kWmf = 10,
    kPdf = 11,
    kPng = 12,
    kWrl = 13,
    kSvg = 14,
    kHtml = 15,
    kHtm = 16
};

// The save dialog's choices; VRML is reached only by typing its extension.
const CFileFilter* filter_Table() {
    static const GUID emf = com::make_guid("B96B3CAC-0728-11D3-9D7B-0000F81EF32E");
    static const GUID wmf = com::make_guid("B96B3CAD-0728-11D3-9D7B-0000F81EF32E");
    static const GUID eps = com::make_guid("945D39C3-4B58-411E-8A9C-EC6F660E2DAB");
    static const GUID jpg = com::make_guid("B96B3CAE-0728-11D3-9D7B-0000F81EF32E");
    static const GUID png = com::make_guid("B96B3CAF-0728-11D3-9D7B-0000F81EF32E");
    static const GUID tif = com::make_guid("B96B3CB1-0728-11D3-9D7B-0000F81EF32E");
    static const GUID gif = com::make_guid("B96B3CB0-0728-11D3-9D7B-0000F81EF32E");
    static const GUID pcx = com::make_guid("96F446C5-4751-4186-AB30-48EEFBB409CE");
    static const GUID bmp = com::make_guid("B96B3CAB-0728-11D3-9D7B-0000F81EF32E");
    static const GUID ps = com::make_guid("5C472D10-3DBB-46E3-BFDB-DEFC8EC86036");
    static const GUID pdf = com::make_guid("86757E55-A85C-45C4-9AC8-8C6731133400");
    static const GUID html = com::make_guid("F160DA7D-43FC-48B5-AD43-B8DCAE9375B1");
    static const GUID svg = com::make_guid("72FBEFF6-C7D2-4011-9838-075769D8158A");
    static const GUID none{};
    static const CFileFilter table[] = {{kTextEmf, u"*.emf", &emf},
                                        {kTextWmf, u"*.wmf", &wmf},
                                        {kTextEps, u"*.eps", &eps},
                                        {4428, u"*.jpg", &jpg},
                                        {4429, u"*.png", &png},
                                        {4430, u"*.tif;*.tiff", &tif},
                                        {4431, u"*.gif", &gif},
                                        {4432, u"*.pcx", &pcx},
                                        {4433, u"*.bmp", &bmp},
                                        {kTextPostScript, u"*.ps", &ps},
                                        {kTextPdf, u"*.pdf", &pdf},
                                        {kTextSvg, u"*.svg", &svg},
                                        {kTextHtml, u"*.html;*.htm", &html},
                                        {0, nullptr, &none}};
    return table;
}

// A progress section with a translated caption over the progress target, when there is one.
class CProgressSection {
public:
    CProgressSection(IProgressSrc* target, UINT caption) : target_(target) {
        if (target_) target_->begin(core::load_String(caption));
    }
    ~CProgressSection() {
        if (target_) target_->end();
    }
    CProgressSection(const CProgressSection&) = delete;
    CProgressSection& operator=(const CProgressSection&) = delete;

private:
    IProgressSrc* target_;
};

// Sets the chart's zoom back when it goes.
class CZoomKeeper {
public:
    explicit CZoomKeeper(CGraphTree& chart) : chart_(chart) { chart.get_Scale(&numerator_, &denominator_); }
    ~CZoomKeeper() { chart_.set_Scale(numerator_, denominator_); }
    CZoomKeeper(const CZoomKeeper&) = delete;
    CZoomKeeper& operator=(const CZoomKeeper&) = delete;

private:
    CGraphTree& chart_;
    int numerator_ = 1, denominator_ = 1;
};

// A surface that tells whether its file was completed, and one that finishes only when it goes.
template <class Surface>
bool finish(Surface& surface) {
    if constexpr (requires { surface.finish(); })
        return surface.finish();
    else
        return true;
}

// Draws the whole chart at 1:1, or shrunk to the limit, onto the surface that `open` makes over the bounds
// (null when it cannot write its file); the surface completes its file after the zoom is back.
template <class Open>
bool draw_AtFullScale(CGraphTree& chart, SIZE limit, const Open& open) {
    if (!chart.is_LaidOut()) return false;
    decltype(open(CanvasRect{})) surface;
    bool drawn = false;
    {
        const CZoomKeeper keeper(chart);
        chart.set_Scale(1, 1);
        SIZE size{};
        if (FAILED(chart.get_ScaledSize(&size))) return false;
        // The chart and its margins within the limit.
        const LONG full = 2 * export_Margin(chart);
        const SIZE framed{size.cx + full, size.cy + full};
        if (framed.cx > limit.cx || framed.cy > limit.cy) {
            if (static_cast<std::int64_t>(limit.cx) * framed.cy <
                static_cast<std::int64_t>(limit.cy) * framed.cx)
                chart.set_Scale(limit.cx, framed.cx);
            else
                chart.set_Scale(limit.cy, framed.cy);
        }
        const LONG margin = scaled_ExportMargin(chart);
        const CMarginShift shifted(chart, margin);
        CanvasRect bounds{};
        if (FAILED(chart.get_ScaledExtent(&bounds))) return false;
        bounds = CanvasRect{bounds.x - margin, bounds.y - margin, bounds.width + 2 * margin,
                            bounds.height + 2 * margin};
        surface = open(bounds);
        if (!surface) return false;
        drawn = chart.draw(surface.get(), bounds);
    }
    return finish(*surface) && drawn;
}

IProgressSrc* progress_Of(CGraphTree& chart, com::ComPtr<IProgressSrc>& holder) {
    com::ComPtr<IUnknown> tree;
    if (SUCCEEDED(chart.get_Tree(&tree)) && tree) tree->QueryInterface(IID_PPV_ARGS(&holder));
    return holder.Get();
}

// The chart's drawing at its present zoom, for the PostScript outputs (EPS and PDF set theirs first), with
// a margin round it (none on the pages of PostScript, which have margins of their own).
bool present_Extent(CGraphTree& chart, CanvasRect& extent, LONG margin = 0) {
    SIZE size{};
    if (!chart.is_LaidOut() || FAILED(chart.get_ScaledSize(&size))) return false;
    extent = CanvasRect{0, 0, size.cx + 2 * margin, size.cy + 2 * margin};
    return true;
}

DrawInto drawing_Of(CGraphTree& chart, const CanvasRect& extent, LONG margin = 0) {
    return [&chart, extent, margin](ICanvas& canvas) {
        const CMarginShift shifted(chart, margin);
        return chart.draw(&canvas, extent);
    };
}

// The defaults are set afresh for every export: 1024 pixels square, the height given, smoothed.
BitmapSize default_BitmapSize() {
    return BitmapSize{1024, 1024, 1, 1};
}

// With an owner window the bitmap export dialog edits the settings; false when it is cancelled or cannot be
// shown.
bool ask_BitmapSize(HWND owner, BitmapSize& settings) {
    if (!owner) return true;
    com::ComPtr<IOptions> options = get_Options();
    return options && SUCCEEDED(options->edit_BitmapSize(owner, &settings));
}

bool write_BitmapFile(CGraphTree& chart, const char16_t* path, const BitmapSize& settings,
                      IProgressSrc* progress) {
    const CProgressSection section(progress, kTextBitmap);
    const bool widthGiven = settings.fixedSide == 0;
    return export_Bitmap(chart, path, widthGiven ? static_cast<int>(settings.width) : 0,
                         widthGiven ? 0 : static_cast<int>(settings.height), settings.antiAlias != 0, false,
                         progress);
}

bool is_Raster(int type) {
    switch (type) {
        case kTif:
        case kTiff:
        case kJpg:
        case kJpeg:
        case kGif:
        case kPcx:
        case kBmp:
        case kPng:
            return true;
        default:
            return false;
    }
}

}  // namespace

SIZE get_ExportLimit() {
    return SIZE{0x0FFFFFFF, 0x0FFFFFFF};
}

bool get_MetafileLimit(SIZE* limit, bool enhanced) {
    if (limit) *limit = enhanced ? get_ExportLimit() : CMetaCanvas::MaximumExtent(kWindowsMetafile);
    return true;
}

bool export_Metafile(CGraphTree& chart, const char16_t* path, bool enhanced, IProgressSrc* progressSource) {
    if (!path || !chart.is_LaidOut()) return false;
    const CProgress progress(progressSource);
    progress.SetAction(kTextDrawing);
    progress.Format(kTextWriting, tav::shown_ExportName(path).c_str());
    SIZE limit{};
    get_MetafileLimit(&limit, enhanced);
    const int kind = enhanced ? kEnhancedMetafile : kWindowsMetafile;
    return draw_AtFullScale(chart, limit, [&](const CanvasRect& bounds) {
        auto surface = std::make_unique<CMetaCanvas>(bounds, kind, path);
        if (!surface->GetDC()) return decltype(surface){};
        // Readers crop a metafile to what it draws: a white ground keeps the margin.
        surface->FillRectColor(0xFFFFFF, &bounds);
        return surface;
    });
}

bool export_SVG(CGraphTree& chart, const char16_t* path, IProgressSrc* progressSource) {
    if (!path || !chart.is_LaidOut()) return false;
    CProgress(progressSource).SetAction(kTextDrawing);
    return draw_AtFullScale(chart, get_ExportLimit(), [&](const CanvasRect& bounds) {
        auto surface = std::make_unique<CSvgCanvas>(nullptr, bounds);
        if (surface->open_Output(path))
            surface->begin_Document(bounds);
        else
            surface.reset();
        return surface;
    });
}

bool export_VRML(CGraphTree& chart, const char16_t* path, IProgressSrc* progressSource) {
    if (!path || !chart.is_LaidOut()) return false;
    CProgress(progressSource).SetAction(kTextDrawing);
    return draw_AtFullScale(chart, get_ExportLimit(), [&](const CanvasRect&) {
        auto surface = std::make_unique<CVrmlCanvas>(path);
        if (!surface->is_Open()) surface.reset();
        return surface;
    });
}

// EPS is drawn at 1:1, whatever the window's zoom, so that its coordinates keep the chart's own precision.
bool export_EPS(CGraphTree& chart, const char16_t* path, IProgressSrc* progress) {
    if (!chart.is_LaidOut()) return false;
    const CZoomKeeper keeper(chart);
    chart.set_Scale(1, 1);
    const LONG margin = scaled_ExportMargin(chart);
    CanvasRect extent{};
    return present_Extent(chart, extent, margin) &&
           write_DrawingEps(path, extent, 0, progress, drawing_Of(chart, extent, margin));
}

// PDF is drawn with the longer side at 32767 units, the finest grid of the EPS it goes through.
bool export_PDF(CGraphTree& chart, const char16_t* path, IProgressSrc* progress) {
    SIZE size{};
    if (!chart.is_LaidOut() || FAILED(chart.get_Size(&size)) || size.cx <= 0 || size.cy <= 0) return false;
    const CZoomKeeper keeper(chart);
    chart.set_Scale(32767, std::max(size.cx, size.cy) + 2 * export_Margin(chart));
    const LONG margin = scaled_ExportMargin(chart);
    CanvasRect extent{};
    return present_Extent(chart, extent, margin) &&
           export_DrawingPdf(path, extent, progress, drawing_Of(chart, extent, margin)) == S_OK;
}

HRESULT export_PS(const char16_t* path, const PsPageRecord& page, void* context, IProgressSrc* progress) {
    auto* chart = static_cast<CGraphTree*>(context);
    if (!chart || !path || !chart->is_LaidOut()) return E_FAIL;
    // At full scale, as the EPS: at the window's zoom a chart is a few hundred units across, and scaled up
    // to the page its lines came out far too thick and its texts stood apart from their symbols.
    const CZoomKeeper keeper(*chart);
    chart->set_Scale(1, 1);
    CanvasRect extent{};
    if (!present_Extent(*chart, extent)) return E_FAIL;
    return export_DrawingPs(path, page, extent, progress, drawing_Of(*chart, extent));
}

bool export_BitmapFile(CGraphTree& chart, const char16_t* path, HWND owner, IProgressSrc* progress) {
    BitmapSize settings = default_BitmapSize();
    return ask_BitmapSize(owner, settings) && write_BitmapFile(chart, path, settings, progress);
}

bool export_PostScript(CGraphTree& chart, HWND owner, const char16_t* path, IProgressSrc* progress) {
    const CProgressSection section(progress, kTextPostScript);
    return run_PsExport(progress, owner, path, &export_PS, &chart) == S_OK;
}

ImageMapExport& image_MapExport() {
    static ImageMapExport routine = nullptr;
    return routine;
}

HRESULT export_Chart(CGraphTree& chart, const char16_t* path, HWND owner) {
    if (!path) {
        const char16_t* filter = get_StaticFilterString(filter_Table(), false);
        path = filter ? core::general().get_FileName(false, filter, nullptr, owner) : nullptr;
        if (!path || !*path) return E_FAIL;
    }
    // The dialog's answer lives in the general library's text ring; the routines need it for longer.
    const std::u16string target = path;
    com::ComPtr<IProgressSrc> holder;
    IProgressSrc* progress = progress_Of(chart, holder);
    const int type = core::general().find_Extension(target.c_str(), kExportExtensions);
    if (type < kEmf || type > kHtm || !chart.is_LaidOut()) return E_FAIL;
    // The rows with a caption of their own run inside a section of it.
    auto in_Section = [progress](UINT caption, auto&& routine) {
        const CProgressSection section(progress, caption);
        return routine();
    };
    if (type == kHtml || type == kHtm) {
        // The web pages are a folder of files of their own.
        const bool written = in_Section(kTextHtml, [&] {
            const ImageMapExport routine = image_MapExport();
            return routine && routine(chart, target.c_str(), owner, progress);
        });
        return written ? S_OK : E_FAIL;
    }
    // The picture's size is asked before anything is written.
    BitmapSize bitmap = default_BitmapSize();
    if (is_Raster(type) && !ask_BitmapSize(owner, bitmap)) return E_FAIL;
    const auto routine = [&](const char16_t* file) -> HRESULT {
        bool written = false;
        switch (type) {
            case kEmf:
            case kWmf: {
                const bool enhanced = type == kEmf;
                written = in_Section(enhanced ? kTextEmf : kTextWmf,
                                     [&] { return export_Metafile(chart, file, enhanced, progress); });
                break;
            }
            case kEps:
                written = in_Section(kTextEps, [&] { return export_EPS(chart, file, progress); });
                break;
            case kPs: {
                // A cancelled page set-up answers S_FALSE: nothing is written and nothing said.
                const CProgressSection section(progress, kTextPostScript);
                return run_PsExport(progress, owner, file, &export_PS, &chart);
            }
            case kPdf:
                written = in_Section(kTextPdf, [&] { return export_PDF(chart, file, progress); });
                break;
            case kWrl:
                written = in_Section(kTextPdf, [&] { return export_VRML(chart, file, progress); });
                break;
            case kSvg:
                written = in_Section(kTextPdf, [&] { return export_SVG(chart, file, progress); });
                break;
            default:
                written = write_BitmapFile(chart, file, bitmap, progress);
                break;
        }
        return written ? S_OK : E_FAIL;
    };
    return tav::write_Export(target, owner, routine) == S_OK ? S_OK : E_FAIL;
}

}  // namespace TavGraph
