/*
 * Runs the export of a chart as linked web pages, from the optional settings dialog to the list of
 * levels. export_ImageMap prepares the project folder, lets CImageMapExport go through the zoom
 * levels and writes the index page last. Each level gets its own tile, which lays out and names
 * the pages, and its own canvas, which saves their pictures. export_ImageMap is installed as the
 * chart module's handler when static objects are initialised, so nothing here calls it by name.
 */
#include "TavCore/reports/imagemap/CImageMapExport.h"

#include <memory>
#include <string>

#include "TavCommon/connections/CProgress.h"
#include "TavCommon/connections/CProgressRange.h"
#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/charts/export/ChartExport.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/html/CHtmlProject.h"
#include "TavCore/html/CHtmlProjectWriter.h"
#include "TavCore/html/HtmlLog.h"
#include "TavCore/postscript/CPsDocCanvas.h"
#include "TavCore/reports/CSettingsSheet.h"
#include "TavCore/reports/imagemap/CImageMapCanvas.h"
#include "TavCore/reports/imagemap/CImageMapTile.h"
#include "general/IGeneral.h"
#include "model/IFamilyTree.h"
#include "platform/gdi/gdi.h"

namespace core {

namespace {

constexpr UINT kTextSheetTitle = 4660;
constexpr LONG kResolution = 96;

// The screen's context and a memory context made for it, released on every path.
struct Contexts {
    HDC screen = GetDC(nullptr);
    HDC memory = screen ? CreateCompatibleDC(screen) : nullptr;
    // The memory context was made from the screen's one and is deleted before that is released.
    ~Contexts() {
        if (memory) DeleteDC(memory);
        if (screen) ReleaseDC(nullptr, screen);
    }
};

}  // namespace

CImageMapExport::CImageMapExport(CHtmlProject& project, const CImageMapSettings& settings,
                                 TavGraph::CGraphTree& chart)
    : project_(project), settings_(settings), chart_(chart) {}

// The first failing level ends the export. Cancelling is looked at before each level and returns
// S_OK, so a caller must ask the project itself to tell a cancelled run from a finished one.
HRESULT CImageMapExport::run() {
    CProgressRange range(project_.progress(), static_cast<ULONG>(settings_.levels.size()), 0);
    for (std::size_t level = 0; level < settings_.levels.size(); ++level) {
        if (project_.is_Cancelled()) return S_OK;
        range.Step();
        const HRESULT hr = export_Level(static_cast<int>(level));
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CImageMapExport::export_Level(int level) {
    // Declared first and so destroyed last: the canvas still puts the old bitmap back into the
    // memory context when it is destroyed.
    const Contexts contexts;
    if (!contexts.memory) return E_FAIL;
    // With smoothing this is the enlarged size, and the tile cuts the chart in these units;
    // coordinates are mapped back only when the page is written.
    const SIZE size = settings_.drawing_Size();
    if (size.cx < 1 || size.cy < 1) return E_INVALIDARG;
    // Pages are the drawing's size at screen resolution, without margins of a paper.
    auto device = std::make_unique<TavGraph::CSimplexPrinter>(CanvasRect{0, 0, size.cx, size.cy},
                                                              CanvasRect{0, 0, size.cx, size.cy},
                                                              SIZE{kResolution, kResolution}, false);
    ComPtr<IFamilyTree> tree;
    chart_.get_Root(&tree);
    ComPtr<CImageMapTile> tile =
        com::make_object<CImageMapTile>(project_, settings_, level, chart_, tree.Get(), std::move(device));
    if (!tile) return E_OUTOFMEMORY;
    // The folder must exist before printing starts, because the canvas saves the pictures into it
    // and does not create it.
    const std::u16string folder = project_.destination() + tile->folder();
    if (!general().make_Path(folder.c_str())) {
        TAV_LOG_ERROR(get_HtmlLogger(), "The folder could not be made: " << tavlog::to_Utf8(folder));
        return E_FAIL;
    }
    // The canvas keeps references to the tile and the settings. It is declared after the tile and
    // so released before it.
    ComPtr<CImageMapCanvas> canvas = com::make_object<CImageMapCanvas>(
        contexts.memory, contexts.screen, settings_, *tile, project_.destination());
    if (!canvas || !canvas->is_Ready()) return E_FAIL;
    return tile->print(canvas.Get());
}

bool export_ImageMap(TavGraph::CGraphTree& chart, const char16_t* path, HWND owner, IProgressSrc* progress) {
    SIZE extent{};
    // A missing path or a chart without a size ends the export before a dialog appears or a file
    // is written.
    if (!path || !*path || FAILED(chart.get_Size(&extent))) return false;
    CImageMapSettings settings;
    // Without an owner window no dialog is shown and the default settings apply.
    if (owner) {
        ComPtr<CSettingsSheet> sheet = com::make_object<CSettingsSheet>();
        sheet->set_Title(kTextSheetTitle);
        settings.fill_Sheet(sheet.Get());
        if (!sheet->Configure(owner, chart.get_Unknown(), 0)) return false;
        settings.read_Sheet(sheet.Get());
    }
    CHtmlProject project;
    project.set_Destination(general().get_FolderOrDot(path));
    project.set_Progress(progress);
    // The page the user named lists the levels, whose pages link to it and to each other.
    const std::u16string target(path);
    const std::size_t slash = target.find_last_of(u"/\\");
    // Only the file name is kept, since the destination already holds the folder: "out/chart.html"
    // gives "chart.html". It must be set before CImageMapExport is made, which takes its own copy
    // of the settings.
    settings.indexPage = slash == std::u16string::npos ? target : target.substr(slash + 1);
    CHtmlProjectWriter(nullptr, project).prepare();
    HRESULT hr = CImageMapExport(project, settings, chart).run();
    // The index comes last, so it is written only when every level it links to has been exported
    // without a cancel.
    if (SUCCEEDED(hr) && !project.is_Cancelled() && !write_LevelIndex(project, settings, chart)) hr = E_FAIL;
    if (FAILED(hr)) TAV_LOG_ERROR(get_HtmlLogger(), "The chart's pages could not be written: " << hr);
    // Here a cancelled export counts as not done, although run returned S_OK for it.
    return SUCCEEDED(hr) && !project.is_Cancelled();
}

namespace {

// The chart's export rows for web pages come here.
[[maybe_unused]] const bool kImageMapInstalled = (TavGraph::image_MapExport() = &export_ImageMap, true);

}  // namespace

}  // namespace core
