// The text export object and the settings section of its report base.
#include "TavCore/export/TextExport.h"

#include "TavCommon/settings/IProperties.h"

namespace {

constexpr const char16_t* kReportSection = u"CLinearReport";

}  // namespace

bool CLinearReport::load_Settings(IProperties* store) {
    if (!store) return false;
    // No value lies between push and pop, so the result says just whether the section closed; the
    // pair must stay balanced or later reads land in the wrong section.
    store->push_Section(kReportSection);
    return store->pop_Section();
}

bool CLinearReport::save_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(kReportSection);
    return store->pop_Section();
}

// Answers true without showing a dialog, so a caller goes on as if the user had confirmed.
bool CLinearReport::Configure(HWND, IUnknown*, LONG_PTR) {
    return true;
}

CExportText::CExportText(IUnknown* options, IUnknown* object) : options_(options), object_(object) {}

HRESULT CExportText::Export(const char16_t*, LONG_PTR, HWND) {
    return E_NOTIMPL;
}

HRESULT create_TextExporter(IUnknown* options, IUnknown* object, IExport** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto exporter = com::make_object<CExportText>(options, object);
    // Detach below hands the object's single reference to the caller, who must release it.
    if (!exporter) return E_OUTOFMEMORY;
    *out = exporter.Detach();
    return S_OK;
}
