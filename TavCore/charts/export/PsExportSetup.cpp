/*
 * Turns the stored PostScript settings into a page record and passes it to a drawing routine
 * supplied by the caller. The settings are read over the defaults, edited in a dialog when there
 * is an owner window, stored again, then converted from centimetres to millimetres. The routine
 * runs within the same call and its result is handed back. export_DrawingPs is the step such a
 * routine can end in, mapping the record onto a print layout.
 */
#include "TavCore/charts/export/PsExportSetup.h"

#include "TavCommon/connections/CProgress.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/charts/chart_texts.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/settings/ProductSettings.h"

namespace TavGraph {

namespace {

// The stored centimetre values and the field each one fills.
struct StoredLength {
    const char16_t* name;
    float PostScriptSize::*field;
};
// Reading and writing both walk this table, so a length added here is loaded and stored under one
// name.
constexpr StoredLength kLengths[] = {
    {u"PSExportWidth", &PostScriptSize::width}, {u"PSExportHeight", &PostScriptSize::height},
    {u"PSExportLeft", &PostScriptSize::left},   {u"PSExportTop", &PostScriptSize::top},
    {u"PSExportRight", &PostScriptSize::right}, {u"PSExportBottom", &PostScriptSize::bottom},
};
constexpr const char16_t* kDpi = u"PSDpi";
constexpr const char16_t* kRotate = u"PSRotateCanvas";

LONG tenfold(float centimetres) {
    // The cast drops the fraction: 2.57 cm gives 25 mm, not 26.
    return static_cast<LONG>(centimetres * 10.0f);
}

}  // namespace

PostScriptSize default_PsSize() {
    // The values are positional and depend on the order in which PostScriptSize declares its
    // fields.
    return {20.0f, 20.0f, 2.0f, 2.0f, 2.0f, 2.0f, 600, 1, 0};
}

PostScriptSize read_PsExportSettings() {
    PostScriptSize settings = default_PsSize();
    for (const StoredLength& length : kLengths) {
        double value = 0;
        if (get_FloatSetting(length.name, &value)) settings.*length.field = static_cast<float>(value);
    }
    LONG dpi = settings.dpi;
    if (get_IntSetting(kDpi, &dpi)) settings.dpi = dpi;
    bool rotate = false;
    if (get_BoolSetting(kRotate, &rotate)) settings.flag = rotate ? 1 : 0;
    // The side is not stored, so a width chosen earlier applies only to the export it was chosen
    // for.
    settings.fixedSide = 1;
    return settings;
}

bool write_PsExportSettings(const PostScriptSize& settings) {
    bool written = true;
    // The call stands left of && so that one failed value does not keep the rest from being
    // written.
    for (const StoredLength& length : kLengths)
        written = put_FloatSetting(length.name, settings.*length.field) && written;
    written = put_IntSetting(kDpi, settings.dpi) && written;
    return put_BoolSetting(kRotate, settings.flag != 0) && written;
}

PsPageRecord make_PageRecord(const PostScriptSize& s) {
    PsPageRecord page;
    page.left = tenfold(s.left);
    page.top = tenfold(s.top);
    page.right = tenfold(s.right);
    page.bottom = tenfold(s.bottom);
    page.dpiX = page.dpiY = s.dpi;
    // Only one side is filled, the other stays 0: the defaults give height 200 and width 0.
    if (s.fixedSide != 0)
        page.height = tenfold(s.height);
    else
        page.width = tenfold(s.width);
    page.rotate = s.flag ? 1 : 0;
    return page;
}

com::ComPtr<IOptions> get_Options() {
    // Declared first, so it is destroyed last, after object has released its reference.
    core::CModuleLock lock;
    com::ComPtr<IUnknown> object;
    com::ComPtr<IOptions> options;
    if (SUCCEEDED(core::CCoreModule::get().create_Options(0, &object)) && object)
        object->QueryInterface(IID_PPV_ARGS(&options));
    return options;
}

HRESULT run_PsExport(IProgressSrc* progressSource, HWND owner, const char16_t* path, PsExportRoutine routine,
                     void* context) {
    if (!routine) return E_POINTER;
    PostScriptSize settings = read_PsExportSettings();
    if (owner) {
        com::ComPtr<IOptions> options = get_Options();
        // Leaving here keeps the stored settings untouched. The 1 is S_FALSE, which passes
        // SUCCEEDED, so callers must compare with S_OK.
        if (!options || FAILED(options->edit_PostScriptSize(owner, &settings))) return 1;
        // A failed store is only logged; the export goes on with the edited values in memory.
        if (!write_PsExportSettings(settings))
            log_Error("The PostScript export settings could not be stored.");
    }
    CProgress(progressSource).SetMessage(kTextPostScript);
    return routine(path, make_PageRecord(settings), context, progressSource);
}

HRESULT export_DrawingPs(const char16_t* path, const PsPageRecord& page, const CanvasRect& extent,
                         IProgressSrc* progress, const DrawInto& draw) {
    if (!path) return E_FAIL;
    PsPrintLayout layout;
    layout.marginLeft = page.left;
    layout.marginTop = page.top;
    layout.marginRight = page.right;
    layout.marginBottom = page.bottom;
    // The layout has one resolution; make_PageRecord sets dpiX and dpiY alike.
    layout.resolution = page.dpiX;
    layout.width = page.width;
    layout.height = page.height;
    return print_DrawingToPs(path, layout, extent, page.rotate != 0, progress, draw) ? S_OK : E_FAIL;
}

HRESULT run_PsExport(const char16_t* path, PsExportRoutine routine, void* context, HWND owner,
                     IProgressSrc* progress) {
    return run_PsExport(progress, owner, path, routine, context);
}

}  // namespace TavGraph
