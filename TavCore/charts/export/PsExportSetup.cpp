#include "TavCore/charts/export/PsExportSetup.h"

#include "TavCommon/connections/CProgress.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/settings/ProductSettings.h"

namespace TavGraph {

namespace {

constexpr UINT kTextPostScript = 4434;

// The stored centimetre values and the field each one fills.
struct StoredLength {
    const char16_t* name;
    float PsExportSettings::*field;
};
constexpr StoredLength kLengths[] = {
    {u"PSExportWidth", &PsExportSettings::width}, {u"PSExportHeight", &PsExportSettings::height},
    {u"PSExportLeft", &PsExportSettings::left},   {u"PSExportTop", &PsExportSettings::top},
    {u"PSExportRight", &PsExportSettings::right}, {u"PSExportBottom", &PsExportSettings::bottom},
};
constexpr const char16_t* kDpi = u"PSDpi";
constexpr const char16_t* kRotate = u"PSRotateCanvas";

LONG tenfold(float centimetres) {
    return static_cast<LONG>(centimetres * 10.0f);
}

}  // namespace

PsExportSettings read_PsExportSettings() {
    PsExportSettings settings;
    for (const StoredLength& length : kLengths) {
        double value = 0;
        if (get_FloatSetting(length.name, &value)) settings.*length.field = static_cast<float>(value);
    }
    get_IntSetting(kDpi, &settings.dpi);
    get_BoolSetting(kRotate, &settings.rotate);
    settings.sizeMode = 1;
    return settings;
}

bool write_PsExportSettings(const PsExportSettings& settings) {
    bool written = true;
    for (const StoredLength& length : kLengths)
        written = put_FloatSetting(length.name, settings.*length.field) && written;
    written = put_IntSetting(kDpi, settings.dpi) && written;
    return put_BoolSetting(kRotate, settings.rotate) && written;
}

PsPageRecord make_PageRecord(const PsExportSettings& s) {
    PsPageRecord page;
    page.left = tenfold(s.left);
    page.top = tenfold(s.top);
    page.right = tenfold(s.right);
    page.bottom = tenfold(s.bottom);
    page.dpiX = page.dpiY = s.dpi;
    if (s.sizeMode != 0)
        page.height = tenfold(s.height);
    else
        page.width = tenfold(s.width);
    page.rotate = s.rotate ? 1 : 0;
    return page;
}

com::ComPtr<IOptions> get_Options() {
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
    PsExportSettings settings = read_PsExportSettings();
    if (owner) {
        com::ComPtr<IOptions> options = get_Options();
        if (!options || FAILED(options->edit_PsExport(owner, &settings))) return 1;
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
