// The person list's menu (9068): its commands and their states, the context menu itself with the person
// editing commands (menu 9034), sorting, the extremes of the list and opening a whole subtree.
#include <wx/wupdlock.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/persons/CPersonListDlg.h"
#include "TavDlgX/persons/CPersonTreeCtrl.h"
#include "appcontext/CAppContext.h"
#include "model/IBabel.h"
#include "model/IConfigurable.h"
#include "model/IFamilyTree.h"
#include "model/IPerson.h"
#include "model/IPersonLink.h"
#include "model/ISortOrder.h"
#include "model/IStandardEvents.h"
#include "platform/ui/menus/Menus.h"

using tavdlgx::CPersonTreeCtrl;

// The listeners hear of the menu before it is built, and a failing code from them keeps it from
// opening. With editing allowed, the menu is put together from two resources, translated, tracked
// and destroyed here; otherwise the plain resource is tracked.
HRESULT CPersonListDlg::show_Menu(POINT at) {
    hide_Hint();
    ComPtr<IPerson> person;
    // The result is not checked: without a selection the listeners are still called, with a null
    // person.
    get_Selected(IID_PPV_ARGS(&person));
    if (HRESULT hr = fire_ContextMenu(at.x, at.y, person.Get()); FAILED(hr))
        return log_EditFailure("CPersonListDlg::OnContextMenu", hr);
    if (!is_EditAllowed()) return track_MenuResource(kPersonListMenu, &at);
    // The edit commands join the menu as a popup of its first popup.
    HMENU menu = ui::LoadMenu(menu_Module(), kPersonListMenu);
    if (!ui::IsMenu(menu)) return E_FAIL;
    // If the edit menu cannot be loaded, the list's menu is still shown, just without that popup.
    if (HMENU edit = ui::LoadMenu(menu_Module(), kPersonEditMenu); ui::IsMenu(edit)) {
        HMENU popup = ui::GetSubMenu(edit, 0);
        // RemoveMenu detaches the popup without destroying it, so for a moment no menu owns it.
        // AppendMenuW hands it to the new menu; if that fails, it has to be destroyed by hand. If
        // RemoveMenu itself fails, the popup still belongs to the edit menu and goes with it
        // below.
        if (popup && ui::RemoveMenu(edit, 0, MF_BYPOSITION) &&
            !ui::AppendMenuW(ui::GetSubMenu(menu, 0), MF_POPUP, reinterpret_cast<UINT_PTR>(popup), u"0x300f"))
            ui::DestroyMenu(popup);
        ui::DestroyMenu(edit);
    }
    // Translation comes after the joining, so that one call receives the list's entries and the
    // edit commands together. Without a context or language the resource texts stay.
    if (CAppContext* context = get_AppContext())
        if (IBabel* babel = context->get_Language()) babel->translate_Menu(menu);
    const HRESULT hr = track_ContextMenu(menu, &at);
    ui::DestroyMenu(menu);
    return hr;
}

// Pairs each command with an update handler that sets its state. The lambdas hold this, so the map
// must not be used after the dialog is gone.
void CPersonListDlg::add_Commands() {
    ui::CommandMap& map = commands();
    auto listReady = [this](ui::CmdUI& cmd) { cmd.Enable(can_Work()); };
    // Does nothing when no person is selected or the person does not offer IConfigurable.
    map.on(kInformation, [this] {
        ComPtr<IPerson> person;
        get_Selected(IID_PPV_ARGS(&person));
        ComPtr<IUnknown> context;
        get_Context(&context);
        ComPtr<IConfigurable> settings;
        if (person && SUCCEEDED(person.As(&settings))) settings->Configure(hwnd(), context.Get(), 0);
    });
    map.on_update(kInformation, kInformation, listReady);
    map.on(kPersonList, [this] {
        ComPtr<IPersonManager> merged;
        if (FAILED(get_List(&merged))) return;
        ComPtr<IFamilyTree> familyTree;
        if (HRESULT hr = get_FamilyTree(&familyTree); FAILED(hr)) {
            log_EditFailure("CPersonListDlg::OnViewPersons", hr);
            return;
        }
        if (const HRESULT shown = display_Object(com::iid_of<IPersonManager>, merged.Get(), familyTree.Get());
            FAILED(shown))
            log_EditFailure("CPersonListDlg::OnViewPersons", shown);
    });
    map.on_update(kPersonList, kPersonList, listReady);
    map.on(kCopy, [this] {
        if (const HRESULT hr = copy(); FAILED(hr)) log_EditFailure("CPersonListDlg::OnEditCopy", hr);
    });
    map.on_update(kCopy, kCopy, [this](ui::CmdUI& cmd) {
        CPersonTreeCtrl* tree = this->tree();
        cmd.Enable(tree && tree->GetSelection().IsOk());
    });
    map.on(kPaste, [this] {
        if (const HRESULT hr = paste(); FAILED(hr)) log_EditFailure("CPersonListDlg::OnEditPaste", hr);
    });
    // The comparison with S_OK is deliberate: S_FALSE is also a success code, and SUCCEEDED would
    // enable the command for it.
    map.on_update(kPaste, kPaste, [this](ui::CmdUI& cmd) { cmd.Enable(can_Paste() == S_OK); });
    map.on(kRefresh, [this] { refresh_View(); });
    map.on_update(kRefresh, kRefresh, listReady);
    map.on(kFind, [this] { find_AndSelect(); });
    map.on_update(kFind, kFind, listReady);
    for (const auto& [id, kind] :
         {std::pair{kMaxDescendants, 9}, std::pair{kMaxAncestors, 10}, std::pair{kMaxDepth, 8}}) {
        // A lambda cannot portably capture a structured binding, so the kind is copied into a
        // plain constant first.
        const LONG extreme = kind;
        map.on(id, [this, extreme] { select_Extreme(extreme); });
        map.on_update(id, id, listReady);
    }
    map.on(kExpand, [this] {
        if (CPersonTreeCtrl* tree = this->tree()) expand_All(tree->GetSelection());
    });
    map.on_update(kExpand, kExpand, [this](ui::CmdUI& cmd) {
        CPersonTreeCtrl* tree = this->tree();
        cmd.Enable(can_Work() && tree && tree->GetSelection().IsOk());
    });
    struct Sort {
        UINT id;
        LONG kind;
        const char* method;
    };
    // Each lambda copies its Sort entry, because the list being looped over is gone once the loop
    // ends; the method names are literals and stay valid.
    for (const Sort& sort : {Sort{kSortById, 0, "CPersonListDlg::OnSortById"},
                             Sort{kSortByDate, 1, "CPersonListDlg::OnSortByDate"},
                             Sort{kSortByGivenName, 2, "CPersonListDlg::OnSortByGivenName"},
                             Sort{kSortByLastName, 3, "CPersonListDlg::OnSortByLastName"}}) {
        map.on(sort.id, [this, sort] { sort_By(sort.kind, sort.method); });
        map.on_update(sort.id, sort.id, [this, sort](ui::CmdUI& cmd) {
            // The tick follows the comparer in use. If it reports key 2, kSortByGivenName is
            // ticked and the other three are cleared; without a comparer all four are disabled.
            cmd.Enable(comparer_ && can_Work());
            LONG key = -1;
            if (comparer_ && SUCCEEDED(comparer_->get_Key(&key))) cmd.SetCheck(key == sort.kind ? 1 : 0);
        });
    }
    // The person editing commands go to the edit handler part, on the list's selection.
    map.on_range(kFirstCommand, kLastCommand, [this](UINT id) { OnCommandRange(id); });
    // One handler serves the whole range and asks by cmd.id; a command stays disabled unless the
    // edit handler sets the flag.
    map.on_update(kFirstCommand, kLastCommand, [this](ui::CmdUI& cmd) {
        bool enabled = false;
        OnUpdateCommandRange(cmd.id, &enabled);
        cmd.Enable(enabled);
    });
    map.on(kSendMail, [this] {
        ComPtr<IFamilyTree> familyTree;
        if (HRESULT hr = get_FamilyTree(&familyTree); FAILED(hr)) {
            log_EditFailure("CPersonListDlg::OnFileSendEmail", hr);
            return;
        }
        if (const HRESULT sent = send_Mail(familyTree.Get()); FAILED(sent))
            log_EditFailure("CPersonListDlg::OnFileSendEmail", sent);
    });
    map.on_update(kSendMail, kSendMail, [this](ui::CmdUI& cmd) {
        ComPtr<IFamilyTree> familyTree;
        cmd.Enable(SUCCEEDED(get_FamilyTree(&familyTree)) && familyTree);
    });
}

// The family tree picks the extreme among the listed persons; its answer is read through
// IPersonLink and that person is selected. For kMaxAncestors the kind is 10. Any failure on the
// way returns before the selection is touched.
HRESULT CPersonListDlg::select_Extreme(LONG kind) {
    ComPtr<IFamilyTree> familyTree;
    ComPtr<IPersonManager> merged;
    if (HRESULT hr = get_FamilyTree(&familyTree); FAILED(hr)) return hr;
    if (HRESULT hr = get_List(&merged); FAILED(hr)) return hr;
    ComPtr<IUnknown> set;
    // A success code with a null set becomes E_FAIL, as the query on the next step needs an
    // object.
    if (HRESULT hr = familyTree->get_PersonSet(kind, merged.Get(), &set); FAILED(hr) || !set)
        return FAILED(hr) ? hr : E_FAIL;
    ComPtr<IPersonLink> link;
    if (FAILED(set.As(&link))) return E_INVALIDARG;
    ComPtr<IPerson> person;
    if (HRESULT hr = link->get_Person(&person); FAILED(hr)) return hr;
    return set_Selected(person.Get());
}

// The busy cursor and the update lock last for the whole recursion and end with this scope. The
// visited set starts empty on each call, so an earlier expansion does not hold back a later one.
HRESULT CPersonListDlg::expand_All(const wxTreeItemId& item) {
    if (!item.IsOk()) return E_INVALIDARG;
    wxBusyCursor wait;
    wxWindowUpdateLocker locked(wx());
    std::set<IUnknown*> visited;
    return expand_Subtree(item, visited);
}

// Works depth first. A person met again returns S_OK with that item left unexpanded, so a person
// reachable by two paths is opened once and a cycle ends. Items that are not persons are expanded
// without this check.
HRESULT CPersonListDlg::expand_Subtree(const wxTreeItemId& item, std::set<IUnknown*>& visited) {
    CPersonTreeCtrl* tree = this->tree();
    CPersonTreeCtrl::Item* data = tree ? tree->item_Data(item) : nullptr;
    if (!data || !data->object) return E_FAIL;
    if (data->person) {
        // COM promises equal pointers for the same object only for IUnknown, so the set compares
        // that identity and not the stored interface.
        ComPtr<IUnknown> identity;
        data->object.As(&identity);
        if (!visited.insert(identity.Get()).second) return S_OK;
    }
    // Expanding comes before the children are read, so that items added by the expansion are found
    // too.
    tree->Expand(item);
    // The children are collected first because the recursion may change the tree while the cookie
    // is in use.
    std::vector<wxTreeItemId> children;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
         child = tree->GetNextChild(item, cookie))
        children.push_back(child);
    // A child's failure is ignored, so its siblings are still expanded.
    for (const wxTreeItemId& child : children)
        expand_Subtree(child, visited);
    return S_OK;
}

// ---- sorting

HRESULT CPersonListDlg::sort_By(LONG kind, const char* method) {
    // Without a factory nothing changes, neither the direction nor the comparer.
    if (!sortFactory_) return S_FALSE;
    // The direction is shared by all four sorts and flips on each call, whatever the kind:
    // starting from false, sorting by date passes 1 and then sorting by last name passes 0.
    sortDirection_ = !sortDirection_;
    comparer_.Reset();
    ComPtr<IUnknown> made;
    HRESULT hr = sortFactory_->new_Comparer(kind, sortDirection_ ? 1 : 0, &made);
    if (SUCCEEDED(hr)) hr = made.As(&comparer_);
    if (FAILED(hr)) return log_EditFailure(method, hr);
    return refresh_List(list_.Get());
}
