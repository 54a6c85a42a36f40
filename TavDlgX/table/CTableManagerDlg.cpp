/*
 * Offers a table manager's configurations in a choice control and shows the picked one in an
 * embedded editor dialog. set_Objects finds the manager and the persons, and fill_Configurations
 * turns the manager into list entries. A pick then runs through get_SelectedConfiguration to
 * show_Configuration, which hands the editor the persons and after them the configuration. The
 * entries carry bare pointers, so configurations_ has to hold its references for as long as the
 * entries exist. Opening a file loads into the same manager and fills the list again.
 */
#include "TavDlgX/table/CTableManagerDlg.h"

#include <wx/choice.h>

#include "TavCommon/settings/Properties.h"
#include "TavCore/foundation/module/LinkedModule.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dialogs/ObjectHelpers.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "general/IGeneral.h"
#include "model/IEnumTableConfigs.h"
#include "model/IPluginManager.h"
#include "model/ITableConfigList.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace {

constexpr int kTableManagerIcon = 9001, kTableManagerIconAway = 9002;
constexpr const char16_t* kFileFilter = u"Configurationen (*.TableConfig)|*.TableConfig||";

}  // namespace

CTableManagerDlg::CTableManagerDlg(IUnknown* context) : CEditDlg(kTableManagerTemplate, context, nullptr) {}

CTableManagerDlg::~CTableManagerDlg() = default;

HRESULT CTableManagerDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kMenu);
    return S_OK;
}

// The manager and the persons are looked up independently, and only a missing manager makes the
// call fail, through fill_Configurations. Without persons the dialog still works; get_Persons then
// fails and show_Configuration skips that step.
HRESULT CTableManagerDlg::set_Objects(IUnknown* object, IUnknown* other) {
    HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) return hr;
    tableManager_.Attach(
        static_cast<ITableManager*>(query_ObjectOrOther(com::iid_of<ITableManager>, object, other)));
    persons_.Attach(query_ObjectOrOther(com::iid_of<IPersonManager>, object, other));
    return set_Manager(tableManager_.Get());
}

HRESULT CTableManagerDlg::get_Object(REFIID iid, void** out) {
    // The cast is sound because the identifier was just compared: out really points to an
    // IFieldSet pointer here.
    if (iid == com::iid_of<IFieldSet>) return get_NewConfiguration(reinterpret_cast<IFieldSet**>(out));
    return CEditDlg::get_Object(iid, out);
}

HRESULT CTableManagerDlg::clear() {
    configurations_.clear();
    if (auto* list = ui::control_Of<wxItemContainer>(GetDlgItem(kList))) list->Clear();
    clear_SubObjects();
    return S_OK;
}

HRESULT CTableManagerDlg::enable_Controls(bool enable) {
    return CEditDlgBase::enable_Controls(enable, {kListLabel, kList});
}

HRESULT CTableManagerDlg::update_Enabling() {
    return enable_Controls(true);
}

HRESULT CTableManagerDlg::set_Manager(ITableManager* manager) {
    return fill_Configurations(manager);
}

// Reads the configurations into a local vector first, so a manager that fails to deliver them
// leaves both the list and configurations_ as they were. A null manager instead empties the dialog
// and reports E_FAIL.
HRESULT CTableManagerDlg::fill_Configurations(ITableManager* manager) {
    if (!manager) {
        clear();
        return E_FAIL;
    }
    std::vector<ComPtr<ITableConfig>> read;
    ComPtr<ITableConfigList> list;
    HRESULT hr = manager->get_Configs(&list);
    if (FAILED(hr)) return hr;
    for (com::CursorOf<ITableConfigList> cursor(list.Get()); !cursor.at_End(); cursor.advance())
        read.emplace_back(cursor.get());
    // The old configurations go after the new ones are read: the list's entries point to them.
    auto* choice = ui::control_Of<wxChoice>(GetDlgItem(kList));
    if (choice) choice->Clear();
    for (const auto& configuration : read) {
        ComPtr<IStringable> named;
        const char16_t* name = nullptr;
        // A configuration that cannot name itself gets no entry but stays in configurations_, so
        // positions in the two may differ. With three configurations of which the second has no
        // name interface, the list shows two, and entry 1 is configurations_[2]. Look
        // configurations up by an entry's client data, not by its index.
        if (!choice || FAILED(configuration->QueryInterface(IID_PPV_ARGS(&named))) || !named) continue;
        named->get_String(&name);
        choice->Append(ui::to_Wx(name ? name : u""), static_cast<void*>(configuration.Get()));
    }
    // Releases the previous references, which is possible only now that Clear has removed the
    // entries pointing to them.
    configurations_ = std::move(read);
    return S_OK;
}

HRESULT CTableManagerDlg::get_Persons(IPersonManager** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!persons_) return E_FAIL;
    return persons_->QueryInterface(IID_PPV_ARGS(out));
}

// Fails with E_FAIL when nothing is picked and with E_INVALIDARG when the entry carries no
// pointer; out is null in both cases.
HRESULT CTableManagerDlg::get_SelectedConfiguration(ITableConfig** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    auto* choice = ui::control_Of<wxChoice>(GetDlgItem(kList));
    const int selected = choice ? choice->GetSelection() : wxNOT_FOUND;
    if (selected == wxNOT_FOUND) return E_FAIL;
    auto* configuration = static_cast<ITableConfig*>(choice->GetClientData(static_cast<unsigned>(selected)));
    if (!configuration) return E_INVALIDARG;
    // The entry holds a bare pointer without a reference, so the caller's reference is added here
    // and the caller must release it.
    configuration->AddRef();
    *out = configuration;
    return S_OK;
}

HRESULT CTableManagerDlg::embedded(IEditDialog** out) {
    *out = nullptr;
    const HRESULT hr =
        query_Control(GetDlgItem(kConfigHost), com::iid_of<IEditDialog>, reinterpret_cast<void**>(out));
    // A query that succeeds without delivering a dialog counts as a failure, so callers may use
    // the editor after checking the result alone.
    return SUCCEEDED(hr) && !*out ? E_FAIL : hr;
}

// The persons go to the editor before the configuration, so it already has them when set_Objects
// arrives. A null configuration is passed on as it is, which happens when nothing is picked.
HRESULT CTableManagerDlg::show_Configuration(ITableConfig* configuration) {
    ComPtr<IEditDialog> editor;
    HRESULT hr = embedded(&editor);
    if (FAILED(hr)) return hr;
    ComPtr<IPersonManager> persons;
    ComPtr<IObjectSource> source;
    if (SUCCEEDED(get_Persons(&persons)) && SUCCEEDED(editor->QueryInterface(IID_PPV_ARGS(&source))) &&
        source)
        (void)source->put(com::iid_of<IPersonManager>, persons.Get());  // without them no common fields only
    return editor->set_Objects(configuration, tableManager_.Get());
}

// Marks the matching entry and shows the configuration. Setting the selection from code raises no
// choice event in wxWidgets, hence the direct call at the end. A configuration that is not in the
// list is still shown, while the list keeps its selection.
HRESULT CTableManagerDlg::select_Configuration(ITableConfig* configuration) {
    auto* choice = ui::control_Of<wxChoice>(GetDlgItem(kList));
    if (configuration && choice)
        for (int item = static_cast<int>(choice->GetCount()) - 1; item >= 0; --item) {
            auto* entry = static_cast<ITableConfig*>(choice->GetClientData(static_cast<unsigned>(item)));
            // Compares object identity, since the same object may be reached through different
            // interface pointers.
            if (entry && com::is_SameObject(entry, configuration)) {
                choice->SetSelection(item);
                break;
            }
        }
    return show_Configuration(configuration);
}

HRESULT CTableManagerDlg::get_NewConfiguration(IFieldSet** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IEditDialog> editor;
    HRESULT hr = embedded(&editor);
    if (FAILED(hr)) return hr;
    ComPtr<IFieldSet> checked;
    if (FAILED(hr = editor->QueryInterface(IID_PPV_ARGS(&checked)))) return hr;
    if (!tableManager_) return E_FAIL;
    // The editor itself serves as the field set: the manager builds the new configuration from the
    // fields the editor reports.
    return tableManager_->new_Config(out, checked.Get());
}

// ---- configuration files

const char16_t* CTableManagerDlg::ask_Path(bool open) {
    return linked::general().get_FileName(open, kFileFilter, nullptr, hwnd());
}

HRESULT CTableManagerDlg::open_File(ITableManager* manager) {
    const char16_t* path = ask_Path(true);
    return path ? load_File(path, manager) : E_INVALIDARG;
}

// The list is filled again only after a successful load, because the manager may then hold other
// configurations than the entries show.
HRESULT CTableManagerDlg::load_File(const char16_t* path, ITableManager* manager) {
    ComPtr<IProperties> store;
    store.Attach(create_IniSettings(path));
    if (!store) return E_FAIL;
    HRESULT hr = load_Object(store.Get(), manager);
    if (SUCCEEDED(hr)) hr = set_Manager(manager);
    return hr;
}

HRESULT CTableManagerDlg::save_FileAs(ITableManager* manager) {
    const char16_t* path = ask_Path(false);
    return path ? save_File(path, manager) : E_INVALIDARG;
}

HRESULT CTableManagerDlg::save_File(const char16_t* path, ITableManager* manager) {
    ComPtr<IProperties> store;
    store.Attach(create_IniSettings(path));
    if (!store) return E_FAIL;
    return save_Object(store.Get(), manager);
}

// ---- window

void CTableManagerDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // Has the builder create a CHoverButton for this control; OnInitDialog finds it by that type
    // and would otherwise leave it without icons and menu.
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CTableManagerDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kTableManagerIcon, kTableManagerIconAway);
        button->set_Menu(win::this_Module(), kMenu, hwnd());
    }
    ComPtr<IUnknown> context;
    get_Context(&context);
    // The embedded dialog must be hosted before embedded() can find it and before the layout
    // places its control.
    host_Dialog(*this, kConfigHost, kConfigKind, context.Get());
    OnInit({});
    ComPtr<IEditDialog> editor;
    if (SUCCEEDED(embedded(&editor))) OnInitSubItem(editor.Get());
    ui::apply_Panes(
        wx(),
        ui::vpane(2) << (ui::hpane(2) << ui::item(kListLabel, ui::grow_h) << ui::item(kMenuButton))
                     << ui::item(kList, ui::grow_h) << ui::item(kConfigHost, ui::grow),
        0);
    add_Commands();
    // Bound to the list's id, because choice events travel up from child windows and could also
    // come from inside the embedded dialog. If the selection cannot be read, the pointer stays
    // null and the editor is given no configuration.
    Bind(
        wxEVT_CHOICE,
        [this](wxCommandEvent&) {
            ComPtr<ITableConfig> configuration;
            get_SelectedConfiguration(&configuration);
            show_Configuration(configuration.Get());
        },
        kList);
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu opened from the keyboard brings no position, so the menu then appears at
        // the mouse pointer.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
    update_Enabling();
    return true;
}

void CTableManagerDlg::add_Commands() {
    // Reads tableManager_ at each update instead of capturing its value, so open and save follow a
    // manager that set_Objects brings in later.
    const auto managed = [this](ui::CmdUI& ui) { ui.Enable(tableManager_ != nullptr); };
    commands().on(kNew, [] {});
    commands().on(kOpen, [this] { open_File(tableManager_.Get()); });
    commands().on_update(kOpen, managed);
    commands().on(kSave, [this] { save_FileAs(tableManager_.Get()); });
    commands().on_update(kSave, managed);
    commands().on(kDelete, [] {});
}
