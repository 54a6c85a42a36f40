/*
 * Shows the filters of one plug-in file as a tree and opens further dialogs from it. Start-up and
 * the browse button both lead to load_PluginFile, which replaces the module and refills the tree;
 * activating an item opens its filter's information, and the context menu sends the command for
 * the about dialog. The tree items carry plain pointers to filters held through module_, so the
 * tree is emptied before the module goes, on a reload as well as when the window is destroyed.
 */
#include "Sievlook/CSievlookDlg.h"

#include <wx/iconbndl.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include "Sievlook/CAboutDlg.h"
#include "general/IGeneral.h"
#include "platform/resources/resources.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/images/Icons.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/menus/PopupMenu.h"
#include "platform/win/module.h"
#include "plugins/TavPlugins/dialogs/CPluginInfoDlg.h"
#include "plugins/TavPlugins/dialogs/DialogModule.h"
#include "plugins/TavPlugins/dialogs/FilterTree.h"

namespace sievlook {

namespace {

constexpr char16_t kPluginFiles[] = u"Plugins (*.gfl)|*.gfl||";

}  // namespace

// A null path is kept as an empty string, which stands for no file; loading waits for
// OnInitDialog, when the label and the tree exist.
CSievlookDlg::CSievlookDlg(const char16_t* path, HWND parent)
    : ui::Dialog(kTemplate, win::this_Module()), path_(path ? path : u""), parent_(parent) {}

CSievlookDlg::~CSievlookDlg() = default;

void CSievlookDlg::prepare(ui::DialogBuilder& builder) {
    ui::Dialog::prepare(builder);
    // A long path is shortened in its middle: the label keeps the width the row gives it.
    builder.custom(kPath, [](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        return new wxStaticText(parent, wxId, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_MIDDLE);
    });
}

INT_PTR CSievlookDlg::DoModal() {
    return ui::Dialog::DoModal(parent_);
}

// Null while there is no window or when the control is not found, so callers check the result.
wxTreeCtrl* CSievlookDlg::tree() const {
    return IsWindow() ? ui::control_Of<wxTreeCtrl>(GetDlgItem(kTree)) : nullptr;
}

bool CSievlookDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    plugins::translate_Dialog(hwnd());
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wx()))
        if (const wxBitmapBundle icon = ui::LoadIcon(win::this_Module(), static_cast<int>(kIcon));
            icon.IsOk()) {
            // The large and the small icon.
            wxIconBundle icons;
            for (int size : {16, 32})
                icons.AddIcon(icon.GetIcon(wxSize(size, size)));
            top->SetIcons(icons);
        }
    using ui::item;
    ui::apply_Panes(wx(), ui::vpane(5)
                              << (ui::hpane(5) << item(kPath, ui::grow_h | ui::centre) << item(kBrowse))
                              << item(kTree, ui::grow)
                              << (ui::hpane(5) << item(1) << ui::PaneItem{0, ui::grow_h} << item(2)));
    commands().on(kBrowse, [this] { browse(); });
    commands().on_range(kAboutCommand, kLastAboutCommand, [this](UINT id) { on_SysCommand(id); });
    if (wxTreeCtrl* filters = tree())
        filters->Bind(wxEVT_TREE_ITEM_ACTIVATED,
                      [this](wxTreeEvent& event) { show_FilterInfo(event.GetItem()); });
    // GTK gives no access to the window menu, so its about item is offered by the dialog's context menu.
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu asked for by keyboard carries no position; the menu then opens at the
        // mouse pointer.
        show_Menu(event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition());
    });
    if (!path_.empty()) load_PluginFile(path_.c_str());
    return true;
}

void CSievlookDlg::OnDestroy() {
    // tree() needs the live window, so the items are cleared before the base class does its own
    // teardown.
    if (wxTreeCtrl* filters = tree()) filters->DeleteAllItems();
    module_.reset();
    ui::Dialog::OnDestroy();
}

bool CSievlookDlg::load_PluginFile(const char16_t* path) {
    if (!path) return false;
    wxBusyCursor wait;
    // OnInitDialog passes path_'s own buffer here; the string's assignment copes with that
    // overlap.
    path_ = path;
    if (auto* label = ui::control_Of<wxStaticText>(GetDlgItem(kPath))) label->SetLabel(ui::to_Wx(path_));
    wxTreeCtrl* filters = tree();
    // The tree's items point into the module: they go first, then the module and its library.
    if (filters) filters->DeleteAllItems();
    // Without this reset the assignment below would build the new module while the old one was
    // still held.
    module_.reset();
    module_ = std::make_unique<plugins::CPluginModule>(path_);
    if (!filters) return true;
    const wxTreeItemId root = filters->AddRoot(wxString());
    for (const auto& entry : module_->entries()) {
        const char16_t* filterPath = nullptr;
        entry->get_Path(&filterPath, nullptr);
        plugins::insert_FilterPath(root, *filters, filterPath, entry.Get(), nullptr);
    }
    return true;
}

bool CSievlookDlg::on_SysCommand(UINT id) {
    // Both ends belong to the range: 16 and 31 open the dialog, 15 and 32 are refused. The sixteen
    // ids differ only in their low four bits, which Windows reserves for itself in system
    // commands.
    if (id < kAboutCommand || id > kLastAboutCommand) return false;
    CAboutDlg about;
    about.DoModal(hwnd());
    return true;
}

bool CSievlookDlg::show_FilterInfo(const wxTreeItemId& item) {
    wxTreeCtrl* filters = tree();
    IPluginFilter* filter = filters ? plugins::filter_Of(*filters, item) : nullptr;
    if (!filter) return false;
    plugins::CPluginInfoDlg information(nullptr, hwnd());
    information.set_Filter(filter);
    information.DoModal();
    return true;
}

void CSievlookDlg::browse() {
    // Created at the first browse and then shared by all later calls for the rest of the run.
    static IGeneral* const general = NewGeneral();
    const char16_t* chosen = general->get_FileName(true, kPluginFiles, path_.c_str(), hwnd());
    // A null or empty name leaves the present file and its tree as they are.
    if (chosen && *chosen) load_PluginFile(std::u16string(chosen).c_str());
}

void CSievlookDlg::show_Menu(const wxPoint& screen) {
    // The program's own text, as the window menu's item would have it.
    const auto text = res::find_String(win::this_Module(), kAboutText);
    if (!text || text->empty()) return;
    HMENU menu = ui::CreatePopupMenu();
    ui::AppendMenuW(menu, MF_STRING, kAboutCommand, std::u16string(*text).c_str());
    // Without TPM_RETURNCMD the choice is not returned but sent to this window as command 16,
    // where the range handler set in OnInitDialog passes it to on_SysCommand.
    ui::TrackPopupMenu(menu, TPM_RIGHTBUTTON, screen.x, screen.y, 0, hwnd(), nullptr);
    ui::DestroyMenu(menu);
}

}  // namespace sievlook
