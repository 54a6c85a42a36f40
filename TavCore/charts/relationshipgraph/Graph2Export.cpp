/*
 * Writes the second chart to a file in the format asked for and offers the chart's drawing to
 * other code as a callback and as an image reader. export_Chart2 finds a URI manager and hands the
 * chart's export filter to Save; the filter's own Save leads to export_Sink, which picks the
 * routine by format. The routines may throw failed HRESULTs, which the guard in export_Sink turns
 * back into return values. Vector outputs need a laid-out chart that is not empty, and they draw
 * the chart together with the relationship path.
 */
#include "TavCore/charts/relationshipgraph/Graph2Export.h"

#include <string>

#include "Pixelon/filters/IImageFilter.h"
#include "Pixelon/filters/StaticFileFilters.h"
#include "Pixelon/readers/ImageAdapters.h"
#include "Pixelon/services/FilterManagers.h"
#include "TavCommon/connections/CProgress.h"
#include "TavCommon/files/ExportFile.h"
#include "TavCommon/settings/FileFilter.h"
#include "TavCommon/settings/IUriManager.h"
#include "TavCommon/settings/Url.h"
#include "TavCore/canvas/CMetaCanvas.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/charts/chart_texts.h"
#include "TavCore/charts/export/PsExportSetup.h"
#include "TavCore/charts/relationshipgraph/CGraphTree2.h"
#include "TavCore/charts/relationshipgraph/GraphDot.h"
#include "TavCore/postscript/DrawingOutput.h"
#include "platform/com/IProgressSrc.h"
#include "platform/com/guard.h"
#include "platform/com/picture.h"
#include "platform/win/file.h"
#include "streams/streams.h"

namespace TavGraph {

namespace {

constexpr UINT kTextWriting = 4656;
// Rows the filter manager copies at a time.
constexpr unsigned kRowsPerCopy = 16;
// The largest side of a raster export.
constexpr LONG kRasterSide = 800;

constexpr GUID kFormatEmf = com::make_guid("B96B3CAC-0728-11D3-9D7B-0000F81EF32E");
constexpr GUID kFormatWmf = com::make_guid("B96B3CAD-0728-11D3-9D7B-0000F81EF32E");
constexpr GUID kFormatPdf = com::make_guid("86757E55-A85C-45C4-9AC8-8C6731133400");
constexpr GUID kFormatPs = com::make_guid("5C472D10-3DBB-46E3-BFDB-DEFC8EC86036");
constexpr GUID kFormatEps = com::make_guid("945D39C3-4B58-411E-8A9C-EC6F660E2DAB");
constexpr GUID kFormatZip = com::make_guid("AB5A3814-3807-49CE-A309-011BB7C70EE0");
constexpr GUID kFormatDot = com::make_guid("C3FFFC5E-9C94-40BD-8627-3D44021F7BA1");
constexpr GUID kNoFormat{};

// The table is passed on without a length, so the row with the null pattern has to stay last.
const CFileFilter kExportTable[] = {{4425, u"*.emf", &kFormatEmf}, {4426, u"*.wmf", &kFormatWmf},
                                    {4435, u"*.pdf", &kFormatPdf}, {4434, u"*.ps", &kFormatPs},
                                    {4427, u"*.eps", &kFormatEps}, {4420, u"*.zip", &kFormatZip},
                                    {4437, u"*.dot", &kFormatDot}, {0, nullptr, &kNoFormat}};
// Only the closing row, which makes the list of import filters empty.
const CFileFilter kNoFilters[] = {{0, nullptr, &kNoFormat}};

// The chart's drawing over its bounds, for the PostScript outputs.
DrawInto drawing_Of(CGraphTree2& chart) {
    // Holds the chart by reference, so the returned function must not outlive it. Drawing goes
    // through GraphTree2Callback, which turns exceptions into a result, so the output code sees
    // only true or false.
    return [&chart](ICanvas& canvas) { return SUCCEEDED(GraphTree2Callback(&canvas, &chart)); };
}

// The bounds of the laid-out chart; E_FAIL without a layout or with an empty chart.
HRESULT chart_Bounds(const CGraphTree2& chart, CanvasRect& bounds) {
    // Checked first, because the context is null until there is a layout. A chart with no width or
    // no height counts as empty and is refused as well.
    if (!chart.context()) return E_FAIL;
    bounds = chart.context()->get_Bounds();
    return bounds.width > 0 && bounds.height > 0 ? S_OK : E_FAIL;
}

HRESULT export_Emf(CGraphTree2& chart, const char16_t* path) {
    CanvasRect bounds{};
    com::check(chart_Bounds(chart, bounds));
    CMetaCanvas surface(bounds, kEnhancedMetafile, path);
    if (!surface.GetDC()) return E_FAIL;
    const bool drawn = chart.draw(&surface, kDrawChart | kDrawPath);
    // finish() stands first so that it also runs after a failed drawing; the other way round, &&
    // would skip it.
    return surface.finish() && drawn ? S_OK : E_FAIL;
}

HRESULT export_Dot(CGraphTree2& chart, const char16_t* path) {
    // Without a graph there is nothing to describe.
    if (!chart.context()) return E_FAIL;
    // context() gives a const pointer while write_GraphDot takes a plain one, hence the cast.
    return write_GraphDot(const_cast<CGraphContext2*>(chart.context()), path);
}

HRESULT export_Eps(CGraphTree2& chart, const char16_t* path, IProgressSrc* source) {
    CanvasRect bounds{};
    com::check(chart_Bounds(chart, bounds));
    const CProgress progress(source);
    progress.SetAction(kTextPostScript);
    // The name shown to the user comes from the path, and the source may be null when the chart
    // has no tree to report progress.
    progress.Format(kTextWriting, tav::shown_ExportName(path).c_str());
    return write_DrawingEps(path, bounds, 0, source, drawing_Of(chart)) ? S_OK : E_FAIL;
}

HRESULT export_Pdf(CGraphTree2& chart, const char16_t* path, IProgressSrc* progress) {
    CanvasRect bounds{};
    com::check(chart_Bounds(chart, bounds));
    return export_DrawingPdf(path, bounds, progress, drawing_Of(chart));
}

// A PsExportRoutine: the context is the chart.
HRESULT export_PsPage(const char16_t* path, const PsPageRecord& page, void* context, IProgressSrc* progress) {
    // The chart travels through run_PsExport as an untyped pointer, so export_Sink must pass
    // exactly a CGraphTree2 there. A null chart or one without bounds is reported as E_FAIL
    // instead of being thrown.
    auto* chart = static_cast<CGraphTree2*>(context);
    CanvasRect bounds{};
    if (!chart || FAILED(chart_Bounds(*chart, bounds))) return E_FAIL;
    return export_DrawingPs(path, page, bounds, progress, drawing_Of(*chart));
}

// The chart's picture rendered by an image reader, written by the export filter of the path's type.
HRESULT export_Raster(CGraphTree2& chart, const char16_t* path) {
    ComPtr<IUnknown> reading;
    com::check(get_ChartReader(chart, &reading, kRasterSide, kRasterSide));
    ComPtr<IImageReader> reader;
    com::check(reading.As(&reader));
    ComPtr<IImageFilterManager> manager;
    com::check(CreateExportFiltersW(&manager, 0));
    if (!manager) return E_FAIL;
    ComPtr<IImageFilter> filter;
    // The path decides which filter writes the file; the format asked for is not known here.
    com::check(manager->find_Filter(&filter, path));
    if (!filter) return E_FAIL;
    ComPtr<IExportFilter> exporter;
    com::check(filter.As(&exporter));
    ComPtr<IImageWriter> writer;
    com::check(exporter->create_Writer(IID_IImageWriter, reinterpret_cast<void**>(writer.GetAddressOf())));
    if (!writer) return E_FAIL;
    int width = 0, height = 0;
    com::check(reader->get_Size(&width, &height));
    ComPtr<IStream> stream;
    // Opened only after the reader, the filter and the writer are found, so a type nobody can
    // write fails before the file is touched.
    com::check(CreateStreamOnFileW(&stream, path, GENERIC_WRITE));
    // From here on errors are kept in hr and not thrown, so that close() and the clean-up below
    // are reached.
    HRESULT hr = writer->open(stream.Get(), width, height);
    if (SUCCEEDED(hr)) hr = manager->copy_Rows(writer.Get(), reader.Get(), kRowsPerCopy);
    // Closing completes the file.
    const HRESULT closed = writer->close();
    // The first error wins; a failed close counts only when the rows were copied without one.
    if (SUCCEEDED(hr)) hr = closed;
    if (FAILED(hr)) {
        // No broken file stays behind.
        writer = nullptr;
        // The writer was opened on the stream and may still hold it, so both are let go before the
        // delete, which can fail on an open file.
        stream = nullptr;
        DeleteFileW(path);
    }
    return hr;
}

// The pointer returned is owned by holder and valid only as long as holder lives. It is null when
// the chart has no tree or the tree does not offer the interface.
IProgressSrc* progress_Of(CGraphTree2& chart, ComPtr<IProgressSrc>& holder) {
    if (chart.tree()) chart.tree()->QueryInterface(IID_PPV_ARGS(&holder));
    return holder.Get();
}

}  // namespace

HRESULT CGraph2ExportFilter::Save(IOutputSink* sink, REFCLSID format, HWND owner) {
    return export_Sink(chart_, sink, format, owner);
}

HRESULT CGraph2ExportFilter::get_ImportFilters(IFileFilters** out) {
    return CreateStaticFileFilters(out, kNoFilters);
}

HRESULT CGraph2ExportFilter::get_ExportFilters(IFileFilters** out) {
    // The qualification is needed: inside the class the plain name means this method, which would
    // call itself.
    return TavGraph::get_ExportFilters(out);
}

HRESULT get_ExportFilters(IFileFilters** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IFileFiltersManager> filters;
    HRESULT hr = AddBitmapExportFilters(&filters, kExportTable);
    // Success without an object is treated as a failure, so the next line can use the pointer.
    if (SUCCEEDED(hr) && !filters) hr = E_FAIL;
    if (SUCCEEDED(hr)) hr = filters->QueryInterface(IID_PPV_ARGS(out));
    if (FAILED(hr))
        return CLogMethod(graphics_Logger(), "CGraphTree2::get_ExportFilters", __FILE__, __LINE__)
            .log_Failure(hr);
    return hr;
}

HRESULT export_Sink(CGraphTree2& chart, IOutputSink* sink, REFCLSID format, HWND owner) {
    CLogMethod method(graphics_Logger(), "CGraphTree2::export_Sink", __FILE__, __LINE__);
    if (!sink) return method.log_Failure(E_POINTER);
    const char16_t* path = nullptr;
    HRESULT hr = sink->get_Path(&path);
    // A missing or empty path is refused here, before a routine could open anything.
    if (SUCCEEDED(hr) && (!path || !*path)) hr = E_INVALIDARG;
    if (FAILED(hr)) return method.log_Failure(hr);
    // The sink's text may not outlive the routines.
    const std::u16string target = path;
    const char16_t* file = target.c_str();
    ComPtr<IProgressSrc> holder;
    IProgressSrc* progress = progress_Of(chart, holder);
    const CProgress opened(progress);
    // The guard turns what the routines throw into an HRESULT, so a single place at the end logs
    // every failure.
    hr = com::guard([&] {
        if (format == kFormatEmf) return export_Emf(chart, file);
        if (format == kFormatDot) return export_Dot(chart, file);
        if (format == kFormatPs) return run_PsExport(file, &export_PsPage, &chart, owner, progress);
        if (format == kFormatPdf) return export_Pdf(chart, file, progress);
        if (format == kFormatEps) return export_Eps(chart, file, progress);
        // Whatever has no branch above goes to the raster export, which finds its writer by the
        // path.
        return export_Raster(chart, file);
    });
    return FAILED(hr) ? method.log_Failure(hr) : hr;
}

HRESULT export_Chart2(CGraphTree2& chart, const char16_t* path, HWND owner) {
    ComPtr<IUriManager> uris;
    if (chart.tree()) chart.tree()->QueryInterface(IID_PPV_ARGS(&uris));
    // A tree that was never saved resolves nothing: its paths are taken as they are.
    ComPtr<IOutputSink> probe;
    if (!uris || FAILED(uris->resolve_Sink(&probe, path ? path : u"chart", nullptr))) {
        uris = nullptr;
        const HRESULT hr = CreateStdUriManager(&uris, nullptr);
        if (FAILED(hr)) return hr;
    }
    probe = nullptr;
    // The path is passed on as it came, null included; the name used in the trial does not reach
    // Save.
    return Save(chart.export_Filter(), path, nullptr, uris.Get(), false, owner);
}

HRESULT GraphTree2Callback(ICanvas* canvas, CGraphTree2* chart) {
    // Null arguments, a drawing that reports false and exceptions all come back as a failed
    // HRESULT and are logged once below.
    const HRESULT hr = com::guard([&] {
        if (!canvas || !chart) return E_POINTER;
        return chart->draw(canvas, kDrawChart | kDrawPath) ? S_OK : E_FAIL;
    });
    return FAILED(hr)
               ? CLogMethod(graphics_Logger(), "GraphTree2Callback", __FILE__, __LINE__).log_Failure(hr)
               : hr;
}

// Builds the reader in steps, each run only if the one before succeeded: take the chart's picture,
// make a reader of the given size, open it on the picture and hand out its interface. The caller
// owns the reference in out, which stays null if a step before the last fails.
HRESULT get_ChartReader(CGraphTree2& chart, IUnknown** out, LONG width, LONG height) {
    if (!out) return E_POINTER;
    *out = nullptr;
    CLogMethod method(graphics_Logger(), "CGraphTree2::get_Reader", __FILE__, __LINE__);
    ComPtr<IUnknown> picture;
    HRESULT hr = chart.get_Picture(&picture);
    ComPtr<IImageReader> reader;
    if (SUCCEEDED(hr)) hr = CreateImageReaderOnPicture(&reader, width, height);
    if (SUCCEEDED(hr)) hr = reader->open(picture.Get());
    if (SUCCEEDED(hr)) hr = reader->QueryInterface(IID_IImageReader, reinterpret_cast<void**>(out));
    return FAILED(hr) ? method.log_Failure(hr) : hr;
}

}  // namespace TavGraph
