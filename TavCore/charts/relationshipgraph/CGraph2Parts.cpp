#include "TavCore/charts/relationshipgraph/CGraph2Parts.h"

#include "TavCommon/settings/Properties.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/charts/config/ConfigFileFilters.h"
#include "TavCore/charts/relationshipgraph/CGraphTree2.h"
#include "model/IPerson.h"

namespace TavGraph {

HRESULT CGraph2Lists::get_Persons(IObjectCollection** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const CGraphContext2* context = owner()->context();
    return context ? context->get_Persons(out) : E_FAIL;
}

HRESULT CGraph2Lists::get_Families(IItemCollection** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const CGraphContext2* context = owner()->context();
    return context ? context->get_Families(out) : E_FAIL;
}

HRESULT CGraph2SettingsFilter::Load(IInputSource* source, REFCLSID format, HWND) {
    return format == CLSID_GraphConfig ? chart_.read_Gfg(source) : E_INVALIDARG;
}

HRESULT CGraph2SettingsFilter::Save(IOutputSink* sink, REFCLSID format, HWND) {
    return format == CLSID_GraphConfig ? chart_.write_Gfg(sink) : E_INVALIDARG;
}

HRESULT CGraph2SettingsFilter::get_ImportFilters(IFileFilters** out) {
    return create_ConfigFileFilters(out);
}

HRESULT CGraph2SettingsFilter::get_ExportFilters(IFileFilters** out) {
    return create_ConfigExportFilters(out);
}

HRESULT CGraphTree2::read_Gfg(IInputSource* source) {
    CLogMethod method(graphics_Logger(), "CGraphTree2::read_Gfg", __FILE__, __LINE__);
    com::ComPtr<IProperties> store;
    const HRESULT hr = source ? GetProperties(&store, source) : E_POINTER;
    if (FAILED(hr)) return method.log_Failure(hr);
    return load_Settings(store.Get()) ? S_OK : E_FAIL;
}

HRESULT CGraphTree2::write_Gfg(IOutputSink* sink) {
    CLogMethod method(graphics_Logger(), "CGraphTree2::write_Gfg", __FILE__, __LINE__);
    com::ComPtr<IProperties> store;
    const HRESULT hr = sink ? GetProperties(&store, sink) : E_POINTER;
    if (FAILED(hr)) return method.log_Failure(hr);
    if (save_Settings(store.Get())) return config_->WriteDefault();
    return method.log_Failure(E_FAIL);
}

HRESULT CGraphTree2::query_TearOff(REFIID iid, void** out) {
    return com::tear_Off<CGraph2Lists>(this, iid, out);
}

// Passes the configuration's distances on only as far as it answers them; the distance itself is fixed.
HRESULT CGraphTree2::CLayoutSettings::get_NodeDistance(LONG* x, LONG* y) {
    IGraphConfig* config = chart_.config_.Get();
    int index = 0;
    if (!config || FAILED(config->get_Value(0, &index, 0))) return S_OK;
    com::ComPtr<IGraphConfig> boxes;
    HRESULT hr = config->get_BoxConfig(IID_IPerson, reinterpret_cast<void**>(boxes.GetAddressOf()));
    if (SUCCEEDED(hr) && !boxes) hr = E_POINTER;
    if (FAILED(hr)) {
        CLogMethod(graphics_Logger(), "CGraphTree2::CLayoutConfigProxy::get_NodeDistance", __FILE__, __LINE__)
            .log_Failure(hr);
        return S_OK;
    }
    int value = 0;
    if (SUCCEEDED(boxes->get_Value(30, &value, index))) {
        if (x) *x = 200;
        if (y) *y = 200;
    }
    return S_OK;
}

}  // namespace TavGraph
