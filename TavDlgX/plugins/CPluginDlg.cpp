/*
 * Shows the manager's filters in two trees and applies the chosen one to the family tree and
 * persons that set_Objects delivers. OnInitDialog restores the cached class ids and wires the
 * trees, but the manager is fetched later, from the paint handler through load_Lists, which then
 * fills both trees. Menu commands find their filter with current_Filter, an activated item takes
 * the selection of its own tree, and both ways of applying end in apply_Filter, which also updates
 * the cache and its tree. OnDestroy empties the trees, saves the cache and ends the connections.
 */
#include "TavDlgX/plugins/CPluginDlg.h"

#include <wx/treectrl.h>
#include <wx/utils.h>

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dialogs/ObjectHelpers.h"
#include "appcontext/CAppContext.h"
#include "model/IBusyEvents.h"
#include "model/IClassInfo.h"
#include "model/IEditDialog.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"

namespace {

constexpr UINT kPluginIcon = 8991, kPluginIconSecond = 8992;
constexpr char16_t kSettingsSection[] = u"CPluginDlg";

// The filter a tree item carries.
class FilterData final : public wxTreeItemData {
public:
    // The tree control owns its item data and deletes it with the item, so each item holds one
    // reference to its filter and deleting the items gives those references back.
    explicit FilterData(IPluginFilter* filter) : filter(filter) {}
    ComPtr<IPluginFilter> filter;
};

// Returns a counted pointer, so the filter outlives its tree item. No tree, no selection and an
// item without data, such as the root, all give an empty pointer.
ComPtr<IPluginFilter> selected_Filter(wxTreeCtrl* tree) {
    if (!tree) return {};
    const wxTreeItemId item = tree->GetSelection();
    if (!item.IsOk()) return {};
    auto* data = dynamic_cast<FilterData*>(tree->GetItemData(item));
    return data ? data->filter : ComPtr<IPluginFilter>();
}

// The first object of the two that answers the interface.
template <class Interface>
ComPtr<Interface> first_Of(IUnknown* object, IUnknown* other) {
    // The order decides: when both objects answer the interface, the first one wins.
    ComPtr<Interface> found;
    for (IUnknown* candidate : {object, other})
        if (candidate && SUCCEEDED(candidate->QueryInterface(IID_PPV_ARGS(&found)))) return found;
    return {};
}

}  // namespace

CPluginDlg::CPluginDlg(IUnknown* context) : CEditDlg(kPluginTemplate, context, nullptr) {}

CPluginDlg::~CPluginDlg() = default;

// The base class answers first. The manager events are served by a member object, so the pointer
// handed out is that of managerEvents_ and not of the dialog itself.
void* CPluginDlg::query_Face(REFIID iid) {
    if (void* face = CEditDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<IPluginManagerEvents>) return static_cast<IPluginManagerEvents*>(&managerEvents_);
    return nullptr;
}

HRESULT CPluginDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kMenu);
    return S_OK;
}

// The tree and persons are replaced only when the base class accepts the objects, and become null
// when neither object offers them. The current person is left as it was.
HRESULT CPluginDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    if (SUCCEEDED(hr)) {
        tree_ = first_Of<IFamilyTree>(object, other);
        persons_ = first_Of<IPersonManager>(object, other);
        if (tree_) {
            // The list is made on demand because reset drops it.
            if (!busyConnection_) common::CreateAdviseList(&busyConnection_);
            ComPtr<IBusyEvents> busy;
            if (busyConnection_ && SUCCEEDED(QueryInterface(IID_PPV_ARGS(&busy))))
                busyConnection_->advise(tree_.Get(), busy.Get(), com::iid_of<IBusyEvents>);
        }
    }
    // This runs after a failure as well, so the controls match whatever tree is still held.
    update_Enabling();
    return hr;
}

// Drops the objects but keeps the manager, so the lists stay filled while update_Enabling greys
// them for want of a tree.
HRESULT CPluginDlg::reset() {
    person_ = nullptr;
    persons_ = nullptr;
    // The connection to the tree ends before the pane's reference to the tree goes.
    if (busyConnection_) busyConnection_->clear();
    busyConnection_ = nullptr;
    tree_ = nullptr;
    const HRESULT hr = CEditDlg::reset();
    update_Enabling();
    return hr;
}

// The caller receives its own reference. Without a tree the result is E_FAIL and the out pointer
// is null.
HRESULT CPluginDlg::get_Tree(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = tree_ ? static_cast<IUnknown*>(tree_.Get()) : nullptr;
    if (!*out) return E_FAIL;
    (*out)->AddRef();
    return S_OK;
}

HRESULT CPluginDlg::get_Person(IPerson** out) {
    if (!out) return E_POINTER;
    *out = person_.Get();
    if (!*out) return E_FAIL;
    (*out)->AddRef();
    return S_OK;
}

HRESULT CPluginDlg::get_PluginManager(IPluginManager** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    CAppContext* app = get_AppContext();
    return app ? app->get_PluginManager(out) : E_FAIL;
}

// Gives null before the window exists, so the callers test the result.
wxTreeCtrl* CPluginDlg::tree_Of(int id) const {
    return IsWindow() ? ui::control_Of<wxTreeCtrl>(GetDlgItem(id)) : nullptr;
}

// For example "a/b/c.dll" gives "c.dll". A slash takes precedence even if a backslash follows it:
// "x/y\z" gives "y\z". A path without either is shown whole, and null gives an empty label.
std::u16string CPluginDlg::filter_Label(const char16_t* path) {
    const std::u16string text = path ? path : u"";
    auto cut = text.rfind(u'/');
    if (cut == std::u16string::npos) cut = text.rfind(u'\\');
    return cut == std::u16string::npos ? text : text.substr(cut + 1);
}

// Runs at every paint, so it returns S_FALSE at once when the manager is held. A failure leaves
// manager_ null, and the next paint tries again.
HRESULT CPluginDlg::load_Lists() {
    if (manager_) return S_FALSE;
    ComPtr<IPluginManager> manager;
    HRESULT hr = get_PluginManager(&manager);
    if (FAILED(hr) || !manager) return FAILED(hr) ? hr : E_FAIL;
    ComPtr<common::IAdviseList> connection;
    if (FAILED(hr = common::CreateAdviseList(&connection))) return hr;
    // A manager without connection points still lists its filters; it only tells no changes.
    connection->advise(manager.Get(), static_cast<IPluginManagerEvents*>(&managerEvents_),
                       com::iid_of<IPluginManagerEvents>);
    // The members are set before the lists are filled because fill_Plugins and fill_Cache read
    // manager_ and would show empty trees without it.
    manager_ = std::move(manager);
    managerConnection_ = std::move(connection);
    fill_Plugins();
    fill_Cache();
    update_Enabling();
    return S_OK;
}

HRESULT CPluginDlg::fill_Tree(int id, const std::vector<ComPtr<IPluginFilter>>& filters) {
    wxTreeCtrl* tree = tree_Of(id);
    if (!tree) return E_FAIL;
    // Repainting is held back until Thaw. The only early return lies above this line, so the two
    // calls stay paired.
    tree->Freeze();
    tree->DeleteAllItems();
    const wxTreeItemId root = tree->AddRoot(wxString());
    for (const ComPtr<IPluginFilter>& filter : filters) {
        // The path stays null when the call does not set it, and filter_Label turns that into an
        // empty text.
        const char16_t* path = nullptr;
        filter->get_Path(&path, nullptr);
        const int image = images_ ? images_->add_Icon(filter.Get()) : -1;
        tree->AppendItem(root, ui::to_Wx(filter_Label(path)), image, image, new FilterData(filter.Get()));
    }
    // Only the full list is sorted by label. The cache tree keeps the order of its ids, most
    // recent first.
    if (id == kPluginTree) tree->SortChildren(root);
    tree->Thaw();
    return S_OK;
}

// Also called when the manager reports a change. The old items go first, so without a manager, or
// when its collection cannot be read, the tree ends up empty.
HRESULT CPluginDlg::fill_Plugins() {
    pluginItems_.clear();
    if (manager_) {
        ComPtr<IFilterCollection> plugins;
        int count = 0;
        if (SUCCEEDED(manager_->get_Plugins(&plugins)) && plugins && SUCCEEDED(plugins->get_Count(&count))) {
            // The collection counts from 1: a count of 3 reads items 1, 2 and 3. An item that
            // cannot be fetched is left out.
            for (int index = 1; index <= count; ++index) {
                ComPtr<IPluginFilter> filter;
                if (SUCCEEDED(plugins->get_Item(index, &filter)) && filter) pluginItems_.push_back(filter);
            }
        }
    }
    const HRESULT hr = fill_Tree(kPluginTree, pluginItems_);
    update_Enabling();
    return hr;
}

// The cache holds only class ids, so each one is looked up at the manager again to get a filter
// object for the tree.
HRESULT CPluginDlg::fill_Cache() {
    cacheItems_.clear();
    // Filters the manager no longer knows show nothing and stay in the cache.
    if (manager_) {
        for (const GUID& id : cache_.ids()) {
            ComPtr<IPluginFilter> filter;
            if (SUCCEEDED(manager_->find_Plugin(&filter, &id, hwnd())) && filter)
                cacheItems_.push_back(filter);
        }
    }
    return fill_Tree(kCacheTree, cacheItems_);
}

// A menuTree_ of 0 means that the menu did not come from a tree. A tree without a selection falls
// through: a context menu over the plug-in tree with nothing selected there still acts on the
// filter selected in the cache tree.
ComPtr<IPluginFilter> CPluginDlg::current_Filter() const {
    if (menuTree_ != 0)
        if (ComPtr<IPluginFilter> filter = selected_Filter(tree_Of(menuTree_))) return filter;
    if (ComPtr<IPluginFilter> filter = selected_Filter(tree_Of(kCacheTree))) return filter;
    return selected_Filter(tree_Of(kPluginTree));
}

// The caller must hold its own reference to the filter, as the handlers here do with a ComPtr:
// fill_Cache deletes the cache items, and with them the reference held by the item that was just
// activated.
HRESULT CPluginDlg::apply_Filter(IPluginFilter* filter) {
    if (!filter) return E_INVALIDARG;
    // The persons come from set_Objects, else from the tree, else from the current person. The
    // result stays local, so persons_ is not changed by the fallback.
    ComPtr<IPersonManager> persons = persons_;
    if (!persons && tree_) tree_->QueryInterface(IID_PPV_ARGS(&persons));
    if (!persons && person_) person_->QueryInterface(IID_PPV_ARGS(&persons));
    ComPtr<IClassInfo> info;
    GUID id{};
    if (SUCCEEDED(filter->QueryInterface(IID_PPV_ARGS(&info))) && info->get_ClassId()) {
        id = *info->get_ClassId();
        // The id is cached before the filter runs, so a filter that fails or is cancelled also
        // moves to the front.
        cache_.put_Front(id);
        fill_Cache();
    }
    // A filter given no person it can start from asks for one, or works on the persons alone.
    ComPtr<IEditDialog> dialog;
    if (SUCCEEDED(filter->QueryInterface(IID_PPV_ARGS(&dialog))))
        (void)dialog->set_Objects(static_cast<IUnknown*>(person_.Get()),
                                  static_cast<IUnknown*>(persons.Get()));
    ComPtr<IUnknown> context;
    get_Context(&context);
    // The context travels as a plain number that carries no reference. The local ComPtr keeps the
    // object alive until apply returns.
    const LONG_PTR value = reinterpret_cast<LONG_PTR>(context.Get());
    // A filter offering both interfaces is applied as an object filter, with persons and tree; the
    // tree filter interface is tried only after that. S_FALSE means it has neither.
    ComPtr<IObjectFilter> objects;
    if (SUCCEEDED(filter->QueryInterface(IID_PPV_ARGS(&objects))))
        return objects->apply(persons.Get(), tree_.Get(), value, hwnd());
    ComPtr<ITreeFilter> whole;
    if (SUCCEEDED(filter->QueryInterface(IID_PPV_ARGS(&whole))))
        return whole->apply(tree_.Get(), value, hwnd());
    return S_FALSE;
}

// Applying needs both the manager and a tree, which may arrive in either order, so each place that
// changes one of them calls this. It does nothing before the window exists; OnInitDialog calls it
// again.
void CPluginDlg::update_Enabling() {
    if (!IsWindow()) return;
    const bool on = manager_ && tree_;
    enable_Window(GetDlgItem(kMenuButton), on);
    enable_Controls(on, {kCacheTree, kPluginTree});
}

// The cache lies in its own section below "default". That section is popped before load_Settings,
// so the pane's general settings are read one level higher. save_CacheSettings must keep the same
// nesting or the values are not found again.
bool CPluginDlg::load_CacheSettings() {
    ComPtr<IProperties> store = create_RegistrySettings();
    if (!store) return false;
    store->set_Section(u"default");
    store->push_Section(kSettingsSection);
    cache_.load(*store);
    store->pop_Section();
    return load_Settings(store.Get());
}

bool CPluginDlg::save_CacheSettings() {
    ComPtr<IProperties> store = create_RegistrySettings();
    if (!store) return false;
    store->set_Section(u"default");
    store->push_Section(kSettingsSection);
    cache_.save(*store);
    store->pop_Section();
    return save_Settings(store.Get());
}

void CPluginDlg::add_Commands() {
    const auto withFilter = [this](ui::CmdUI& ui) { ui.Enable(current_Filter() != nullptr); };
    commands().on(kEdit, [this] {
        if (ComPtr<IPluginFilter> filter = current_Filter()) {
            ComPtr<IUnknown> context;
            get_Context(&context);
            ::configure_Object(filter.Get(), hwnd(), tree_.Get(), reinterpret_cast<LONG_PTR>(context.Get()));
        }
    });
    // The ComPtr in the condition keeps the filter alive while apply_Filter rebuilds the cache
    // tree.
    commands().on(kApply, [this] {
        if (ComPtr<IPluginFilter> filter = current_Filter()) apply_Filter(filter.Get());
    });
    commands().on(kInfo, [this] {
        ComPtr<IUnknown> context;
        get_Context(&context);
        if (ComPtr<IPluginFilter> filter = current_Filter()) filter->show_Info(context.Get(), hwnd());
    });
    // This one opens the configuration of the manager itself, so it depends on no selection.
    commands().on(kFolder, [this] {
        ComPtr<IUnknown> context;
        get_Context(&context);
        if (manager_)
            ::configure_Object(manager_.Get(), hwnd(), tree_.Get(),
                               reinterpret_cast<LONG_PTR>(context.Get()));
    });
    for (UINT id : {kEdit, kApply, kInfo})
        commands().on_update(id, withFilter);
    commands().on_update(kFolder, [this](ui::CmdUI& ui) { ui.Enable(manager_ != nullptr); });
    commands().on(kMenuButton, [this] {
        wxWindow* button = ui::window_Of(GetDlgItem(kMenuButton));
        if (!button) return;
        // Forgets the tree of an earlier context menu, which would otherwise still decide what
        // current_Filter returns.
        menuTree_ = 0;
        // The menu opens at the lower left corner of the button: a button 20 pixels high gives the
        // client point (0, 20), turned into screen coordinates.
        const wxPoint corner = button->ClientToScreen(wxPoint(0, button->GetSize().y));
        const POINT at{corner.x, corner.y};
        track_MenuResource(kMenu, &at);
    });
}

// Makes the menu button a CHoverButton, the type OnInitDialog casts to before it sets the icons.
void CPluginDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CPluginDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    // The ids have to be read before the first paint, when fill_Cache turns them into tree items.
    load_CacheSettings();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton))))
        button->set_IconResource(win::this_Module(), kPluginIcon, kPluginIconSecond);
    images_ = std::make_unique<CTavImageList>(CTavImageList::create_Small(wx()));
    for (int id : {kCacheTree, kPluginTree}) {
        wxTreeCtrl* tree = tree_Of(id);
        if (!tree) continue;
        // SetImageList leaves the ownership with images_, so the trees only borrow the list.
        tree->SetImageList(images_->images());
        tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this, tree](wxTreeEvent&) {
            if (ComPtr<IPluginFilter> filter = selected_Filter(tree)) apply_Filter(filter.Get());
        });
        // The label shows only the last part of the path, so the tooltip gives the whole of it.
        tree->Bind(wxEVT_TREE_ITEM_GETTOOLTIP, [tree](wxTreeEvent& event) {
            auto* data = dynamic_cast<FilterData*>(tree->GetItemData(event.GetItem()));
            const char16_t* path = nullptr;
            if (data && data->filter && SUCCEEDED(data->filter->get_Path(&path, nullptr)) && path)
                event.SetToolTip(ui::to_Wx(path));
        });
    }
    using ui::item;
    ui::apply_Panes(
        wx(),
        ui::vpane(2) << (ui::hpane(5) << item(kCacheLabel, ui::grow_h | ui::centre) << item(kMenuButton))
                     << item(kCacheTree, ui::grow) << item(kPluginLabel, ui::grow_h)
                     << item(kPluginTree, ui::grow),
        2);
    add_Commands();
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu opened by keyboard reports no position; the mouse position then stands in
        // for it.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        // Stays 0 when the point lies over neither tree. The loop sets it before the menu opens
        // because the enabling of the commands already asks current_Filter.
        menuTree_ = 0;
        for (int id : {kCacheTree, kPluginTree})
            if (wxTreeCtrl* tree = tree_Of(id); tree && tree->GetScreenRect().Contains(at)) menuTree_ = id;
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
    wx()->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        load_Lists();
        // Skip passes the event on, so the normal painting still takes place.
        event.Skip();
    });
    OnInit({});
    update_Enabling();
    return true;
}

void CPluginDlg::OnDestroy() {
    // Deleting the items releases the filters they hold while the manager is still there.
    for (int id : {kCacheTree, kPluginTree})
        if (wxTreeCtrl* tree = tree_Of(id)) tree->DeleteAllItems();
    save_CacheSettings();
    cacheItems_.clear();
    pluginItems_.clear();
    if (busyConnection_) busyConnection_->clear();
    busyConnection_ = nullptr;
    // The manager's events are cut off before the reference to it goes, and the base class is torn
    // down last.
    if (managerConnection_) managerConnection_->clear();
    managerConnection_ = nullptr;
    manager_ = nullptr;
    CEditDlg::OnDestroy();
}
