/*
 * Finds plug-in libraries in a folder, loads them and wraps their filters. CPluginList::scan
 * collects and sorts the names and passes them to add_File, which makes a CPluginModule per file;
 * its constructor loads the library, asks the exported function for a factory and lists the
 * filters as CPluginEntry objects. An entry forwards its calls to the plug-in's filter.
 */
#include "plugins/TavPlugins/PluginList.h"

#include <algorithm>
#include <filesystem>

#include "general/IGeneral.h"
#include "model/IFilterFactory.h"
#include "platform/text/text.h"
#include "platform/win/module.h"
#include "platform/win/path.h"

namespace plugins {

namespace {

constexpr std::u16string_view kPluginSuffix = u"U.gfl";

}  // namespace

IGeneral& general() {
    static IGeneral* instance = NewGeneral();
    return *instance;
}

// The length is tested first because a shorter path would make the subtraction wrap, and substr
// would throw.
bool is_PluginFileName(std::u16string_view path) {
    return path.size() >= kPluginSuffix.size() &&
           text::equals_NoCase(path.substr(path.size() - kPluginSuffix.size()), kPluginSuffix);
}

CPluginEntry::CPluginEntry(IPluginFilter* filter) : filter_(filter) {
    filter_->QueryInterface(IID_PPV_ARGS(&settings_));
}

// The class derives from IConfigurable whether or not the filter has settings. Denying the
// interface here keeps callers from the settings methods, which use settings_ without a null test.
HRESULT CPluginEntry::QueryInterface(REFIID iid, void** out) {
    if (iid == IID_IConfigurable && !settings_) {
        if (out) *out = nullptr;
        return out ? E_NOINTERFACE : E_POINTER;
    }
    return ComObject::QueryInterface(iid, out);
}

HRESULT CPluginEntry::get_Filter(IUnknown** out) {
    if (!out) return E_POINTER;
    return filter_->QueryInterface(IID_PPV_ARGS(out));
}

// The entry offers IObjectInfo and IIconSource for any filter, so a filter that lacks one shows it
// only here, as E_FAIL from the call.
HRESULT CPluginEntry::query_Object(REFIID iid, void** out) {
    ComPtr<IObjectInfo> info;
    if (FAILED(filter_.As(&info))) return E_FAIL;
    return info->query_Object(iid, out);
}

HRESULT CPluginEntry::get_Caption(const char16_t** kind, const char16_t** text) {
    ComPtr<IObjectInfo> info;
    if (FAILED(filter_.As(&info))) return E_FAIL;
    return info->get_Caption(kind, text);
}

HRESULT CPluginEntry::get_Properties(IUnknown** collection) {
    ComPtr<IObjectInfo> info;
    if (FAILED(filter_.As(&info))) return E_FAIL;
    return info->get_Properties(collection);
}

HRESULT CPluginEntry::get_Icon(HICON* icon) {
    ComPtr<IIconSource> source;
    if (FAILED(filter_.As(&source))) return E_FAIL;
    return source->get_Icon(icon);
}

HRESULT CPluginEntry::get_IconId(LONG* id) {
    ComPtr<IIconSource> source;
    if (FAILED(filter_.As(&source))) return E_FAIL;
    return source->get_IconId(id);
}

CPluginModule::CPluginModule(std::u16string path) : path_(std::move(path)) {
    load();
}

void CPluginModule::load() {
    using CreateFactory = HRESULT (*)(IFilterFactory**);
    if (!is_PluginFileName(path_)) return;
    // The plug-in's start-up code runs with its own folder as the current one.
    HMODULE library = win::load_LibraryInFolder(path_, win::this_Module());
    if (!library) return;
    // Pinned: the library stays mapped until the process ends, so a filter that a holder keeps past a reset
    // of the list still has its code. The load's own reference is never given back.
    HMODULE pinned = nullptr;
    // A module handle is the library's base address, so it can serve as the address that names the
    // module to pin.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCWSTR>(library), &pinned);
    auto create = reinterpret_cast<CreateFactory>(GetProcAddress(library, "CreateFilterFactoryW"));
    if (!create) return;
    ComPtr<IFilterFactory> factory;
    if (FAILED(create(&factory)) || !factory) return;
    ComPtr<IUnknown> listed;
    ComPtr<IFilterCollection> filters;
    if (FAILED(factory->get_Filters(&listed)) || !listed || FAILED(listed.As(&filters))) return;
    ComPtr<IEnumFilters> walk;
    if (FAILED(filters->get__NewEnum(&walk)) || !walk) return;
    for (;;) {
        IPluginFilter* batch[16] = {};
        ULONG fetched = 0;
        // S_FALSE marks the last batch: 20 filters come as 16 with S_OK, then 4 with S_FALSE.
        HRESULT hr = walk->Next(16, batch, &fetched);
        if (FAILED(hr)) break;
        for (ULONG i = 0; i < fetched; ++i) {
            ComPtr<IPluginFilter> filter;
            // Attach takes over the reference that Next handed out, and the entry adds its own.
            // Without it that reference would leak.
            filter.Attach(batch[i]);
            if (filter) entries_.push_back(com::make_object<CPluginEntry>(filter.Get()));
        }
        // The test for zero also stops an enumerator that keeps answering S_OK with nothing
        // fetched.
        if (fetched == 0 || hr != S_OK) break;
    }
}

HRESULT CPluginList::add_File(const char16_t* path) {
    if (!path) return E_INVALIDARG;
    if (!general().file_Exists(path)) return S_FALSE;
    // The module is kept even when loading gave it no entries, so S_OK does not mean that the file
    // had filters.
    modules_.push_back(std::make_unique<CPluginModule>(path));
    return S_OK;
}

HRESULT CPluginList::scan(const std::u16string& folder) {
    if (folder.empty()) return E_FAIL;
    // Sorted by name, so that the order of the filters (and which of two filters of one class id comes
    // first) does not depend on the file system.
    std::vector<std::u16string> found;
    std::error_code error;
    // With the error code given, a folder that cannot be opened yields an empty walk instead of an
    // exception, and the scan still ends in S_OK.
    for (const auto& item : std::filesystem::directory_iterator(win::to_NativePath(folder), error)) {
        if (!item.is_regular_file(error)) continue;
        std::u16string name = win::from_NativePath(item.path().filename().string());
        if (is_PluginFileName(name)) found.push_back(folder + u"/" + name);
    }
    // Compares code units, so capitals come before small letters: BU.gfl is loaded before aU.gfl.
    std::sort(found.begin(), found.end());
    for (const std::u16string& path : found)
        add_File(path.c_str());
    return S_OK;
}

}  // namespace plugins
