// The chart's settings file (*.gfg): opened and saved through the common library's file dialogs and filters
// with the tree's URI manager. The settings in the file are the frame's; the file's path is kept by the
// configuration. The chart's icon is its picture.
#include <cstdint>

#include "TavCommon/settings/FileFilter.h"
#include "TavCommon/settings/Properties.h"
#include "TavCore/charts/chart/CGraphTree.h"
#include "TavCore/charts/config/ConfigFileFilters.h"
#include "TavCore/foundation/module/CoreLog.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/icon.h"

namespace TavGraph {

namespace {

// The face the file operations hand to the common library's Load and Save. It holds the chart.
class CChartFileFilter final : public com::ComObject<IPersistFilter> {
public:
    explicit CChartFileFilter(CGraphTree& chart) : hold_(static_cast<IGraphTree*>(&chart)), chart_(chart) {}

    HRESULT Load(IInputSource* source, REFCLSID format, HWND) override {
        if (!source || format != CLSID_GraphConfig) return E_INVALIDARG;
        ComPtr<IProperties> store;
        const HRESULT hr = GetProperties(&store, source);
        if (FAILED(hr)) return hr;
        return chart_.load_Settings(store.Get()) ? S_OK : E_FAIL;
    }

    HRESULT Save(IOutputSink* sink, REFCLSID format, HWND) override {
        if (!sink || format != CLSID_GraphConfig) return E_INVALIDARG;
        // A store on the sink empties its file: a chart that cannot write its settings leaves the file alone.
        if (!chart_.has_Frame()) return E_FAIL;
        ComPtr<IProperties> store;
        const HRESULT hr = GetProperties(&store, sink);
        if (FAILED(hr)) return hr;
        if (!chart_.save_Settings(store.Get())) return E_FAIL;
        chart_.config_Object()->WriteDefault();
        return S_OK;
    }

    HRESULT set_Link(const char16_t* link) override { return chart_.put_Path(link); }
    HRESULT get_ImportFilters(IFileFilters** out) override { return create_ConfigFileFilters(out); }
    HRESULT get_ExportFilters(IFileFilters** out) override { return create_ConfigExportFilters(out); }

private:
    ComPtr<IGraphTree> hold_;
    CGraphTree& chart_;
};

}  // namespace

ComPtr<IUriManager> CGraphTree::uri_Manager() const {
    ComPtr<IUriManager> manager;
    if (treeFace_) treeFace_->QueryInterface(IID_PPV_ARGS(&manager));
    return manager;
}

HRESULT CGraphTree::FileOpen(const char16_t* path, HWND owner) {
    CLogMethod method(core::get_Logger(), "TavGraph::CGraphTree::FileOpen", __FILE__, __LINE__);
    auto filter = com::make_object<CChartFileFilter>(*this);
    return ::Load(filter.Get(), path, nullptr, uri_Manager().Get(), owner);
}

HRESULT CGraphTree::FileSave(HWND owner) {
    const char16_t* path = nullptr;
    get_Path(&path);
    return FileSaveAs(path && *path ? path : nullptr, owner);
}

HRESULT CGraphTree::FileSaveAs(const char16_t* path, HWND owner) {
    CLogMethod method(core::get_Logger(), "TavGraph::CGraphTree::FileSaveAs", __FILE__, __LINE__);
    auto filter = com::make_object<CChartFileFilter>(*this);
    return ::Save(filter.Get(), path, nullptr, uri_Manager().Get(), true, owner);
}

// ---- IFileLink

HRESULT CGraphTree::get_Path(const char16_t** path) {
    return config_->get_Path(path);
}

HRESULT CGraphTree::get_FullPath(const char16_t* base, const char16_t** path) {
    return config_->get_FullPath(base, path);
}

HRESULT CGraphTree::update_Path(const char16_t* path) {
    return config_->update_Path(path);
}

HRESULT CGraphTree::put_Path(const char16_t* path) {
    return config_->put_Path(path);
}

HRESULT CGraphTree::put_RelativePath(const char16_t* base, const char16_t* path) {
    return config_->put_RelativePath(base, path);
}

HRESULT CGraphTree::move_Base(const char16_t* newBase, const char16_t* oldBase) {
    return config_->move_Base(newBase, oldBase);
}

// ---- IIconSource

HRESULT CGraphTree::get_Icon(HICON* icon) {
    if (!icon) return E_POINTER;
    ComPtr<IDisplayImage> picture;
    QueryInterface(IID_PPV_ARGS(&picture));
    *icon = gdi::icon_OfPicture(picture.Get());
    return *icon ? S_OK : E_FAIL;
}

HRESULT CGraphTree::get_IconId(LONG* id) {
    if (!id) return E_POINTER;
    // The chart's own address names its icon: its low 32 bits, which the id holds.
    *id = static_cast<LONG>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this)));
    return S_OK;
}

}  // namespace TavGraph
