/*
 * Lets the user pick a filter from the plug-in folder, scanned into a list of the dialog's own.
 * load_PluginTree fills the tree and reads the filters' settings; on_Selected then keeps picture,
 * texts and buttons in step with the focused item. Applying stores the filter in chosen_ and
 * closes with IDOK, after which the caller reads it while the dialog object still exists. Settings
 * are written back before each reload and on destruction, so both must happen while the list is
 * still there.
 */
#include "plugins/TavPlugins/dialogs/CPluginSelectDlg.h"

#include <wx/imaglist.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include "TavCommon/settings/CRegistrySettings.h"
#include "appcontext/CAppContext.h"
#include "model/IBabel.h"
#include "model/IClassInfo.h"
#include "model/IConfigurable.h"
#include "platform/com/guid.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/images/Icons.h"
#include "platform/ui/images/ImageStrip.h"
#include "platform/ui/menus/Menus.h"
#include "platform/win/module.h"
#include "plugins/TavPlugins/dialogs/CPictureStatic.h"
#include "plugins/TavPlugins/dialogs/CPluginInfoDlg.h"
#include "plugins/TavPlugins/dialogs/DialogModule.h"
#include "plugins/TavPlugins/dialogs/FilterImageList.h"
#include "plugins/TavPlugins/dialogs/FilterTree.h"
#include "plugins/TavPlugins/dialogs/PopupMenus.h"
#include "streams/stringable.h"

namespace plugins {

namespace {

constexpr char16_t kSettingsSection[] = u"PluginDlg";
constexpr int kImageSize = 16;

// The plug-in's own object behind an entry (the entry itself when it hands out none).
ComPtr<IUnknown> own_Filter(IPluginFilter* entry) {
    ComPtr<IUnknown> filter;
    ComPtr<IFilterEntry> wrapper;
    if (entry && SUCCEEDED(entry->QueryInterface(IID_PPV_ARGS(&wrapper))) && wrapper)
        wrapper->get_Filter(&filter);
    if (!filter) filter = entry;
    return filter;
}

void set_Label(HWND dialog, int id, const std::u16string& text) {
    if (auto* label = ui::control_Of<wxStaticText>(ui::GetDlgItem(dialog, id))) {
        label->SetLabel(ui::to_Wx(text));
        // Wrap breaks the label's text to the present width, so it has to follow every SetLabel.
        // Labels without the fixed-size flag are left in one piece.
        if (label->HasFlag(wxST_NO_AUTORESIZE)) label->Wrap(label->GetSize().x);
    }
}

void enable(HWND dialog, int id, bool on) {
    if (wxWindow* control = ui::window_Of(ui::GetDlgItem(dialog, id))) control->Enable(on);
}

}  // namespace

CPluginSelectDlg::CPluginSelectDlg(IUnknown* context, HWND parent)
    : CTemplateDialog(kTemplate, context, parent), list_(std::make_unique<CPluginList>()) {}

// The settings are saved first because that walks the list. The chosen filter is let go before the
// list it came from.
CPluginSelectDlg::~CPluginSelectDlg() {
    save_FilterSettings();
    chosen_.Reset();
    list_.reset();
}

// Null while the dialog has no window or the control is missing, so callers check the result each
// time.
wxTreeCtrl* CPluginSelectDlg::tree() const {
    return IsWindow() ? ui::control_Of<wxTreeCtrl>(GetDlgItem(kTree)) : nullptr;
}

CPictureStatic* CPluginSelectDlg::picture() const {
    return IsWindow() ? dynamic_cast<CPictureStatic*>(ui::window_Of(GetDlgItem(kPicture))) : nullptr;
}

void CPluginSelectDlg::prepare(ui::DialogBuilder& builder) {
    CTemplateDialog::prepare(builder);
    // The item must be made as a CPictureStatic here, since picture() finds it again by a dynamic
    // cast to that type.
    builder.custom(kPicture, [](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        return new CPictureStatic(parent, wxId, wxDefaultPosition, wxDefaultSize);
    });
    // The description keeps the column's width: a long text wraps at its words and is cut, it never widens
    // the label past the dialog.
    builder.custom(kDescription, [](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        return new wxStaticText(parent, wxId, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxST_NO_AUTORESIZE);
    });
}

bool CPluginSelectDlg::OnInitDialog() {
    CTemplateDialog::OnInitDialog();
    wxTreeCtrl* filters = tree();
    if (filters) {
        states_ = std::make_unique<wxImageList>(kImageSize, kImageSize, true);
        for (const wxBitmap& image : ui::load_ImageStrip(win::this_Module(), static_cast<int>(kStateImages),
                                                         kImageSize, RGB(255, 255, 255)))
            states_->Add(image);
        // The tree does not take over an image list set this way, so states_ has to keep it alive
        // for as long as the tree uses it.
        filters->SetStateImageList(states_.get());
    }
    // Filled before the tree's events are bound below, so selection changes during the fill do not
    // reach on_Selected. The call at the end brings the controls up to date once.
    load_PluginTree();
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wx()))
        if (const wxBitmapBundle icon = ui::LoadIcon(win::this_Module(), static_cast<int>(kIcon), kImageSize);
            icon.IsOk())
            top->SetIcon(icon.GetIcon(wxSize(kImageSize, kImageSize)));
    using ui::item;
    ui::apply_Panes(wx(), ui::vpane(5)
                              << item(kTreeLabel, ui::grow_h)
                              << (ui::hpane(5)
                                  << (ui::vpane(5) << item(kTree, ui::grow) << item(kClassId, ui::grow_h))
                                  << (ui::vpane(5) << item(kSettings) << item(kPicture, ui::centre)
                                                   << item(kDescription, ui::grow_v)))
                              << (ui::hpane(5) << item(1) << ui::PaneItem{0, ui::grow_h} << item(2)));
    add_Commands();
    if (filters) {
        filters->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) { on_Selected(); });
        filters->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) { configure_Selected(); });
        // The tip joins the file name and the filter's path with " : ". Items without a filter, or
        // whose path cannot be read, set no tip.
        filters->Bind(wxEVT_TREE_ITEM_GETTOOLTIP, [filters](wxTreeEvent& event) {
            IPluginFilter* entry = filter_Of(*filters, event.GetItem());
            const char16_t* path = nullptr;
            HMODULE module = nullptr;
            if (!entry || FAILED(entry->get_Path(&path, &module))) return;
            event.SetToolTip(ui::to_Wx(module_FileName(module) + u" : " + (path ? path : u"")));
        });
    }
    // The tree tells of its menu itself (mouse or menu key); other windows of the dialog by the toolkit's
    // context menu event.
    if (filters)
        filters->Bind(wxEVT_TREE_ITEM_MENU, [this](wxTreeEvent&) { show_Menu(wxGetMousePosition()); });
    Bind(wxEVT_CONTEXT_MENU, [this, filters](wxContextMenuEvent& event) {
        // The tree's own menu event already shows the menu, so answering here as well would show
        // it twice.
        if (filters && event.GetEventObject() == filters) return;
        // A context menu opened by key carries no position, so the mouse position is used instead.
        show_Menu(event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition());
    });
    on_Selected();
    return true;
}

void CPluginSelectDlg::OnDestroy() {
    // The control lets go of the filter's picture while it still exists, before the base class
    // handles the destruction.
    if (CPictureStatic* shown = picture()) shown->set_Object(nullptr);
    CTemplateDialog::OnDestroy();
}

void CPluginSelectDlg::add_Commands() {
    // Looks the entry up at each update, so information and apply follow the present selection.
    const auto withFilter = [this](ui::CmdUI& state) { state.Enable(selected_Entry() != nullptr); };
    commands().on(kSettings, [this] { configure_Selected(); });
    commands().on(kInformation, [this] { show_Information(); });
    commands().on_update(kInformation, kInformation, withFilter);
    // Apply from the menu and the dialog's default button share one action. Button 1 is switched
    // on and off in on_Selected.
    for (UINT id : {kApply, 1u})
        commands().on(id, [this] { apply_Selected(); });
    commands().on_update(kApply, kApply, withFilter);
}

// The order matters. The old filters save their settings while they are still listed, and the tree
// items that lead to them go before the list does. The new filters read their settings last, once
// the scan has found them. On the first call the list is still empty, so nothing is saved.
void CPluginSelectDlg::load_PluginTree() {
    wxBusyCursor wait;
    save_FilterSettings();
    wxTreeCtrl* filters = tree();
    if (filters) filters->DeleteAllItems();
    chosen_.Reset();
    list_.reset();
    list_ = std::make_unique<CPluginList>();
    list_->scan(folder_);
    // The tree lets go of the old pictures only once it shows the new ones.
    std::unique_ptr<CFilterImageList> old = std::move(images_);
    // Must exist before the tree is filled, because each insertion is handed this image list.
    images_ = std::make_unique<CFilterImageList>();
    fill_FilterTree();
    if (filters) filters->SetImageList(images_->images());
    old.reset();
    load_FilterSettings();
}

void CPluginSelectDlg::fill_FilterTree() {
    wxTreeCtrl* filters = tree();
    if (!filters || !list_) return;
    const wxTreeItemId root = filters->AddRoot(wxString());
    for (const auto& module : list_->modules())
        for (const auto& entry : module->entries()) {
            const char16_t* path = nullptr;
            // The module is not wanted here, so null is passed for it. The path starts as null and
            // goes on as it is when the entry sets none.
            entry->get_Path(&path, nullptr);
            insert_FilterPath(root, *filters, path, entry.Get(), images_.get());
        }
}

// Every filter of every file keeps its settings in the one section.
void CPluginSelectDlg::store_FilterSettings(bool save) {
    if (!list_ || list_->modules().empty()) return;
    ComPtr<IProperties> store = create_RegistrySettings();
    if (!store) return;
    store->push_Section(kSettingsSection);
    for (const auto& module : list_->modules())
        for (const auto& entry : module->entries()) {
            ComPtr<IConfigurable> settings;
            if (FAILED(entry->QueryInterface(IID_PPV_ARGS(&settings))) || !settings) continue;
            if (save)
                settings->save_Settings(store.Get());
            else
                settings->load_Settings(store.Get());
        }
    store->pop_Section();
}

void CPluginSelectDlg::save_FilterSettings() {
    store_FilterSettings(true);
}

void CPluginSelectDlg::load_FilterSettings() {
    store_FilterSettings(false);
}

// Goes by the focused item of the tree. The pointer is borrowed and carries no reference for the
// caller.
IPluginFilter* CPluginSelectDlg::selected_Entry() const {
    wxTreeCtrl* filters = tree();
    return filters ? filter_Of(*filters, filters->GetFocusedItem()) : nullptr;
}

HRESULT CPluginSelectDlg::get_SelectedFilter(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    IPluginFilter* entry = selected_Entry();
    if (!entry) return E_FAIL;
    *out = own_Filter(entry).Detach();
    return S_OK;
}

// Everything is set again on each call, with empty texts for whatever the filter does not offer,
// so nothing of the previous filter stays on show.
void CPluginSelectDlg::on_Selected() {
    IPluginFilter* entry = selected_Entry();
    enable(hwnd(), 1, entry != nullptr);
    std::u16string description, classId;
    bool configurable = false;
    if (entry) {
        if (CPictureStatic* shown = picture()) shown->set_Object(entry);
        // Description and class id are asked of the plug-in's own object, while the picture and
        // the settings button go by the list entry.
        const ComPtr<IUnknown> filter = own_Filter(entry);
        ComPtr<IStringable> text;
        const char16_t* value = nullptr;
        if (SUCCEEDED(filter.As(&text)) && text && SUCCEEDED(text->get_String(&value)) && value)
            description = value;
        ComPtr<IClassInfo> info;
        if (SUCCEEDED(filter.As(&info)) && info && info->get_ClassId())
            classId = com::to_U16String(*info->get_ClassId());
        ComPtr<IConfigurable> settings;
        configurable = SUCCEEDED(entry->QueryInterface(IID_PPV_ARGS(&settings))) && settings;
    } else if (CPictureStatic* shown = picture()) {
        shown->set_Object(nullptr);
    }
    set_Label(hwnd(), kDescription, description);
    set_Label(hwnd(), kClassId, classId);
    enable(hwnd(), kSettings, configurable);
}

// Also reached by activating a tree item, where no disabled button stands in the way, so it checks
// the filter and its settings for itself.
void CPluginSelectDlg::configure_Selected() {
    ComPtr<IUnknown> filter;
    ComPtr<IConfigurable> settings;
    if (SUCCEEDED(get_SelectedFilter(&filter)) && SUCCEEDED(filter.As(&settings)) && settings)
        settings->Configure(hwnd(), context(), 0);
}

void CPluginSelectDlg::show_Information() {
    ComPtr<IUnknown> filter;
    ComPtr<IPluginFilter> face;
    // The plug-in's own object need not answer IPluginFilter; without that interface no dialog
    // opens. The local references keep the filter alive while the information dialog runs.
    if (FAILED(get_SelectedFilter(&filter)) || FAILED(filter.As(&face)) || !face) return;
    CPluginInfoDlg information(context(), hwnd());
    information.set_Filter(face.Get());
    information.DoModal();
}

// With no filter selected the dialog stays open, and an earlier choice is cleared. IDOK is
// therefore sent just when chosen_ is set.
void CPluginSelectDlg::apply_Selected() {
    chosen_.Reset();
    get_SelectedFilter(&chosen_);
    if (chosen_) EndDialog(IDOK);
}

void CPluginSelectDlg::show_Menu(const wxPoint& screen) {
    HMENU menu = ui::LoadMenu(win::this_Module(), kMenu);
    if (!ui::IsMenu(menu)) return;
    // The context is null when the library's application object is not running; the menu then
    // keeps the texts of its resource.
    CAppContext* app = dialog_Context();
    if (IBabel* language = app ? app->get_Language() : nullptr) language->translate_Menu(menu);
    // Has to come before the menu is shown, so that its items reflect the present selection. The
    // menu is loaded anew for each use and destroyed after tracking.
    update_MenuCommands(menu, hwnd());
    track_OwnerDrawMenu(menu, POINT{screen.x, screen.y}, context(), hwnd());
    ui::DestroyMenu(menu);
}

}  // namespace plugins
