/*
 * Gathers the plug-in manager's filters into one map for import and one for export, keyed by file
 * extension, and passes a chosen file on to the filter that has its extension. Both apply methods
 * run the same chain: populate fills the maps, the base class's apply follows, then find_Filter
 * picks the entry for file_ and gives it the file name, and that filter's own apply does the work.
 * The dialog's filter list and the check of a chosen name read the same maps, so populate has to
 * come first. The target is released at the end whatever the outcome.
 */
#include "plugins/TavImportExport/SupportedFilters.h"

#include "TavCommon/settings/IFileFilters.h"
#include "general/IGeneral.h"
#include "model/IFileLink.h"
#include "platform/resources/resources.h"
#include "plugins/TavImportExport/ImportExportModule.h"
#include "plugins/framework/PluginModule.h"

namespace {

constexpr UINT kTextExportGroup = 4660;
constexpr UINT kTextImportGroup = 4678;
constexpr UINT kTextAllImports = 4694;
constexpr UINT kTextAllExports = 4695;
constexpr ULONG kBatch = 16;

constexpr GUID kImportClass = {0x818B917B, 0xE073, 0x42D1, {0xA8, 0x43, 0x40, 0x04, 0x71, 0x14, 0x46, 0x2A}};
constexpr GUID kExportClass = {0xFEDC7352, 0xFD77, 0x4386, {0x96, 0xF8, 0x61, 0x2E, 0xB3, 0x78, 0x83, 0x86}};

// The text after the file name's last ".", or none.
std::optional<std::u16string> extension_Of(const std::u16string& file) {
    // Only a dot in the last path component counts: in "C:\data.v2\tree" the last dot is at 7 and
    // the last slash at 10, so there is no extension, while "tree.ged" gives "ged". A name ending
    // in a dot gives an empty text, not none.
    const std::size_t dot = file.rfind(u'.');
    const std::size_t slash = file.find_last_of(u"/\\");
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return std::nullopt;
    return file.substr(dot + 1);
}

}  // namespace

namespace importexport {

template <class Kind>
HRESULT CSupportedFilter<Kind>::populate() {
    if (!manager_) {
        HRESULT hr = get_PluginManager(&manager_);
        if (FAILED(hr)) return hr;
    }
    if (!manager_) return E_FAIL;
    ComPtr<IFilterCollection> filters;
    ComPtr<IEnumFilters> walk;
    HRESULT hr = manager_->get_Plugins(&filters);
    if (FAILED(hr) || !filters) return FAILED(hr) ? hr : E_FAIL;
    hr = filters->get__NewEnum(&walk);
    if (FAILED(hr) || !walk) return FAILED(hr) ? hr : E_FAIL;
    // COM gives an object one IUnknown pointer, so comparing it with a filter's identity finds
    // this filter even when it is reached through another interface.
    IUnknown* self = this->get_Unknown();
    for (;;) {
        IPluginFilter* batch[kBatch] = {};
        ULONG fetched = 0;
        hr = walk->Next(kBatch, batch, &fetched);
        for (ULONG i = 0; i < fetched && i < kBatch; ++i) {
            ComPtr<IPluginFilter> filter;
            // Attach takes over the reference that Next handed out, so it is released on the early
            // continue below as well.
            filter.Attach(batch[i]);
            ComPtr<IFilterInfo> info;
            const char16_t *key = nullptr, *name = nullptr;
            if (!filter || FAILED(filter.As(&info)) || FAILED(info->get_Key(&key)) || !key) continue;
            info->get_Name(&name);
            ComPtr<IUnknown> identity;
            filter.As(&identity);
            const bool isSelf = identity.Get() == self;
            // A filter that offers both interfaces lands in both maps; one with neither is passed
            // over.
            for (auto [map, iid] :
                 {std::pair{&imports_, IID_ITreeFilter}, std::pair{&exports_, IID_IObjectFilter}}) {
                ComPtr<IUnknown> face;
                if (FAILED(filter->QueryInterface(iid, com::void_pp(&face))) || !face) continue;
                CollectedFilter& entry = (*map)[key];
                entry.filter = isSelf ? nullptr : face;
                entry.name = name ? name : u"";
            }
        }
        // A short batch ends the walk as well: 35 filters arrive as 16, 16 and 3, and the third
        // batch stops the loop.
        if (hr != S_OK || fetched < kBatch) break;
    }
    return S_OK;
}

template <class Kind>
std::u16string CSupportedFilter<Kind>::filter_Text(bool save) const {
    std::u16string text;
    // A key "ged" named "GEDCOM" adds "GEDCOM (*.ged)|*.ged|"; the extra bar at the end closes the
    // list, also when the map is empty.
    for (const auto& [key, entry] : save ? exports_ : imports_)
        text += entry.name + u" (*." + key + u")|*." + key + u"|";
    return text + u"|";
}

template <class Kind>
bool CSupportedFilter<Kind>::check_Name(bool save) const {
    const std::optional<std::u16string> extension = extension_Of(this->file_);
    if (!extension || this->file_.empty()) return false;
    const FilterMap& map = save ? exports_ : imports_;
    if (!map.count(*extension)) return false;
    return save || plugin::general().file_Exists(this->file_.c_str());
}

template <class Kind>
const char16_t* CSupportedFilter<Kind>::build_Path() {
    const bool exporting = std::is_same_v<Kind, plugin::CFileExportFilter>;
    if (this->pathText_.empty())
        this->pathText_ =
            std::u16string(plugin::load_String(exporting ? kTextExportGroup : kTextImportGroup)) + u"/" +
            plugin::load_String(exporting ? kTextAllExports : kTextAllImports);
    return this->pathText_.c_str();
}

template <class Kind>
HRESULT CSupportedFilter<Kind>::ask_FileName(bool save, HWND owner) {
    const std::u16string filter = filter_Text(save);
    const std::u16string before = this->file_;
    // A file name that already passes the check skips the dialog. Otherwise the user is asked
    // until a name passes or the dialog returns none, which puts the former name back.
    while (!check_Name(save)) {
        const char16_t* chosen = plugin::general().get_FileName(!save, filter.c_str(), nullptr, owner);
        if (!chosen || !*chosen) {
            this->file_ = before;
            return E_FAIL;
        }
        this->file_ = chosen;
    }
    return S_OK;
}

template <class Kind>
HRESULT CSupportedFilter<Kind>::find_Filter(bool save, REFIID iid, void** out) {
    *out = nullptr;
    const std::optional<std::u16string> extension = extension_Of(this->file_);
    if (!extension) return E_FAIL;
    const FilterMap& map = save ? exports_ : imports_;
    auto found = map.find(*extension);
    // The collecting filter's own entry has a null face, so it ends here instead of calling
    // itself.
    if (found == map.end() || !found->second.filter) return E_FAIL;
    ComPtr<IFileLink> link;
    if (SUCCEEDED(found->second.filter.As(&link))) {
        // A filter that refuses the chosen file would run on the file it had before.
        const HRESULT hr = link->put_RelativePath(nullptr, this->file_.c_str());
        if (FAILED(hr)) return hr;
    }
    return found->second.filter->QueryInterface(iid, out);
}

// The template's members are defined in this source file, so both kinds are instantiated here for
// other sources to link against.
template class CSupportedFilter<plugin::CFileImportFilter>;
template class CSupportedFilter<plugin::CFileExportFilter>;

HRESULT CSupportedImportFilter::apply(IUnknown* target, LONG_PTR value, HWND owner) {
    HRESULT hr = populate();
    if (SUCCEEDED(hr)) hr = CFileImportFilter::apply(target, value, owner);
    if (SUCCEEDED(hr)) {
        // The filter that takes the file checks it itself, and asks no more.
        ComPtr<ITreeFilter> filter;
        // This also hands over the file name, so it must come before the inner apply.
        const HRESULT found = find_Filter(false, IID_PPV_ARGS(&filter));
        if (FAILED(found))
            hr = found;
        else if (filter)
            hr = filter->apply(target, value, owner);
    }
    release_Target();
    return hr;
}

const GUID* CSupportedImportFilter::get_FilterClass() {
    return &kImportClass;
}

HRESULT CSupportedExportFilter::apply(IUnknown* objects, IUnknown* target, LONG_PTR value, HWND owner) {
    HRESULT hr = populate();
    if (SUCCEEDED(hr)) hr = CFileExportFilter::apply(objects, target, value, owner);
    if (SUCCEEDED(hr)) {
        ComPtr<IObjectFilter> filter;
        const HRESULT found = find_Filter(true, IID_PPV_ARGS(&filter));
        if (FAILED(found))
            hr = found;
        else if (filter)
            hr = filter->apply(objects, target, value, owner);
    }
    release_Target();
    return hr;
}

const GUID* CSupportedExportFilter::get_FilterClass() {
    return &kExportClass;
}

}  // namespace importexport
