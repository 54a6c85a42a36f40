/*
 * Keeps one folder name and one list of plug-ins, filled on first use. Finding, listing and
 * enumerating go through load_Plugins and then work on snapshots, so callers do not depend on how
 * long the list lives. Choosing runs a modal dialog that scans the folder for itself and yields a
 * class id, which find_Plugin then looks up in the manager's own list. Applying puts the filter's
 * work between two listener notifications. set_Folder drops the list first, because load_Plugins
 * keeps a list that is already there.
 */
#include "plugins/TavPlugins/PluginManager.h"

#include <cstring>

#include "TavCore/formats/plugins/FilterCollections.h"
#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "general/IGeneral.h"
#include "model/IClassInfo.h"
#include "model/IEnumObjectInfo.h"
#include "model/IObjectSequence.h"
#include "model/IPersonManager.h"
#include "platform/com/ConnectionContainer.h"
#include "platform/com/ListenerRelays.h"
#include "platform/ui/App.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StandardDialogs.h"
#include "platform/win/module.h"
#include "plugins/TavPlugins/FilterInfoList.h"
#include "plugins/TavPlugins/PluginsApp.h"
#include "plugins/TavPlugins/dialogs/CPluginSelectDlg.h"
#include "plugins/TavPlugins/dialogs/DialogModule.h"

namespace {

constexpr UINT kTextChooseFolder = 4567;

}  // namespace

namespace plugins {

namespace {

// The wait cursor for a scope.
class CWaitCursor {
public:
    // Begin and end are paired by the object's lifetime, so an early return ends the wait cursor
    // too. Copying is deleted because a copy would end it a second time.
    CWaitCursor() { general().begin_WaitCursor(); }
    ~CWaitCursor() { general().end_WaitCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

using FilterSnapshot = core::CVectorHolder<ComPtr<IUnknown>>;

// The plug-ins' own filter objects of the list, in list order.
ComPtr<FilterSnapshot> snapshot_Of(const CPluginList& list) {
    // The vector holds a reference to each filter, so dropping the list later does not change the
    // snapshot. Entries that fail or hand out null are skipped.
    std::vector<ComPtr<IUnknown>> filters;
    for (const auto& module : list.modules()) {
        for (const auto& entry : module->entries()) {
            ComPtr<IUnknown> filter;
            if (SUCCEEDED(entry->get_Filter(&filter)) && filter) filters.push_back(filter);
        }
    }
    return com::make_object<FilterSnapshot>(std::move(filters));
}

}  // namespace

// Cuts the module's path at its last separator: "/opt/tav/plugins.so" gives "/opt/tav". A
// backslash is looked for only when the path has no slash. Without a separator the result is
// empty.
std::u16string library_Folder() {
    char16_t path[260] = {};
    const DWORD length = GetModuleFileNameW(win::this_Module(), path, 260);
    // A length of 260 means the path was cut to fit the buffer, and 0 means the call failed. Both
    // give an empty name and so an empty folder.
    std::u16string_view name(path, length < 260 ? length : 0);
    std::size_t cut = name.rfind(u'/');
    if (cut == std::u16string_view::npos) cut = name.rfind(u'\\');
    return cut == std::u16string_view::npos ? std::u16string() : std::u16string(name.substr(0, cut));
}

// The current directory serves as the folder when the module handle is not known. The event
// container is aggregated with this object as its outer, and get_Inner() gives access to it.
CPluginManagerImpl::CPluginManagerImpl() : folder_(u".") {
    com::create_AggregatedConnectionContainer(events_.GetAddressOf(), get_Unknown());
    if (win::this_Module()) folder_ = library_Folder();
}

CPluginManagerImpl::~CPluginManagerImpl() = default;

// Wraps the call for IPluginManagerEvents sinks and leaves the round to relay_Connections. Having
// no connection container counts as success, so apply_Filter still goes on when nobody can listen.
template <class Call>
HRESULT CPluginManagerImpl::relay(Call call) {
    ComPtr<IConnectionPointContainer> container;
    if (!events_ || FAILED(events_.As(&container))) return S_OK;
    com::CCallOnSink<IPluginManagerEvents, Call> callback(std::move(call));
    return com::relay_Connections(container.Get(), IID_IPluginManagerEvents, &callback);
}

HRESULT CPluginManagerImpl::fire_Changed() {
    return relay([this](IPluginManagerEvents* sink) { return sink->on_Changed(this); });
}

// The result matters: apply_Filter gives up when this fails, before the filter has run.
HRESULT CPluginManagerImpl::fire_BeforeApply(IUnknown* target, IUnknown* filter) {
    return relay(
        [=, this](IPluginManagerEvents* sink) { return sink->on_BeforeApply(target, filter, this); });
}

HRESULT CPluginManagerImpl::fire_AfterApply(IUnknown* target, IUnknown* filter) {
    return relay([=, this](IPluginManagerEvents* sink) { return sink->on_AfterApply(target, filter, this); });
}

// Compares the class id with that of each filter in a fresh snapshot, and the first match wins.
// CLSID_SelectPlugin is not looked up but opens the selection dialog; choose_Plugin then comes
// back here with the id chosen there.
HRESULT CPluginManagerImpl::find_Plugin(IPluginFilter** out, const GUID* classId, HWND owner) {
    if (!out) return E_INVALIDARG;
    if (!classId) return E_FAIL;
    if (*classId == CLSID_SelectPlugin) return choose_Plugin(out, nullptr, owner);
    ComPtr<IFilterCollection> filters;
    if (FAILED(get_Plugins(&filters)) || !filters) return E_FAIL;
    int count = 0;
    filters->get_Count(&count);
    // The collection is indexed from 1 up to and including count. Filters without class
    // information are passed over.
    for (int i = 1; i <= count; ++i) {
        ComPtr<IPluginFilter> filter;
        ComPtr<IClassInfo> info;
        if (FAILED(filters->get_Item(i, &filter)) || !filter || FAILED(filter.As(&info)) || !info) continue;
        const GUID* id = info->get_ClassId();
        if (id && std::memcmp(id, classId, sizeof(GUID)) == 0)
            return filter->QueryInterface(IID_PPV_ARGS(out));
    }
    return E_FAIL;
}

HRESULT CPluginManagerImpl::get_Plugins(IFilterCollection** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    HRESULT hr = load_Plugins(folder_.c_str());
    if (FAILED(hr)) return hr;
    ComPtr<FilterSnapshot> snapshot = snapshot_Of(*list_);
    return core::make_FilterCollection(out, snapshot.Get(), core::HeldItems<IPluginFilter>{snapshot.Get()});
}

// An existing list is kept even if the folder differs from the one it was scanned from, so
// reset_Plugins has to drop it before another folder can be loaded. A null, empty or closed folder
// is refused before a list is made, which lets a later call try again.
HRESULT CPluginManagerImpl::load_Plugins(const char16_t* folder) {
    if (list_) return S_OK;
    if (!folder || !*folder || !general().can_EnterFolder(folder)) return E_INVALIDARG;
    list_ = std::make_unique<CPluginList>();
    return list_->scan(folder);
}

// While the listeners run, list_ is null and folder_ is empty, so a listener that calls
// get_Plugins gets E_INVALIDARG.
HRESULT CPluginManagerImpl::reset_Plugins() {
    // The old list goes after the listeners heard of the change.
    std::unique_ptr<CPluginList> old = std::move(list_);
    folder_.clear();
    return fire_Changed();
}

HRESULT CPluginManagerImpl::set_Folder(const char16_t* folder) {
    // Copied first because the caller may pass the pointer that get_Text handed out. It points
    // into folder_, which reset_Plugins clears. Listeners hear two changes, one with the folder
    // empty and one with the new folder set.
    std::u16string copy = folder ? folder : u"";
    reset_Plugins();
    folder_ = std::move(copy);
    return fire_Changed();
}

// A cancelled dialog gives E_FAIL and leaves folder_ as it was. After IDOK the dialog's folder is
// taken over even when the chosen filter turns out to have no class id.
HRESULT CPluginManagerImpl::select_Plugin(GUID* out, IUnknown* context, HWND owner) {
    if (!out) return E_INVALIDARG;
    // The dialog runs on the toolkit's thread only; without a toolkit there is nothing to choose from.
    if (!ui::is_Started() || !ui::is_UiThread() || !plugins_App().enter()) return E_FAIL;
    HWND parent = ui::IsWindow(owner) ? owner : ui::hwnd_Of(ui::default_Owner());
    CPluginSelectDlg dialog(context, parent);
    dialog.set_Folder(folder_);
    if (dialog.DoModal() != IDOK) return E_FAIL;
    // A plain copy: the manager's list stays as it is.
    folder_ = dialog.folder();
    // The pointer is borrowed from the dialog, which is local here, so the id is copied out before
    // the function returns.
    IUnknown* chosen = dialog.chosen_Filter();
    if (!chosen) return E_INVALIDARG;
    ComPtr<IClassInfo> info;
    const GUID* id =
        SUCCEEDED(chosen->QueryInterface(IID_PPV_ARGS(&info))) && info ? info->get_ClassId() : nullptr;
    // A filter without a class id cannot be found again.
    if (!id) return E_FAIL;
    *out = *id;
    return S_OK;
}

// The class id joins the two steps: the dialog's filter object comes from the dialog's own list,
// and find_Plugin hands out the manager's object with the same id.
HRESULT CPluginManagerImpl::choose_Plugin(IPluginFilter** out, IUnknown* context, HWND owner) {
    GUID chosen{};
    HRESULT hr = select_Plugin(&chosen, context, owner);
    if (FAILED(hr)) return hr;
    return find_Plugin(out, &chosen, owner);
}

HRESULT CPluginManagerImpl::apply_Plugin(IUnknown* selection, IUnknown* target, IUnknown* context,
                                         HWND owner) {
    ComPtr<IPluginFilter> filter;
    HRESULT hr = choose_Plugin(&filter, context, owner);
    if (FAILED(hr)) return hr;
    return apply_Filter(filter.Get(), selection, target, context, owner);
}

HRESULT CPluginManagerImpl::apply_Filter(IPluginFilter* filter, IUnknown* selection, IUnknown* target,
                                         IUnknown* context, HWND owner) {
    if (!filter) return E_INVALIDARG;
    HRESULT hr = fire_BeforeApply(target, filter);
    if (FAILED(hr)) return hr;
    // Starts after the first notification, so listeners that ask the user something do so under
    // the normal cursor. The closing notification still runs under the wait cursor.
    CWaitCursor wait;
    const LONG_PTR value = reinterpret_cast<LONG_PTR>(context);
    ComPtr<ITreeFilter> tree;
    // This is no either-or: a filter that answers both interfaces is applied twice, first to the
    // tree and then to the objects.
    if (SUCCEEDED(filter->QueryInterface(IID_PPV_ARGS(&tree))) && tree) {
        hr = tree->apply(target, value, owner);
        if (FAILED(hr)) return hr;
    }
    ComPtr<IObjectFilter> objects;
    if (SUCCEEDED(filter->QueryInterface(IID_PPV_ARGS(&objects))) && objects) {
        ComPtr<IPersonManager> persons;
        // When neither the selection nor the target answers as a person manager, the filter is
        // called with a null one.
        if (!selection || FAILED(selection->QueryInterface(IID_PPV_ARGS(&persons)))) {
            persons.Reset();
            if (target) target->QueryInterface(IID_PPV_ARGS(&persons));
        }
        hr = objects->apply(persons.Get(), target, value, owner);
        if (FAILED(hr)) return hr;
    }
    return fire_AfterApply(target, filter);
}

bool CPluginManagerImpl::load_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(u"PluginManager");
    const char16_t* value = nullptr;
    // set_Folder drops the list and tells the listeners; without a stored value both folder and
    // list stay as they are.
    if (store->read_String(u"PluginPath", &value, nullptr) && value) set_Folder(value);
    return store->pop_Section();
}

bool CPluginManagerImpl::save_Settings(IProperties* store) {
    if (!store) return false;
    store->push_Section(u"PluginManager");
    store->write_String(u"PluginPath", folder_.c_str());
    return store->pop_Section();
}

// Having no folder chosen, or one that cannot be entered, gives false and leaves the present
// folder and list alone.
bool CPluginManagerImpl::Configure(HWND owner, IUnknown*, LONG_PTR) {
    const char16_t* title = dialog_Text(kTextChooseFolder);
    const char16_t* chosen = general().get_FolderName(title, folder_.c_str(), owner);
    if (!chosen || !general().can_EnterFolder(chosen)) return false;
    set_Folder(chosen);
    return !folder_.empty();
}

HRESULT CPluginManagerImpl::get_Filters(IUnknown** out) {
    if (!out) return E_INVALIDARG;
    // A local of the exact type is needed because IFilterCollection** does not convert to
    // IUnknown**. It starts as null, so a failed load hands out null.
    IFilterCollection* filters = nullptr;
    HRESULT hr = get_Plugins(&filters);
    *out = filters;
    return hr;
}

// The pointer leads into folder_ and holds until the folder changes, so a caller that keeps the
// text must copy it.
HRESULT CPluginManagerImpl::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = folder_.c_str();
    return S_OK;
}

HRESULT CPluginManagerImpl::get_Text(const char16_t** text) {
    return get_String(text);
}

HRESULT CPluginManagerImpl::put_Text(const char16_t* text) {
    return set_Folder(text);
}

HRESULT CPluginManagerImpl::get_Collection(IUnknown** out) {
    return get_Filters(out);
}

HRESULT CPluginManagerImpl::get_Caption(const char16_t** kind, const char16_t** text) {
    if (kind) *kind = u"Plug-In Manager";
    if (text) *text = folder_.c_str();
    return S_OK;
}

// Unlike get_Plugins, this does not report a folder that cannot be loaded: the caller gets a
// collection over an empty snapshot.
HRESULT CPluginManagerImpl::get_Properties(IUnknown** collection) {
    if (!collection) return E_POINTER;
    *collection = nullptr;
    ComPtr<IFilterCollection> filters;
    ComPtr<FilterSnapshot> snapshot;
    if (SUCCEEDED(load_Plugins(folder_.c_str())) && list_)
        snapshot = snapshot_Of(*list_);
    else
        snapshot = com::make_object<FilterSnapshot>(std::vector<ComPtr<IUnknown>>{});
    IObjectSequence* sequence = nullptr;
    HRESULT hr =
        core::make_Collection(&sequence, snapshot.Get(), core::HeldItems<IObjectInfo>{snapshot.Get()});
    *collection = sequence;
    return hr;
}

// A failed load is not passed on. The list is then made from a null collection, and the result is
// that of make_FilterInfoList.
HRESULT CPluginManagerImpl::get_Filters(IFilterInfoList** out) {
    if (!out) return E_POINTER;
    ComPtr<IFilterCollection> filters;
    if (FAILED(get_Plugins(&filters))) filters.Reset();
    return make_FilterInfoList(out, filters.Get());
}

HRESULT CPluginManagerImpl::create_Object(REFIID iid, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid != IID_IFileFilters) return E_FAIL;
    *out = static_cast<IFileFilters*>(this);
    // The pointer is handed out as a counted reference, which the caller has to release.
    AddRef();
    return S_OK;
}

}  // namespace plugins

extern "C" TAV_EXPORT HRESULT CreatePluginManagerW(IPluginManager** out) {
    // The library stays for the rest of the process: its loader may let go of it while the manager it made
    // (and the filters it handed out) are still held.
    HMODULE pinned = nullptr;
    // A module handle is an address inside its module, which is why it can serve for the lookup by
    // address.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       reinterpret_cast<LPCWSTR>(win::this_Module()), &pinned);
    return com::create_object<plugins::CPluginManagerImpl, com::FailureAs<E_INVALIDARG>>(out);
}
