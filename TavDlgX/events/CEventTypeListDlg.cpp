/*
 * Shows the event types of a map as a sorted tree and runs the commands on them: define, edit,
 * import, export, copy, paste and drag. Setting the objects finds the map, fills the tree and
 * connects the pane to the change events of the family tree, which then refill or redraw it. The
 * held selection is what most commands and the selection face work on, so it must follow the tree:
 * selection events set it, and a refill saves it, clears it and finds it again. A flag silences
 * the selection events while the items are being replaced.
 */
#include "TavDlgX/events/CEventTypeListDlg.h"

#include <wx/treectrl.h>

#include <wx/utils.h>

#include "TavCommon/settings/Properties.h"
#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dragdrop/ObjectDataSource.h"
#include "TavDlgX/events/EventTypeData.h"
#include "TavDlgX/lists/CTavImageList.h"
#include "general/IGeneral.h"
#include "model/IBusyEvents.h"
#include "model/IConfigurable.h"
#include "model/IEventTypeCollection.h"
#include "platform/com/OtherFace.h"
#include "platform/com/clipboard.h"
#include "platform/com/dragdrop.h"
#include "platform/text/text.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"

namespace {

constexpr int kEventTypeListIcon = 8952, kEventTypeListIconAway = 8953;
constexpr UINT kCountText = 4354, kTypesFilterText = 4596;

// The type an item stands for, with its reference.
class CTypeItem final : public wxTreeItemData {
public:
    explicit CTypeItem(IEventType* type) : type(type) {}
    ComPtr<IEventType> type;
};

// The pointer is borrowed from the item's data, which the tree deletes with the item. A caller
// that keeps the type across a refill must hold its own reference. An invalid item, or one without
// data such as the root, gives null.
IEventType* type_Of(wxTreeCtrl* tree, const wxTreeItemId& item) {
    auto* data = item.IsOk() ? dynamic_cast<CTypeItem*>(tree->GetItemData(item)) : nullptr;
    return data ? data->type.Get() : nullptr;
}

std::u16string tag_Of(IEventType* type) {
    const char16_t* tag = nullptr;
    if (type) type->get_Definition(&tag, nullptr, nullptr, nullptr);
    return std::u16string(text::view(tag));
}

}  // namespace

CEventTypeListDlg::CEventTypeListDlg(IUnknown* context)
    : CEditDlg(kEventTypeListTemplate, context, nullptr) {}

CEventTypeListDlg::~CEventTypeListDlg() = default;

HRESULT CEventTypeListDlg::QueryInterface(REFIID iid, void** out) {
    // The map is the tree's object: its face comes with the map's count.
    const HRESULT hr = com::query_Other(map_.Get(), {com::iid_of<IEventTypeMap>}, iid, out);
    return hr != E_NOINTERFACE ? hr : CEditDlg::QueryInterface(iid, out);
}

void* CEventTypeListDlg::query_Face(REFIID iid) {
    // The list's own change events come before the base's.
    if (iid == com::iid_of<ISelection>) return static_cast<ISelection*>(&selection_);
    if (iid == com::iid_of<IChangeEvents>) return static_cast<IChangeEvents*>(&changes_);
    return CEditDlg::query_Face(iid);
}

HRESULT CEventTypeListDlg::get_Object(REFIID, void** out) {
    if (out) *out = nullptr;
    return S_OK;
}

// The temporary pointer adds a reference and Detach hands it to the caller, who must release it.
// Without another object the out value is null and the result still S_OK.
HRESULT CEventTypeListDlg::get_OtherObject(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = ComPtr<IUnknown>(get_OtherPtr()).Detach();
    return S_OK;
}

// Null while the pane has no window, so each caller has to check the result before using it.
wxTreeCtrl* CEventTypeListDlg::tree() {
    return IsWindow() ? ui::control_Of<wxTreeCtrl>(GetDlgItem(kTree)) : nullptr;
}

// The menu button is made as a CHoverButton here, before the controls exist; the cast in
// OnInitDialog finds it by that class.
void CEventTypeListDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kMenuButton, [](wxWindow* parent, int id, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, id, ui::to_Wx(item.text));
    });
}

bool CEventTypeListDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    images_ = std::make_unique<CTavImageList>(CTavImageList::create_Small(wx()));
    if (wxTreeCtrl* types = tree()) {
        // SetImageList does not take ownership, so images_ has to keep the list for as long as the
        // tree draws from it.
        types->SetImageList(images_->images());
        types->Bind(wxEVT_TREE_SEL_CHANGED, &CEventTypeListDlg::on_Selected, this);
        types->Bind(wxEVT_TREE_BEGIN_DRAG, &CEventTypeListDlg::on_BeginDrag, this);
        // Activation does not pass through the command's enable check, so the condition is asked
        // here as well.
        types->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) {
            if (can_Edit()) edit_Selected();
        });
    }
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kEventTypeListIcon, kEventTypeListIconAway);
        button->set_Menu(win::this_Module(), kMenu, hwnd());
    }
    ui::apply_Panes(wx(),
                    ui::vpane(2) << (ui::hpane(3) << ui::item(kTitleImage) << ui::item(kTitle, ui::grow_h)
                                                  << ui::item(kMenuButton))
                                 << ui::item(kTree, ui::grow) << ui::item(kStatus, ui::grow_h),
                    0);
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A menu asked for by keyboard comes without a position; the menu then opens at the mouse
        // pointer.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
    add_Commands();
    OnInit({});
    register_DragDrop(true);
    return true;
}

void CEventTypeListDlg::add_Commands() {
    ui::CommandMap& map = commands();
    // The new type is not asked for (null out value), because define_EventType refills the tree
    // itself.
    map.on(kNew, [this] { define_EventType(map_.Get(), nullptr); });
    map.on(kEdit, [this] { edit_Selected(); });
    // Types are not removed from a map here.
    map.on(kDelete, [] {});
    map.on(kImport, [this] { transfer_Types(true); });
    map.on(kExport, [this] { transfer_Types(false); });
    map.on(kCopy, [this] { copy_Type(); });
    map.on(kPaste, [this] { paste_Type(nullptr); });
    map.on_update(kNew, [this](ui::CmdUI& ui) { ui.Enable(map_ != nullptr); });
    map.on_update(kEdit, [this](ui::CmdUI& ui) { ui.Enable(can_Edit()); });
    map.on_update(kDelete,
                  [this](ui::CmdUI& ui) { ui.Enable(can_Edit() && selected_->is_PersonType() != S_OK); });
    for (UINT id : {kImport, kExport})
        map.on_update(id, [this](ui::CmdUI& ui) { ui.Enable(map_ != nullptr); });
    map.on_update(kCopy, [this](ui::CmdUI& ui) { ui.Enable(map_ && selected_); });
    // Null stands for the clipboard, so the command is enabled by what the clipboard holds at that
    // moment.
    map.on_update(kPaste, [](ui::CmdUI& ui) { ui.Enable(offers_TypeTag(nullptr)); });
}

void CEventTypeListDlg::OnDestroy() {
    // The connections are cut before the base takes the window down, so that no change event
    // reaches a pane that is being destroyed.
    if (connector_) connector_->clear();
    connector_ = nullptr;
    CEditDlg::OnDestroy();
}

HRESULT CEventTypeListDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT stored = CEditDlg::set_Objects(object, other);
    if (FAILED(stored)) return stored;
    map_ = nullptr;
    if (object) object->QueryInterface(IID_PPV_ARGS(&map_));
    // The tree is filled before the map is checked: with no map the old items still have to go,
    // and the count drops to 0.
    fill_Tree();
    if (!map_) return E_FAIL;
    // Without a window only the objects and the map are kept; the change events are connected by a
    // call made once the window exists.
    if (!IsWindow()) return stored;
    connector_ = nullptr;
    ComPtr<IUnknown> familyTree;
    if (SUCCEEDED(common::CreateAdviseList(&connector_)) && SUCCEEDED(get_Tree(&familyTree)) && familyTree)
        connector_->advise(familyTree.Get(), static_cast<IChangeEvents*>(&changes_),
                           com::iid_of<IChangeEvents>);
    return S_OK;
}

// Rebuilds all items from the map. Freeze and Thaw enclose the work, so a new early return between
// them would leave the tree frozen.
void CEventTypeListDlg::fill_Tree() {
    wxTreeCtrl* types = tree();
    if (!types) return;
    // A reference of its own: the items that hold the types are deleted below and selected_ is
    // cleared.
    const ComPtr<IEventType> kept = selected_;
    // Deleting and adding items can raise selection events, which would overwrite the selection
    // and the status text; on_Selected ignores them while this is set.
    filling_ = true;
    types->Freeze();
    types->DeleteAllItems();
    const wxTreeItemId root = types->AddRoot(wxString());
    ComPtr<IEventTypeCollection> all;
    LONG count = 0;
    if (map_ && SUCCEEDED(map_->enumerate(&all)) && all && SUCCEEDED(all->get_Count(&count))) {
        // The collection counts from 1: with a count of 3, the items 1, 2 and 3 are read. Entries
        // that are missing or no event type are skipped.
        for (LONG index = 1; index <= count; ++index) {
            ComPtr<IUnknown> item;
            ComPtr<IEventType> type;
            if (FAILED(all->get_Item(index, &item)) || !item || FAILED(item.As(&type))) continue;
            const char16_t* text = nullptr;
            type->get_DisplayText(&text);
            const int image = images_ ? images_->add_Icon(type.Get()) : -1;
            types->AppendItem(root, ui::to_Wx(text::view(text)), image, image, new CTypeItem(type.Get()));
        }
    }
    // Sorted once after the last item is in, by the displayed text.
    types->SortChildren(root);
    // Cleared before the old type is selected again, so that this selection is handled like one
    // made by the user.
    filling_ = false;
    selected_ = nullptr;
    if (kept) select_Type(kept.Get());
    types->Thaw();
    // Comes last because selecting the kept type writes its tag and description into the same
    // status control; after a refill the count is what remains.
    ui::SetWindowText(GetDlgItem(kStatus), text::view(format_String(kCountText, static_cast<int>(count))));
}

bool CEventTypeListDlg::select_Type(IEventType* type) {
    wxTreeCtrl* types = tree();
    if (!types || !type) return false;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = types->GetFirstChild(types->GetRootItem(), cookie); item.IsOk();
         item = types->GetNextChild(types->GetRootItem(), cookie))
        if (com::is_SameObject(type_Of(types, item), type)) {
            types->SelectItem(item);
            // Set here too, so that the selection is right even if the tree raises no event
            // because the item was already selected.
            selected_ = type;
            return true;
        }
    return false;
}

void CEventTypeListDlg::on_Selected(wxTreeEvent& event) {
    if (filling_) return;
    wxTreeCtrl* types = tree();
    selected_ = types ? type_Of(types, event.GetItem()) : nullptr;
    if (!selected_) return;
    const char16_t *tag = nullptr, *description = nullptr;
    selected_->get_Definition(&tag, nullptr, nullptr, &description);
    // A type with the tag BIRT and the description Geburt shows as "BIRT: Geburt".
    ui::SetWindowText(GetDlgItem(kStatus),
                      std::u16string(text::view(tag)) + u": " + std::u16string(text::view(description)));
    // The progress notice serves to announce the selection: the type goes as the object, the other
    // object as a plain number without a reference.
    busy_Notify()->set_Progress(selected_.Get(), reinterpret_cast<LONG_PTR>(get_OtherPtr()));
}

void CEventTypeListDlg::on_BeginDrag(wxTreeEvent& event) {
    wxTreeCtrl* types = tree();
    // The dragged item comes from the event, as it need not be the selected one.
    IEventType* type = types ? type_Of(types, event.GetItem()) : nullptr;
    if (!type) return;
    // The event is not allowed, so the tree control starts no drag of its own and the OLE drag
    // runs instead. What travels is the tag, not the object.
    if (ComPtr<CObjectDataSource> data = make_TypeData(tag_Of(type)))
        do_DragDrop(data.Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
}

bool CEventTypeListDlg::can_Edit() const {
    // S_OK means built in; any other answer leaves the type open to editing.
    return map_ && selected_ && selected_->is_Standard() != S_OK;
}

HRESULT CEventTypeListDlg::edit_Selected() {
    if (!can_Edit()) return E_FAIL;
    ComPtr<IConfigurable> settings;
    // settings holds its own reference to the type, so it survives the configuration even if a
    // refill changes the selection meanwhile.
    HRESULT hr = selected_->QueryInterface(IID_PPV_ARGS(&settings));
    if (FAILED(hr)) return hr;
    busy_Notify()->begin_Busy(u"Konfiguration der Eigenschaftsliste");
    ComPtr<common::IAdviseList> busy;
    // For the time of the configuration the type's busy events go to this pane. The connection is
    // cut again and the busy state ended whatever Configure returns, so every begin_Busy here has
    // its end_Busy.
    if (SUCCEEDED(common::CreateAdviseList(&busy)))
        busy->advise(selected_.Get(), static_cast<IEditDialog*>(this), com::iid_of<IBusyEvents>);
    ComPtr<IUnknown> context;
    get_Context(&context);
    // The context is handed over as a plain number; the local pointer keeps it alive until the
    // call returns. False from Configure becomes S_FALSE, which still passes a SUCCEEDED test.
    const bool done = settings->Configure(hwnd(), nullptr, reinterpret_cast<LONG_PTR>(context.Get()));
    if (busy) busy->clear();
    busy_Notify()->end_Busy();
    return done ? S_OK : S_FALSE;
}

HRESULT CEventTypeListDlg::define_EventType(IEventTypeMap* map, IEventType** out) {
    const HRESULT hr = run_NewEventType(this, map, out);
    // Refilled whatever the result. The earlier selection is kept, so a newly defined type is not
    // selected by this.
    fill_Tree();
    return hr;
}

HRESULT CEventTypeListDlg::transfer_Types(bool import, const std::u16string& given) {
    ComPtr<IConfigurable> settings;
    if (!map_ || FAILED(map_->QueryInterface(IID_PPV_ARGS(&settings)))) return E_FAIL;
    std::u16string path = given;
    if (path.empty()) {
        // Imported from a text file, exported as a list of its own.
        const std::u16string mask = import ? u"*.txt" : u"*.evt";
        // Builds description and pattern in pairs divided by bars: for an import the loaded text
        // is followed by " (*.txt)|*.txt||".
        const std::u16string filter =
            std::u16string(text::view(load_String(kTypesFilterText))) + u" (" + mask + u")|" + mask + u"||";
        const char16_t* chosen =
            tavdlgx::general()->get_FileName(import, filter.c_str(), mask.c_str(), hwnd());
        path = std::u16string(text::view(chosen));
    }
    if (path.empty()) return S_FALSE;
    ComPtr<IProperties> store;
    // Attach takes over the reference that the call returns; a plain assignment would add a second
    // one and leak the store.
    store.Attach(create_IniSettings(path.c_str()));
    if (!store) return E_FAIL;
    // Made only after the file has been chosen, so the wait cursor covers the transfer alone; it
    // ends with the scope.
    wxBusyCursor wait;
    return (import ? settings->load_Settings(store.Get()) : settings->save_Settings(store.Get())) ? S_OK
                                                                                                  : E_FAIL;
}

HRESULT CEventTypeListDlg::copy_Type() {
    if (!selected_) return E_FAIL;
    ComPtr<CObjectDataSource> data = make_TypeData(tag_Of(selected_.Get()));
    // The clipboard takes its own reference to the data, so the local pointer may go.
    return data ? OleSetClipboard(static_cast<IDataObject*>(data.Get())) : E_FAIL;
}

HRESULT CEventTypeListDlg::paste_Type(IDataObject* data) {
    const std::optional<std::u16string> tag = read_TypeTag(data);
    if (!tag || !map_) return E_FAIL;
    ComPtr<IEventType> type;
    // Only the result of the lookup counts; the type it yields is released on return.
    return map_->find(tag->c_str(), &type);
}

HRESULT CEventTypeListDlg::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    if (!effect) return E_INVALIDARG;
    *effect = offers_TypeTag(data) ? DROPEFFECT_LINK : DROPEFFECT_NONE;
    return S_OK;
}

// A failed paste is reported through the effect, DROPEFFECT_NONE, and not through the result,
// which is S_OK either way.
HRESULT CEventTypeListDlg::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    const HRESULT hr = paste_Type(data);
    if (effect) *effect = SUCCEEDED(hr) ? DROPEFFECT_LINK : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT CEventTypeListDlg::CSelectionFace::get_Selected(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Only IEventType itself is answered: any other interface gives E_FAIL and a null out value,
    // even if the selected type has it. On success the caller owns the added reference.
    if (iid != com::iid_of<IEventType> || !owner_->selected_) return E_FAIL;
    *out = ComPtr<IEventType>(owner_->selected_).Detach();
    return S_OK;
}

HRESULT CEventTypeListDlg::CChangeFace::OnItemChanged(IUnknown*, LONG_PTR) {
    if (wxTreeCtrl* types = owner_->tree()) types->Refresh();
    return S_OK;
}

HRESULT CEventTypeListDlg::CChangeFace::OnItemAdded(IUnknown*) {
    // A full refill gives the new type its sorted place, its picture and a corrected count in one
    // step.
    owner_->fill_Tree();
    return S_OK;
}
