/*
 * Lets the user tick fields in a tree and offers the ticked ones to other code as a field set, a
 * list or a collection. set_Objects finds the field set to edit and the table manager, fill_Tree
 * builds the tree from the manager, and apply_Checks ticks the items whose field is in the set.
 * From then on the tree's state images record what is ticked: the faces that hand out fields lead
 * to get_Fields, which reads the tree anew. checkedCount_ is a separate number that the counting
 * methods bring up to date.
 */
#include "TavDlgX/table/CTableConfigDlg.h"

#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/table/FieldSets.h"
#include "model/IEnumFieldInfo.h"
#include "model/IFieldInfoList.h"
#include "model/IObjectList.h"
#include "platform/com/EnumCursor.h"
#include "platform/com/guid.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"

namespace {

// The configuration of the field hierarchy of the family file.
const GUID kAllFieldsKind = com::make_guid("C711DFBF-52C9-4E08-8D79-99522435FCED");
constexpr int kTableConfigIcon = 9001, kTableConfigIconAway = 9002;
constexpr UINT kTextOneField = 4353, kTextFields = 4354;
// The state images of the tree: unchecked, checked.
constexpr int kUnchecked = 0, kChecked = 1;

// The item's field travels as the item's data, not counted: the table manager keeps it alive.
class CFieldData final : public wxTreeItemData {
public:
    explicit CFieldData(IFieldInfo* field) : field(field) {}
    IFieldInfo* field;
};

// The images are added in the order unchecked, checked, because an item's state is the index into
// this list: kUnchecked is 0 and kChecked is 1. The caller takes over the list.
wxImageList* make_CheckImages(wxWindow* window) {
    const wxSize size = wxRendererNative::Get().GetCheckBoxSize(window);
    auto* images = new wxImageList(size.x, size.y, true, 2);
    for (int flags : {0, static_cast<int>(wxCONTROL_CHECKED)}) {
        wxBitmap bitmap(size);
        {
            // The inner block ends the device context before the bitmap is added, as a bitmap
            // still selected into one must not be used elsewhere.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            wxRendererNative::Get().DrawCheckBox(window, dc, wxRect(size), flags);
        }
        images->Add(bitmap);
    }
    return images;
}

}  // namespace

CTableConfigDlg::CTableConfigDlg(IUnknown* context) : CEditDlg(kTableConfigTemplate, context, nullptr) {}

CTableConfigDlg::~CTableConfigDlg() = default;

void* CTableConfigDlg::query_Face(REFIID iid) {
    if (iid == com::iid_of<IFieldSet>) return static_cast<IFieldSet*>(&fieldSet_);
    if (iid == com::iid_of<IObjectSnapshot>) return static_cast<IObjectSnapshot*>(&listSource_);
    if (iid == com::iid_of<ICollectionSource>) return static_cast<ICollectionSource*>(&listProvider_);
    if (iid == com::iid_of<IObjectSource>) return static_cast<IObjectSource*>(&objectSource_);
    return CEditDlg::query_Face(iid);
}

HRESULT CTableConfigDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kMenu);
    return S_OK;
}

// ---- objects

HRESULT CTableConfigDlg::set_Objects(IUnknown* object, IUnknown* other) {
    HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) return hr;
    selection_.Attach(static_cast<IFieldSet*>(query_ObjectOrOther(com::iid_of<IFieldSet>, object, other)));
    tableManager_.Attach(
        static_cast<ITableManager*>(query_ObjectOrOther(com::iid_of<ITableManager>, object, other)));
    if (!tableManager_) {
        clear();
        update_Enabling();
        return E_FAIL;
    }
    // The tree must be filled before the selection is shown, since apply_Checks goes through the
    // items that fill_Tree has gathered.
    if (FAILED(hr = fill_Tree(tableManager_.Get()))) {
        update_Enabling();
        return hr;
    }
    hr = show_Selection(selection_.Get());
    update_Enabling();
    return hr;
}

HRESULT CTableConfigDlg::clear() {
    selectedFields_.clear();
    selectedRefs_.clear();
    // The list goes together with the tree's items, because its ids mean nothing once
    // DeleteAllItems has run.
    treeItems_.clear();
    if (wxTreeCtrl* fields = tree()) fields->DeleteAllItems();
    return S_OK;
}

HRESULT CTableConfigDlg::fill_Tree(ITableManager* manager) {
    treeItems_.clear();
    wxTreeCtrl* fields = tree();
    if (fields) fields->DeleteAllItems();
    ComPtr<ITableConfig> hierarchy;
    HRESULT hr = manager->find_Config(kAllFieldsKind, &hierarchy);
    if (FAILED(hr)) return hr;
    if (!fields || !hierarchy) return hr;
    ComPtr<IFieldInfoList> list;
    if (FAILED(hr = hierarchy->get_Fields(&list)) || !list) return hr;
    // Only the first field of the list is the root of the hierarchy.
    com::CursorOf<IFieldInfoList> cursor(list.Get());
    CTreeItemInserter inserter(fields);
    if (!cursor.at_End()) insert_Subtree(inserter, cursor.get());
    return S_OK;
}

// Works depth first and in list order, so treeItems_ gets a parent before its children. For a
// field A with the children B and D, where B has the child C, the order is A, B, C, D.
void CTableConfigDlg::insert_Subtree(CTreeItemInserter& inserter, IFieldInfo* field) {
    const char16_t* name = nullptr;
    field->get_Name(&name);
    inserter.text = ui::to_Wx(name ? name : u"");
    // The toolkit's tree hides its own root: the hierarchy's first field is the visible top item.
    const wxTreeItemId item = inserter.insert(new CFieldData(field));
    tree()->SetItemState(item, kUnchecked);
    treeItems_.push_back(item);
    ComPtr<IFieldInfoList> children;
    if (FAILED(field->get_Fields(&children)) || !children) return;
    // The inserter is shared by the whole recursion, so its parent is put back after the children:
    // once C went in under B, the parent is A again when D follows. The early return above comes
    // before the parent is changed and needs no such step.
    const wxTreeItemId parent = inserter.parent;
    inserter.parent = item;
    for (com::CursorOf<IFieldInfoList> cursor(children.Get()); !cursor.at_End(); cursor.advance())
        insert_Subtree(inserter, cursor.get());
    inserter.parent = parent;
}

HRESULT CTableConfigDlg::show_Selection(IFieldSet* selection) {
    if (!selection) {
        clear();
        return E_FAIL;
    }
    mark_Selection(selection);
    return apply_Checks();
}

// Fields are matched by pointer, not by name. selectedRefs_ keeps the references that make the
// plain pointers in selectedFields_ fit to compare, since the address of a released field could be
// used again for another one.
HRESULT CTableConfigDlg::mark_Selection(IFieldSet* selection) {
    selectedRefs_ = fields_Of(selection);
    selectedFields_.clear();
    for (const auto& field : selectedRefs_)
        selectedFields_.insert(field.Get());
    return S_OK;
}

// The count is taken from the tree, not from the selection: a field that stands at two places
// ticks both items and counts twice, and a selected field missing from the tree does not count.
HRESULT CTableConfigDlg::apply_Checks() {
    checkedCount_ = 0;
    for (const wxTreeItemId& item : treeItems_) {
        const bool checked = selectedFields_.count(field_Of(item)) != 0;
        set_Checked(item, checked);
        if (checked) ++checkedCount_;
    }
    if (auto* only = ui::control_Of<wxCheckBox>(GetDlgItem(kOnlyCommon))) only->SetValue(false);
    return update_Count();
}

HRESULT CTableConfigDlg::enable_Controls(bool enable) {
    CEditDlgBase::enable_Controls(enable, {kTreeLabel, kTree, kCount, kTreeNote});
    // The switch needs a person set on top of the general state, so it stays disabled while none
    // is held.
    if (wxWindow* only = ui::window_Of(GetDlgItem(kOnlyCommon))) only->Enable(enable && persons_);
    return S_OK;
}

HRESULT CTableConfigDlg::update_Enabling() {
    return enable_Controls(selection_ != nullptr);
}

HRESULT CTableConfigDlg::make_Configuration() {
    ComPtr<IFieldSet> made;
    return create_Configuration(&made);
}

// Passes the dialog's own field set face, so whoever reads the fields from it calls back into
// get_Fields and gets the ticked ones, cut down to the common fields if that is wanted.
HRESULT CTableConfigDlg::create_Configuration(IFieldSet** out) {
    return new_Configuration(out, &fieldSet_);
}

HRESULT CTableConfigDlg::new_Configuration(IFieldSet** out, IFieldSet* fields) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!tableManager_) return E_FAIL;
    return tableManager_->new_Config(out, fields);
}

// The singular text serves exactly 1; a count of 0 takes the plural text with the number, as 2
// does.
HRESULT CTableConfigDlg::update_Count() {
    return set_CountText(ui::to_Wx(
        format_String(checkedCount_ == 1 ? kTextOneField : kTextFields, static_cast<int>(checkedCount_))));
}

HRESULT CTableConfigDlg::set_CountText(const wxString& text) {
    if (wxWindow* count = ui::window_Of(GetDlgItem(kCount))) count->SetLabel(text);
    return S_OK;
}

// Walks the tree instead of adjusting the old number, because clicks on the boxes change states
// without touching the count.
HRESULT CTableConfigDlg::count_Checked() {
    checkedCount_ = 0;
    for (CTreeWalker walker(tree()); !walker.at_End(); walker.next())
        if (is_Checked(walker.current())) ++checkedCount_;
    return S_OK;
}

// ---- the field sets handed out

bool CTableConfigDlg::common_Wanted() const {
    auto* only = ui::control_Of<wxCheckBox>(GetDlgItem(kOnlyCommon));
    return only && only->GetValue() && persons_;
}

HRESULT CTableConfigDlg::get_Fields(IFieldInfoList** out) {
    return common_Wanted() ? get_CommonFields(out, persons_.Get()) : get_CheckedFields(out);
}

HRESULT CTableConfigDlg::get_CheckedFields(IFieldInfoList** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The tree holds plain field pointers; the ComPtr made for each ticked one counts a reference
    // for the new set.
    std::vector<ComPtr<IFieldInfo>> checked;
    for (CTreeWalker walker(tree()); !walker.at_End(); walker.next())
        if (is_Checked(walker.current())) checked.emplace_back(field_Of(walker.current()));
    ComPtr<IFieldSet> set;
    HRESULT hr = make_FieldSet(std::move(checked), &set);
    return FAILED(hr) ? hr : set->get_Fields(out);
}

HRESULT CTableConfigDlg::get_CommonFields(IFieldInfoList** out, IPersonManager* persons) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IFieldSet> restricted;
    HRESULT hr = restrict_Fields(&restricted, persons);
    return FAILED(hr) ? hr : restricted->get_Fields(out);
}

// Starts from get_CheckedFields and not from get_Fields: with the switch on, get_Fields would come
// back here through get_CommonFields and never end. The list is turned into a field set first
// because restrict_FieldSet takes one.
HRESULT CTableConfigDlg::restrict_Fields(IFieldSet** out, IPersonManager* persons) {
    ComPtr<IFieldInfoList> checked;
    HRESULT hr = get_CheckedFields(&checked);
    if (FAILED(hr)) return hr;
    std::vector<ComPtr<IFieldInfo>> plain;
    for (com::CursorOf<IFieldInfoList> cursor(checked.Get()); !cursor.at_End(); cursor.advance())
        plain.emplace_back(cursor.get());
    ComPtr<IFieldSet> plainFields;
    if (FAILED(hr = make_FieldSet(std::move(plain), &plainFields))) return hr;
    return restrict_FieldSet(out, persons, plainFields.Get());
}

// ---- tree

wxTreeCtrl* CTableConfigDlg::tree() const {
    // Null while there is no window; set_Checked then does nothing, is_Checked answers false and
    // field_Of gives null.
    return IsWindow() ? ui::control_Of<wxTreeCtrl>(GetDlgItem(kTree)) : nullptr;
}

bool CTableConfigDlg::is_Checked(const wxTreeItemId& item) const {
    wxTreeCtrl* fields = tree();
    return fields && item.IsOk() && fields->GetItemState(item) == kChecked;
}

void CTableConfigDlg::set_Checked(const wxTreeItemId& item, bool checked) {
    if (wxTreeCtrl* fields = tree(); fields && item.IsOk())
        fields->SetItemState(item, checked ? kChecked : kUnchecked);
}

IFieldInfo* CTableConfigDlg::field_Of(const wxTreeItemId& item) const {
    wxTreeCtrl* fields = tree();
    auto* data = fields && item.IsOk() ? dynamic_cast<CFieldData*>(fields->GetItemData(item)) : nullptr;
    return data ? data->field : nullptr;
}

// Goes through the branch of the selected item and opens the items that have children, so that the
// change can be seen. The count is made anew because some boxes may already have had the new
// state: with 3 checked and a branch of 4 items of which 2 are checked, checking the branch gives
// 5, not 7.
void CTableConfigDlg::check_Below(bool checked) {
    wxTreeCtrl* fields = tree();
    const wxTreeItemId selected = fields ? fields->GetSelection() : wxTreeItemId();
    if (!selected.IsOk()) return;
    for (CTreeWalker walker(fields, selected); !walker.at_End(); walker.next()) {
        set_Checked(walker.current(), checked);
        if (fields->ItemHasChildren(walker.current())) fields->Expand(walker.current());
    }
    count_Checked();
    update_Count();
}

// ---- window

void CTableConfigDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CTableConfigDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kTableConfigIcon, kTableConfigIconAway);
        button->set_Menu(win::this_Module(), kMenu, hwnd());
    }
    if (wxTreeCtrl* fields = tree()) {
        // The tree owns the image list from here on and deletes it.
        fields->AssignStateImageList(make_CheckImages(fields));
        // A click on an item's box turns it over; the count follows at the next refresh.
        fields->Bind(wxEVT_TREE_STATE_IMAGE_CLICK, [this](wxTreeEvent& event) {
            set_Checked(event.GetItem(), !is_Checked(event.GetItem()));
        });
    }
    ui::apply_Panes(
        wx(),
        ui::vpane(2) << (ui::hpane(2) << ui::item(kTreeLabel, ui::grow_h) << ui::item(kMenuButton))
                     << ui::item(kTree, ui::grow) << ui::item(kCount, ui::grow_h)
                     << ui::item(kTreeNote, ui::grow_h) << ui::item(kOnlyCommon, ui::grow_h),
        0);
    add_Commands();
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu asked for by key has no position; the mouse position serves instead.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
    OnInit({});
    update_Enabling();
    return true;
}

void CTableConfigDlg::add_Commands() {
    // Shared by the three commands that work on the selected item, which are disabled without one.
    // Refresh has no such condition.
    const auto selected = [this](ui::CmdUI& ui) {
        wxTreeCtrl* fields = tree();
        ui.Enable(fields && fields->GetSelection().IsOk());
    };
    commands().on(kRefresh, [this] {
        count_Checked();
        update_Count();
    });
    commands().on(kExpand, [this] {
        if (wxTreeCtrl* fields = tree(); fields && fields->GetSelection().IsOk())
            fields->ExpandAllChildren(fields->GetSelection());
    });
    commands().on_update(kExpand, selected);
    commands().on(kSelect, [this] { check_Below(true); });
    commands().on_update(kSelect, selected);
    commands().on(kClear, [this] { check_Below(false); });
    commands().on_update(kClear, selected);
}

// ---- faces

HRESULT CTableConfigDlg::CListSourceFace::get_Collection(IObjectList** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The field list is asked for its object list interface, so the caller gets the same list
    // under another type.
    ComPtr<IFieldInfoList> fields;
    HRESULT hr = owner_->get_Fields(&fields);
    if (FAILED(hr)) return hr;
    return fields->QueryInterface(IID_PPV_ARGS(out));
}

// Gives the number of ticked items as apply_Checks or count_Checked last took it; no list is built
// for it.
HRESULT CTableConfigDlg::CListSourceFace::get_Count(LONG* count) {
    if (!count) return E_POINTER;
    *count = owner_->checkedCount_;
    return S_OK;
}

HRESULT CTableConfigDlg::CListProviderFace::get_Collection(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IFieldInfoList> fields;
    HRESULT hr = owner_->get_Fields(&fields);
    if (FAILED(hr)) return hr;
    *out = fields.Detach();
    return S_OK;
}

// Another interface is refused before anything changes. For IPersonManager the held set is
// replaced even on failure: a null object gives E_INVALIDARG and an object of another kind the
// error of its query, and both leave no persons held and the switch disabled.
HRESULT CTableConfigDlg::CObjectSourceFace::put(REFIID iid, IUnknown* object) {
    if (iid != com::iid_of<IPersonManager>) return E_NOINTERFACE;
    ComPtr<IPersonManager> persons;
    const HRESULT hr = object ? object->QueryInterface(IID_PPV_ARGS(&persons)) : E_INVALIDARG;
    owner_->persons_ = persons;
    owner_->update_Enabling();
    return hr;
}

HRESULT CTableConfigDlg::CObjectSourceFace::clear() {
    owner_->persons_ = nullptr;
    owner_->update_Enabling();
    return S_OK;
}
