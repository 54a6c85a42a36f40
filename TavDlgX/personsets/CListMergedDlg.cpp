/*
 * Edits a merged list of person sets in two check box trees, one for the positive and one for the
 * negative side. refresh() builds both trees from the list, while ticks wait in the trees until
 * apply_Sides() writes them back, as happens on OK and before saving, exporting or showing the
 * whole list. Adding, deleting and importing change the list at once and are followed by a
 * refresh. An entry may itself be a merged list; it then appears as a branch, and its children's
 * ticks belong to it.
 */
#include "TavDlgX/personsets/CListMergedDlg.h"

#include <wx/checkbox.h>

#include "TavCommon/settings/Properties.h"
#include "TavCore/formats/FilterText.h"
#include "TavCore/foundation/module/LinkedModule.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CBvlStaticText.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/personsets/CCheckTree.h"
#include "TavDlgX/personsets/CSelectPersonManagerDlg.h"
#include "TavDlgX/personsets/CShowPersonsDlg.h"
#include "TavDlgX/services/TextHelpers.h"
#include "TavDlgX/windows/WorkArea.h"
#include "general/IGeneral.h"
#include "model/IConfigurable.h"
#include "model/IPersonManagerList.h"
#include "platform/com/guid.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace {

constexpr int kListMergedIcon = 8952, kListMergedIconHot = 8953;
// The file dialogs' one type: person selections ("*.ini").
constexpr GUID kSelectionFileClass = com::make_guid("3C1B7E52-7A0F-4D6B-9C58-2E61F0A4D913");
constexpr CFileFilter kSelectionFilters[] = {{4422, u"*.ini", &kSelectionFileClass}, {0, nullptr, nullptr}};

// What a tree item carries: its entry, held by the merged list and by the item.
class CEntryData final : public wxTreeItemData {
public:
    explicit CEntryData(IPersonManager* entry) : entry_(entry) {}
    IPersonManager* entry() const { return entry_.Get(); }

private:
    ComPtr<IPersonManager> entry_;
};

// Tells whether an object is itself a merged list: the result is null for a null object or one
// without the interface. Several callers take that null as the sign to use the dialog's own list_
// instead.
ComPtr<IMergedList> merged_Of(IUnknown* object) {
    ComPtr<IMergedList> list;
    if (object) object->QueryInterface(IID_PPV_ARGS(&list));
    return list;
}

}  // namespace

CListMergedDlg::CListMergedDlg(IMergedList* list, IFamilyTree* tree, IUnknown* context, HWND parent)
    : CEditDlg(kListMergedTemplate, context, parent, true), list_(list), tree_(tree) {}

CListMergedDlg::~CListMergedDlg() = default;

// The merged list is required and may come from either object. The family tree may be missing: the
// dialog still opens, but import_Into and export_Entry then return E_POINTER and the commands that
// need both are disabled. Attach takes over the reference that the query returns, so none is added
// here.
HRESULT CListMergedDlg::Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    ComPtr<IMergedList> list;
    list.Attach(static_cast<IMergedList*>(query_ObjectOrOther(com::iid_of<IMergedList>, object, other)));
    if (!list) return E_INVALIDARG;
    ComPtr<IFamilyTree> tree;
    tree.Attach(static_cast<IFamilyTree*>(query_ObjectOrOther(com::iid_of<IFamilyTree>, object, other)));
    CListMergedDlg dialog(list.Get(), tree.Get(), context, parent);
    return dialog.DoModal() == IDOK ? S_OK : E_FAIL;
}

// Gives null while the window does not exist, and callers check for that. A side other than
// kNegative means the positive tree.
CCheckTree* CListMergedDlg::side_Tree(LONG side) const {
    if (!IsWindow()) return nullptr;
    return dynamic_cast<CCheckTree*>(
        ui::window_Of(GetDlgItem(side == kNegative ? kNegativeTree : kPositiveTree)));
}

// The pointer is borrowed: the item's data holds the reference, so it is good only until the item
// is deleted, for instance by refresh(). The root has no data and gives null, which apply_Items
// and delete_Entry read as the dialog's own list.
IPersonManager* CListMergedDlg::entry_Of(CCheckTree* tree, const wxTreeItemId& item) const {
    if (!tree || !item.IsOk()) return nullptr;
    auto* data = dynamic_cast<CEntryData*>(tree->GetItemData(item));
    return data ? data->entry() : nullptr;
}

// Separates the dialog's own list from the temporary lists of import and export. Only a file of
// the own list becomes path_, the file that FileSave writes to.
bool CListMergedDlg::is_Own(IUnknown* object) const {
    return com::is_SameObject(object, list_.Get());
}

// ---- the trees

HRESULT CListMergedDlg::fill_Items(const wxTreeItemId& parent, CCheckTree* tree, IMergedList* list,
                                   IPersonManagerList* entries) {
    // Appends the entries below parent and goes down into those that are merged lists, reading the
    // same side at each level. The recursion ends at entries that are no merged lists or have
    // nothing on that side. An entry that cannot be fetched is passed over, and a failure further
    // down does not stop this level.
    if (!tree || !list || !entries) return E_INVALIDARG;
    const LONG side = tree == side_Tree(kNegative) ? kNegative : kPositive;
    LONG count = 0;
    HRESULT hr = entries->get_Count(&count);
    if (FAILED(hr)) return hr;
    // The collection counts from 1, so the last index is count itself.
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<IPersonManager> entry;
        if (FAILED(entries->get_Item(index, &entry)) || !entry) continue;
        ComPtr<IMergedList> nested = merged_Of(entry.Get());
        // The tree owns the new CEntryData and deletes it together with the item, which releases
        // the entry.
        const wxTreeItemId item = tree->AppendItem(parent, ui::to_Wx(tavdlgx::string_Of(entry.Get())), -1, -1,
                                                   new CEntryData(entry.Get()));
        // The tick is asked of the list that holds the entry, which on deeper levels is the nested
        // list and not list_. Only an exact S_OK counts as active; another success code leaves the
        // box empty.
        tree->set_Checked(item, list->is_Active(entry.Get()) == S_OK);
        if (!nested) continue;
        tree->SetItemHasChildren(item, true);
        ComPtr<IPersonManagerList> inner;
        if (SUCCEEDED(nested->get_List(side, &inner)) && inner)
            fill_Items(item, tree, nested.Get(), inner.Get());
    }
    return S_OK;
}

// Starts from nothing at each call. The root has no text and no entry and is hidden by the tree's
// style, so the top entries look like a first level of their own.
HRESULT CListMergedDlg::fill_Tree(CCheckTree* tree, IMergedList* list, IPersonManagerList* entries) {
    if (!tree) return E_INVALIDARG;
    tree->DeleteAllItems();
    const wxTreeItemId root = tree->AddRoot(wxString());
    return fill_Items(root, tree, list, entries);
}

// Rebuilds both trees from the list, not from the ticks on display. The first failure ends it, so
// if the positive side fails, the negative tree keeps its former items.
HRESULT CListMergedDlg::refresh() {
    if (!list_) return E_INVALIDARG;
    for (LONG side : {kPositive, kNegative}) {
        ComPtr<IPersonManagerList> entries;
        HRESULT hr = list_->get_List(side, &entries);
        if (FAILED(hr)) return hr;
        if (FAILED(hr = fill_Tree(side_Tree(side), list_.Get(), entries.Get()))) return hr;
        // Starts at 0, so the box is cleared if the list leaves the value untouched.
        BYTE relatives = 0;
        list_->get_WithChildren(side, &relatives);
        if (auto* box = dynamic_cast<wxCheckBox*>(
                ui::window_Of(GetDlgItem(side == kNegative ? kNegativeRelatives : kPositiveRelatives))))
            box->SetValue(relatives != 0);
    }
    return S_OK;
}

// Writes the ticks below parent into the list that parent stands for, or into list_ at the root.
// For a nested list N with a child A, the tick of N is set in list_ and the tick of A in N. This
// mirrors how fill_Items read them.
HRESULT CListMergedDlg::apply_Items(const wxTreeItemId& parent, CCheckTree* tree) {
    if (!tree || !parent.IsOk()) return E_INVALIDARG;
    ComPtr<IMergedList> list = merged_Of(entry_Of(tree, parent));
    if (!list) list = list_;
    if (!list) return E_INVALIDARG;
    // Every entry is applied; the first one refused is what the caller hears of.
    HRESULT result = S_OK;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetNextChild(parent, cookie)) {
        IPersonManager* entry = entry_Of(tree, child);
        if (!entry) continue;
        keep_Failure(result, list->set_Active(tree->is_Checked(child), entry));
        // The children are applied even when the nested list itself is unticked, so their ticks
        // are kept for when it is active again.
        if (merged_Of(entry)) keep_Failure(result, apply_Items(child, tree));
    }
    return result;
}

HRESULT CListMergedDlg::apply_Tree(CCheckTree* tree) {
    if (!tree) return E_INVALIDARG;
    return apply_Items(tree->GetRootItem(), tree);
}

// The positive side goes first. If one of its entries is refused, the rest of that side is still
// applied, but the negative side is not touched.
HRESULT CListMergedDlg::apply_Sides() {
    HRESULT hr = apply_Tree(side_Tree(kPositive));
    if (FAILED(hr)) return hr;
    return apply_Tree(side_Tree(kNegative));
}

// Hands out a counted reference, so the entry outlives its item when a refresh deletes it. E_FAIL
// means that no entry is selected, E_INVALIDARG that the selected item carries none.
HRESULT CListMergedDlg::get_SelectedEntry(CCheckTree* tree, IPersonManager** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!tree) return E_FAIL;
    const wxTreeItemId item = tree->GetSelection();
    if (!item.IsOk() || item == tree->GetRootItem()) return E_FAIL;
    IPersonManager* entry = entry_Of(tree, item);
    if (!entry) return E_INVALIDARG;
    *out = ComPtr<IPersonManager>(entry).Detach();
    return S_OK;
}

// Finds the list that a new or imported entry goes into: the selected entry if it is a merged
// list, otherwise list_. With N a nested list holding a plain set A, selecting N gives N, and
// selecting A gives list_. Without a selection it fails, and the caller decides what that means.
HRESULT CListMergedDlg::get_TargetList(CCheckTree* tree, IMergedList** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IPersonManager> entry;
    const HRESULT hr = get_SelectedEntry(tree, &entry);
    if (FAILED(hr)) return hr;
    ComPtr<IMergedList> target = merged_Of(entry.Get());
    if (!target) target = list_;
    if (!target) return E_FAIL;
    *out = target.Detach();
    return S_OK;
}

// ---- entries

HRESULT CListMergedDlg::select_Entry(IPersonManager** out, LONG side) {
    // Lets the user choose a person set in a modal dialog. Closing it other than with OK is E_FAIL
    // with a null result, which new_Entry passes on without changing a list.
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IUnknown> context;
    get_Context(&context);
    CSelectPersonManagerDlg dialog(side, tree_.Get(), context.Get(), hwnd());
    if (dialog.DoModal() != IDOK) return E_FAIL;
    return dialog.get_PersonManager(out);
}

HRESULT CListMergedDlg::new_Entry(LONG side, CCheckTree* tree) {
    ComPtr<IMergedList> target;
    // With nothing selected, the new entry goes to the dialog's own list.
    if (FAILED(get_TargetList(tree, &target))) target = list_;
    if (!target) return E_INVALIDARG;
    ComPtr<IPersonManager> entry;
    const HRESULT hr = select_Entry(&entry, side);
    if (SUCCEEDED(hr) && entry) {
        const HRESULT added = target->add_List(side, entry.Get());
        // A refusal by the list takes precedence over the success of the selection.
        if (FAILED(added)) return added;
    }
    return hr;
}

// Removes the selected entry from the list that holds it. That list is found through the parent
// item; for a top entry the parent is the root, which has no entry, so list_ is used.
HRESULT CListMergedDlg::delete_Entry(LONG, CCheckTree* tree) {
    if (!tree) return E_INVALIDARG;
    const wxTreeItemId item = tree->GetSelection();
    if (!item.IsOk() || item == tree->GetRootItem()) return E_INVALIDARG;
    IPersonManager* entry = entry_Of(tree, item);
    if (!entry) return E_INVALIDARG;
    ComPtr<IMergedList> holder = merged_Of(entry_Of(tree, tree->GetItemParent(item)));
    if (!holder) holder = list_;
    if (!holder) return E_INVALIDARG;
    // The item goes with the next refresh; the entry stays alive until then through the item.
    return holder->remove_List(entry);
}

// Adds one side of source to the same side of target, along with whether each entry is active.
// What target already holds is not removed here.
HRESULT CListMergedDlg::merge_Side(IMergedList* target, IMergedList* source, LONG side) {
    if (!target || !source) return E_INVALIDARG;
    ComPtr<IPersonManagerList> entries;
    HRESULT hr = source->get_List(side, &entries);
    if (FAILED(hr)) return hr;
    LONG count = 0;
    // Without a collection the count stays 0, and the merge succeeds with nothing done.
    if (entries) entries->get_Count(&count);
    // Every entry is merged; the first one refused is what the caller hears of.
    HRESULT result = S_OK;
    for (LONG index = 1; index <= count; ++index) {
        ComPtr<IPersonManager> entry;
        if (FAILED(entries->get_Item(index, &entry)) || !entry) continue;
        hr = target->add_List(side, entry.Get());
        // The active state is set only after the entry has been accepted, because it is kept by
        // the list the entry belongs to. An entry refused by add_List goes straight to
        // keep_Failure.
        if (SUCCEEDED(hr)) hr = target->set_Active(source->is_Active(entry.Get()) == S_OK, entry.Get());
        keep_Failure(result, hr);
    }
    return result;
}

HRESULT CListMergedDlg::show_Persons(IPersonManager* set) {
    if (!set) return E_INVALIDARG;
    ComPtr<IUnknown> context;
    get_Context(&context);
    // The set's dialog gets the same tree and context as this one and is modal to it.
    CShowPersonsDlg dialog(set, tree_.Get(), context.Get(), hwnd());
    return dialog.DoModal() == IDOK ? S_OK : E_FAIL;
}

// ---- files

std::u16string CListMergedDlg::choose_File(bool open, HWND parent) {
    // Offers the last used path_ as the start, if there is one. An empty result means that no file
    // was chosen, and both callers test for it.
    const char16_t* filter = get_StaticFilterString(kSelectionFilters, false);
    const char16_t* chosen =
        linked::general().get_FileName(open, filter, path_.empty() ? nullptr : path_.c_str(), parent);
    return chosen ? chosen : u"";
}

// Loads settings from a file into object, which is the dialog's own list or the temporary one of
// an import. The given path is used only if the file exists; otherwise the user is asked, so the
// null path of the open command, turned into an empty string, leads to the file dialog. If the
// chosen file does not exist either, it fails before object is changed.
HRESULT CListMergedDlg::load_File(const std::u16string& path, IUnknown* object, HWND parent) {
    ComPtr<IConfigurable> settings;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&settings))) || !settings) return E_FAIL;
    std::u16string chosen = path;
    if (chosen.empty() || !linked::general().file_Exists(chosen.c_str())) chosen = choose_File(true, parent);
    if (chosen.empty() || !linked::general().file_Exists(chosen.c_str())) return E_FAIL;
    if (is_Own(object)) path_ = chosen;
    ComPtr<IProperties> store;
    store.Attach(create_IniSettings(chosen.c_str()));
    if (!store) return E_FAIL;
    // What a damaged file leaves is shown as it is.
    settings->load_Settings(store.Get());
    store = nullptr;
    // The trees show list_ even when another object was loaded; the import command refreshes once
    // more after merging.
    return refresh();
}

// Writes object to a file, asking for a name only when path is empty. The name is settled before
// the ticks are applied, so giving up the file dialog leaves the list as it was, and a refused
// tick returns before the settings file is opened.
HRESULT CListMergedDlg::save_File(const std::u16string& path, IUnknown* object, HWND parent) {
    ComPtr<IConfigurable> settings;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&settings))) || !settings) return E_FAIL;
    std::u16string chosen = path.empty() ? choose_File(false, parent) : path;
    if (chosen.empty()) return E_FAIL;
    // A file is written only with the entries as the trees show them.
    if (HRESULT hr = apply_Sides(); FAILED(hr)) return hr;
    if (is_Own(object)) path_ = chosen;
    ComPtr<IProperties> store;
    store.Attach(create_IniSettings(chosen.c_str()));
    if (!store) return E_FAIL;
    const bool written = settings->save_Settings(store.Get());
    store = nullptr;
    return written ? S_OK : E_FAIL;
}

HRESULT CListMergedDlg::FileOpen(const char16_t* path, HWND parent) {
    return load_File(path ? path : u"", list_.Get(), parent);
}

// While no file has been opened or saved yet, path_ is empty and save_File asks for a name, so
// this then acts like saving under a new name.
HRESULT CListMergedDlg::FileSave(HWND parent) {
    return FileSaveAs(path_.c_str(), parent);
}

HRESULT CListMergedDlg::FileSaveAs(const char16_t* path, HWND parent) {
    return save_File(path ? path : u"", list_.Get(), parent);
}

// Loads a file into a temporary merged list made by the tree and then merges both of its sides
// into target, so the entries already there stay. If no file is loaded, for instance because the
// file dialog was cancelled, target is left alone and the result is still that of creating the
// temporary list, a success.
HRESULT CListMergedDlg::import_Into(IMergedList* target) {
    if (!target) return E_INVALIDARG;
    if (!tree_) return E_POINTER;
    ComPtr<IPersonManager> loaded;
    const HRESULT hr = tree_->new_PersonList(kMergedListType, nullptr, TRUE, &loaded);
    if (FAILED(hr)) return hr;
    if (SUCCEEDED(load_File(u"", loaded.Get(), hwnd()))) {
        if (ComPtr<IMergedList> source = merged_Of(loaded.Get())) {
            // Both sides are merged; the first refusal is what the caller hears of.
            const HRESULT positive = merge_Side(target, source.Get(), kPositive);
            const HRESULT negative = merge_Side(target, source.Get(), kNegative);
            if (FAILED(positive)) return positive;
            if (FAILED(negative)) return negative;
        }
    }
    return hr;
}

// Saves a single entry by wrapping it in a temporary merged list. It goes on the positive side
// there, whichever tree it came from. The temporary list is not the dialog's own, so path_ keeps
// its value.
HRESULT CListMergedDlg::export_Entry(IPersonManager* entry) {
    if (!entry) return E_INVALIDARG;
    if (!tree_) return E_POINTER;
    // Applied before the wrapper is made, because the entry may be a nested list whose ticks are
    // still only in the tree.
    HRESULT hr = apply_Sides();
    if (FAILED(hr)) return hr;
    ComPtr<IPersonManager> made;
    hr = tree_->new_PersonList(kMergedListType, nullptr, TRUE, &made);
    if (FAILED(hr)) return hr;
    ComPtr<IMergedList> exported = merged_Of(made.Get());
    if (!exported) return E_NOINTERFACE;
    if (FAILED(hr = exported->add_List(kPositive, entry))) return hr;
    return save_File(u"", made.Get(), hwnd());
}

// ---- window

void CListMergedDlg::prepare(ui::DialogBuilder& builder) {
    // Registers the dialog's own control classes for the template's ids. This has to be done
    // before the controls are created: side_Tree and OnInitDialog find them by dynamic_cast, and a
    // plain control in their place would give null.
    CEditDlg::prepare(builder);
    for (int id : {kPositiveTree, kNegativeTree})
        builder.custom(id, [](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
            return new CCheckTree(parent, wxId,
                                  wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT |
                                      wxTR_FULL_ROW_HIGHLIGHT | wxTR_SINGLE | wxBORDER_SIMPLE);
        });
    for (int id : {kPositiveLabel, kNegativeLabel})
        builder.custom(id, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
            auto* label = new CTavStatic(parent, wxId, ui::to_Wx(item.text), kBevelCenter);
            label->set_Vertical(true);
            return label;
        });
    for (int id : {kPositiveMenuButton, kNegativeMenuButton})
        builder.custom(id, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
            return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
        });
}

bool CListMergedDlg::OnInitDialog() {
    // The order counts: the controls are translated, equipped and laid out first, then the
    // commands are added, and refresh() comes last, as it fills the finished trees and boxes.
    CEditDlg::OnInitDialog();
    translate_Dialog(static_cast<int>(kListMergedTemplate));
    for (auto [id, menu] :
         {std::pair{kPositiveMenuButton, kPositiveMenu}, std::pair{kNegativeMenuButton, kNegativeMenu}})
        if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(id)))) {
            button->set_IconResource(win::this_Module(), kListMergedIcon, kListMergedIconHot);
            button->set_Menu(win::this_Module(), menu, hwnd());
        }
    // The keys of the file menu; the toolkit gives dialogs no menu bar.
    static constexpr ui::Accel kKeys[] = {{FVIRTKEY | FCONTROL, 'N', static_cast<WORD>(kFileNew)},
                                          {FVIRTKEY | FCONTROL, 'O', static_cast<WORD>(kFileOpen)},
                                          {FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(kFileSave)}};
    add_Accel(ui::AccelTable(kKeys));
    // Lays out one side as a column: the heading, the tree with its menu button and label to the
    // right, the two entry buttons, and the relatives box. For the right-hand side, left is false
    // and a growing spacer pushes the two buttons to the outer edge, so both sides mirror each
    // other.
    auto side = [](int heading, int tree, int button, int label, int first, int second, int relatives,
                   bool left) {
        ui::Pane buttons = ui::hpane(5);
        if (!left) buttons << ui::item(0, ui::grow_h);
        buttons << ui::item(first) << ui::item(second);
        return ui::vpane(5) << ui::item(heading, ui::grow_h)
                            << (ui::hpane(5) << ui::item(tree, ui::grow)
                                             << (ui::vpane(5) << ui::item(button, ui::centre)
                                                              << ui::item(label, ui::grow_v | ui::centre)))
                            << buttons << ui::item(relatives, ui::grow_h);
    };
    ui::apply_Panes(
        wx(),
        ui::vpane(5) << ui::item(kShowSelection, ui::grow_h)
                     << (ui::hpane(10)
                         << side(kPositiveHeading, kPositiveTree, kPositiveMenuButton, kPositiveLabel,
                                 kPositiveNew, kPositiveDelete, kPositiveRelatives, true)
                         << side(kNegativeHeading, kNegativeTree, kNegativeMenuButton, kNegativeLabel,
                                 kNegativeNew, kNegativeDelete, kNegativeRelatives, false))
                     << (ui::hpane(5) << ui::item(IDOK) << ui::item(0, ui::grow_h) << ui::item(IDCANCEL)),
        5);
    // The work area size is a fallback for when OnSizeInit does not answer S_OK.
    if (OnSizeInit() != S_OK) size_ToWorkArea(hwnd(), 50, 60);
    add_Commands();
    refresh();
    return true;
}

// Registers the commands of one side and is called once for each. Side is captured by value, so
// the same handlers serve both trees. The tree itself is looked up at each run and not stored.
void CListMergedDlg::add_SideCommands(LONG side) {
    const bool negative = side == kNegative;
    ui::CommandMap& map = commands();
    auto present = [this](ui::CmdUI& state) { state.Enable(list_ && tree_); };
    auto selected = [this, side](ui::CmdUI& state) {
        CCheckTree* tree = side_Tree(side);
        state.Enable(tree && tree->GetSelection().IsOk() && tree->GetSelection() != tree->GetRootItem());
    };
    const UINT newId = negative ? kNewNegative : kNewPositive;
    // The menu entry and the button below the tree share one handler; only the menu id gets an
    // update handler.
    for (UINT id : {newId, static_cast<UINT>(negative ? kNegativeNew : kPositiveNew)})
        map.on(id, [this, side] {
            new_Entry(side, side_Tree(side));
            // Runs whatever the result was, so the trees show what the list really holds.
            refresh();
        });
    map.on_update(newId, present);
    const UINT deleteId = negative ? kDeleteNegative : kDeletePositive;
    for (UINT id : {deleteId, static_cast<UINT>(negative ? kNegativeDelete : kPositiveDelete)})
        map.on(id, [this, side] {
            delete_Entry(side, side_Tree(side));
            refresh();
        });
    // Needs a selected entry as well as the list and the family tree. The first call sets the
    // state, and the second test can only withdraw it.
    map.on_update(deleteId, [this, side, selected](ui::CmdUI& state) {
        selected(state);
        if (!list_ || !tree_) state.Enable(false);
    });
    const UINT importId = negative ? kImportNegative : kImportPositive;
    map.on(importId, [this, side] {
        ComPtr<IMergedList> target;
        if (FAILED(get_TargetList(side_Tree(side), &target))) return;
        import_Into(target.Get());
        refresh();
    });
    map.on_update(importId, present);
    const UINT exportId = negative ? kExportNegative : kExportPositive;
    map.on(exportId, [this, side] {
        // Holds its own reference while the export runs.
        ComPtr<IPersonManager> entry;
        if (SUCCEEDED(get_SelectedEntry(side_Tree(side), &entry))) export_Entry(entry.Get());
    });
    map.on_update(exportId, selected);
    const UINT infoId = negative ? kInfoNegative : kInfoPositive;
    map.on(infoId, [this, side] {
        ComPtr<IPersonManager> entry;
        if (SUCCEEDED(get_SelectedEntry(side_Tree(side), &entry))) show_Persons(entry.Get());
    });
    map.on_update(infoId, selected);
    const int relatives = negative ? kNegativeRelatives : kPositiveRelatives;
    // Unlike the ticks, this setting goes to the list at once and does not wait for apply_Sides().
    Bind(
        wxEVT_CHECKBOX,
        [this, side](wxCommandEvent& event) {
            // A list that refuses keeps its former setting, which the box shows again at the next refresh.
            if (list_) (void)list_->put_WithChildren(side, event.IsChecked() ? 1 : 0);
        },
        relatives);
}

void CListMergedDlg::add_Commands() {
    add_SideCommands(kPositive);
    add_SideCommands(kNegative);
    ui::CommandMap& map = commands();
    auto present = [this](ui::CmdUI& state) { state.Enable(list_ && tree_); };
    // A selected entry is shown alone, and one in the positive tree goes before one in the
    // negative tree. With no entry selected in either, the whole merged list is shown.
    map.on(kShowEntry, [this] {
        ComPtr<IPersonManager> entry;
        if (SUCCEEDED(get_SelectedEntry(side_Tree(kPositive), &entry)) ||
            SUCCEEDED(get_SelectedEntry(side_Tree(kNegative), &entry))) {
            show_Persons(entry.Get());
            return;
        }
        // The persons are taken from the list and not from the trees, so the ticks have to be
        // written back first.
        apply_Sides();
        ComPtr<IPersonManager> whole;
        if (list_ && SUCCEEDED(list_.As(&whole))) show_Persons(whole.Get());
    });
    map.on_update(kShowEntry, present);
    map.on(static_cast<UINT>(kShowSelection), [this] {
        // Shows the whole list whatever is selected, again with the ticks applied beforehand.
        apply_Sides();
        ComPtr<IPersonManager> whole;
        if (list_ && SUCCEEDED(list_.As(&whole))) show_Persons(whole.Get());
    });
    map.on(kFileNew, [this] {
        if (list_) (void)list_->clear();  // a list that cannot be emptied is shown as it is by the refresh
        refresh();
    });
    map.on(kFileOpen, [this] { FileOpen(nullptr, hwnd()); });
    // Closing from the menu counts as OK, so the ticks are applied.
    map.on(kFileClose, [this] { OnOK(); });
    map.on(kFileSave, [this] { FileSave(hwnd()); });
    map.on(kFileSaveAs, [this] { FileSaveAs(nullptr, hwnd()); });
    for (UINT id : {kFileNew, kFileOpen, kFileSave, kFileSaveAs})
        map.on_update(id, present);
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu called up by keyboard has no position; the mouse position stands in for
        // it. Both are screen coordinates, which is why the trees are compared by their screen
        // rectangles.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        for (LONG side : {kPositive, kNegative}) {
            CCheckTree* tree = side_Tree(side);
            // The first tree under the point decides which side's menu opens. A point outside both
            // opens none.
            if (tree && tree->GetScreenRect().Contains(at)) {
                track_MenuResource(side == kNegative ? kNegativeMenu : kPositiveMenu, &point);
                return;
            }
        }
    });
}

void CListMergedDlg::OnOK() {
    // Has to come before the base handler, while the trees still exist; without the window,
    // side_Tree gives null and the ticks would be lost. A refused entry does not hold up the base
    // handler.
    apply_Sides();
    CEditDlg::OnOK();
}

bool CListMergedDlg::PreTranslateMessage(ui::KeyMsg& key) {
    // The dialog's own keys come first; a key used there does not reach the base class.
    if (translate_Keys(key)) return true;
    return CEditDlg::PreTranslateMessage(key);
}
