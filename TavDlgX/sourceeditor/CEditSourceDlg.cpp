/*
 * Lets the user edit one source: its fields in a tree, the selected field's content and owner, and
 * the base source behind it. set_Objects fills the tree, selects the first field and subscribes to
 * source events. Edits go to the model, and a notification about the shown source comes back
 * through OnSourceChanged, which reloads the tree. Tree items carry plain pointers while listed_
 * holds the references, so items must go before their entries. loading_ silences the selection
 * handler while code itself changes the tree.
 */
#include "TavDlgX/sourceeditor/CEditSourceDlg.h"

#include <string>

#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CBvlStaticText.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dialogs/ObjectHelpers.h"
#include "TavDlgX/services/TextHelpers.h"
#include "TavDlgX/sourceeditor/CFindSrcDlg.h"
#include "TavDlgX/sourceeditor/CNewSourceDlg.h"
#include "TavDlgX/sourceeditor/FieldKinds.h"
#include "TavDlgX/sources/PaneMenu.h"
#include "appcontext/CAppContext.h"
#include "model/IBabel.h"
#include "model/ICitationList.h"
#include "model/IConfigurable.h"
#include "model/IEnumCitations.h"
#include "model/IObjectInfo.h"
#include "model/IOrderedList.h"
#include "platform/com/EnumCursor.h"
#include "platform/text/text.h"
#include "platform/ui/Commands.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/InfoColours.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/menus/Menus.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace {

constexpr int kEditSourceIcon = 9001, kEditSourceIconHot = 9002, kBaseIcon = 8996, kBaseIconHot = 8997,
              kEditIcon = 8958, kEditIconHot = 8959;
constexpr int kHintText = 4584;

// The field an item stands for, without a reference (the pane's list holds one).
class CItemField final : public wxTreeItemData {
public:
    explicit CItemField(ICitation* field) : field(field) {}
    ICitation* field;
};

std::u16string string_Of(IUnknown* object) {
    ComPtr<IStringable> stringable;
    const char16_t* text = nullptr;
    // The result is copied into a string of its own before the interface reference is dropped.
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&stringable)))) stringable->get_String(&text);
    return std::u16string(text::view(text));
}

// The name of the field's kind: its caption's kind text, else the name of the kind it reports.
std::u16string kind_Name(ICitation* field) {
    ComPtr<IObjectInfo> info;
    const char16_t* kind = nullptr;
    if (SUCCEEDED(field->QueryInterface(IID_PPV_ARGS(&info))) &&
        SUCCEEDED(info->get_Caption(&kind, nullptr)) && kind)
        return kind;
    // This default stands when get_Kind fails without writing a value.
    LONG value = 4;
    field->get_Kind(&value);
    return std::u16string(text::view(load_String(tavdlgx::field_KindText(value))));
}

// The field's content: its text, else the display text of its caption.
std::u16string content_Of(ICitation* field) {
    if (!field) return {};
    ComPtr<IStringable> stringable;
    if (SUCCEEDED(field->QueryInterface(IID_PPV_ARGS(&stringable)))) {
        const char16_t* text = nullptr;
        stringable->get_String(&text);
        return std::u16string(text::view(text));
    }
    ComPtr<IObjectInfo> info;
    const char16_t* text = nullptr;
    if (SUCCEEDED(field->QueryInterface(IID_PPV_ARGS(&info)))) info->get_Caption(nullptr, &text);
    return std::u16string(text::view(text));
}

// The limit does not count the dots: "abcdefgh" cut at 5 gives "abcde...", 8 characters.
std::u16string shortened(const std::u16string& text, std::size_t length) {
    return text.size() > length ? text.substr(0, length) + u"..." : text;
}

}  // namespace

CEditSourceDlg::CEditSourceDlg(IUnknown* context) : CEditDlg(kEditSourceTemplate, context, nullptr) {}

CEditSourceDlg::~CEditSourceDlg() = default;

// The base class answers first, so its own faces win. The three faces added here are members of
// the dialog: the pointers are valid only while it lives, and no reference is taken here.
void* CEditSourceDlg::query_Face(REFIID iid) {
    if (void* face = CEditDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<ISourceable>) return static_cast<ISourceable*>(&sourceable_);
    if (iid == com::iid_of<ISourceNotify>) return static_cast<ISourceNotify*>(&notify_);
    if (iid == com::iid_of<ISourceEvents>) return static_cast<ISourceEvents*>(&events_);
    return nullptr;
}

wxTreeCtrl* CEditSourceDlg::tree() const {
    return ui::control_Of<wxTreeCtrl>(GetDlgItem(kTree));
}

// The pointer is borrowed from listed_ and ends with the next load. The root carries no data, so
// it answers null, as do an invalid item and a missing tree.
ICitation* CEditSourceDlg::field_Of(const wxTreeItemId& item) const {
    wxTreeCtrl* items = tree();
    if (!items || !item.IsOk()) return nullptr;
    auto* data = dynamic_cast<CItemField*>(items->GetItemData(item));
    return data ? data->field : nullptr;
}

// ---- objects

HRESULT CEditSourceDlg::set_Objects(IUnknown* object, IUnknown* other) {
    HRESULT hr = CEditDlg::set_Objects(object, other);
    if (SUCCEEDED(hr)) {
        // Both old objects are dropped before the lookups, and Attach then takes over the returned
        // reference without adding another.
        source_ = nullptr;
        container_ = nullptr;
        source_.Attach(static_cast<ISource*>(query_ObjectOrOther(com::iid_of<ISource>, object, other)));
        // The arguments are swapped here: the source is sought in object first, the container in
        // other first.
        container_.Attach(
            static_cast<ISourceable*>(query_ObjectOrOther(com::iid_of<ISourceable>, other, object)));
        hr = load_Source(source_.Get());
        if (wxTreeCtrl* items = tree()) {
            wxTreeItemIdValue cookie;
            // An empty source has no first child, and nothing is selected then.
            const wxTreeItemId first = items->GetFirstChild(items->GetRootItem(), cookie);
            if (first.IsOk()) select_Field(field_Of(first));
        }
        connect_Tree();
    }
    // This also runs when the base class refused the objects, so the controls match whatever
    // source_ holds.
    update_Enable();
    return hr;
}

// With a container its is_Empty decides; without one the answer is S_OK, the same rule as in the
// ISourceable face.
HRESULT CEditSourceDlg::is_Unknown() {
    return container_ ? container_->is_Empty() : S_OK;
}

HRESULT CEditSourceDlg::clear_Controls() {
    if (!IsWindow()) return S_FALSE;
    for (int id : {kBase, kContent, kNumber, kOwnerLabel})
        ui::SetWindowText(GetDlgItem(id), u"");
    if (wxTreeCtrl* items = tree()) {
        // Deleting items can raise selection events, and the handler would then work on a tree
        // that is half taken down.
        loading_ = true;
        items->DeleteChildren(items->GetRootItem());
        loading_ = false;
    }
    // The references go only after the items that point at these fields.
    listed_.clear();
    return S_OK;
}

HRESULT CEditSourceDlg::connect_Tree() {
    return connect_SourceEvents(*this, &events_, treeLink_);
}

// ---- state

HRESULT CEditSourceDlg::enable_Pane(bool enable) {
    enable_Controls(enable, {kMenuButton, kBaseButton, kBaseLabel, kBase, kFieldsLabel, kTree, kSideLabel,
                             kNumber, kNumberLabel, kOwnerLabel});
    wxTreeCtrl* items = tree();
    return enable_Content(enable && items && items->GetSelection().IsOk() &&
                          field_Of(items->GetSelection()) != nullptr);
}

// Colours and enabling both depend on source_, so this must run again whenever source_ is
// replaced. Before the window exists it answers E_FAIL and does nothing.
HRESULT CEditSourceDlg::update_Enable() {
    if (!IsWindow()) return E_FAIL;
    colour_Edits();
    return enable_Pane(source_ != nullptr);
}

// Refreshes just the content group after a selection change; the rest of the pane depends on the
// source and stays as it is.
HRESULT CEditSourceDlg::update_Content() {
    ComPtr<ICitation> field;
    return enable_Content(SUCCEEDED(get_Selected(&field)));
}

HRESULT CEditSourceDlg::enable_Content(bool enable) {
    return enable_Controls(enable, {kEditButton, kContentLabel, kContent});
}

// The caller gets a reference of its own, because a reload can drop the one in listed_ while the
// field is still in use. Without a selected field the answer is E_FAIL and out is null.
HRESULT CEditSourceDlg::get_Selected(ICitation** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    wxTreeCtrl* items = tree();
    ICitation* field = items ? field_Of(items->GetSelection()) : nullptr;
    if (!field) return E_FAIL;
    field->AddRef();
    *out = field;
    return S_OK;
}

// A field is own when the source it reports is the very object being edited, compared by COM
// identity. A true answer also implies that source_ is set, which delete_Selected relies on.
bool CEditSourceDlg::is_Own(ICitation* field) const {
    ComPtr<ISource> owner;
    return field && source_ && SUCCEEDED(field->get_Source(&owner)) &&
           tavdlgx::same_Object(owner.Get(), source_.Get());
}

bool CEditSourceDlg::selected_IsOwn() {
    ComPtr<ICitation> field;
    return SUCCEEDED(get_Selected(&field)) && is_Own(field.Get());
}

// Success alone is not enough: a source without a parent may answer S_OK with a null pointer.
bool CEditSourceDlg::has_Base() {
    ComPtr<ISource> base;
    return SUCCEEDED(get_Base(&base)) && base;
}

// Tells whether the selected field can move one way. With three fields and the first selected,
// before gives false and after gives true. An empty tree or no selection gives false both ways.
bool CEditSourceDlg::has_Sibling(bool before) {
    wxTreeCtrl* items = tree();
    if (!items || items->GetChildrenCount(items->GetRootItem(), false) == 0) return false;
    const wxTreeItemId selected = items->GetSelection();
    if (!selected.IsOk()) return false;
    return (before ? items->GetPrevSibling(selected) : items->GetNextSibling(selected)).IsOk();
}

// ---- the list

HRESULT CEditSourceDlg::load_Source(ISource* source) {
    wxTreeCtrl* items = tree();
    if (!items) return S_FALSE;
    // Repainting is held back until Thaw. There is no return between the two, and an added one
    // would leave the tree frozen.
    items->Freeze();
    HRESULT hr = S_OK;
    if (source) {
        show_Base(source);
        ui::SetWindowText(GetDlgItem(kContent), u"");
        loading_ = true;
        items->DeleteChildren(items->GetRootItem());
        loading_ = false;
        // The earlier fields go once the new ones are in.
        const std::vector<ComPtr<ICitation>> previous = std::move(listed_);
        listed_.clear();
        ComPtr<ICitationList> fields;
        hr = source->get_AllCitations(&fields);
        if (SUCCEEDED(hr) && fields)
            for (com::CursorOf<ICitationList> cursor(fields.Get()); !cursor.at_End(); cursor.advance())
                insert_Field(cursor.get());
        // Stays 0 when the source cannot give its number, and that 0 is then shown.
        LONG number = 0;
        source->get_Id(&number);
        ui::SetWindowText(GetDlgItem(kNumber), text::widen(std::to_string(number)));
    } else {
        clear_Controls();
    }
    items->Thaw();
    return hr;
}

// Appends at the end, so the tree keeps the order in which the source lists its fields.
// load_Source calls it once for each field.
HRESULT CEditSourceDlg::insert_Field(ICitation* field) {
    if (!field) return E_INVALIDARG;
    wxTreeCtrl* items = tree();
    if (!items) return E_FAIL;
    // Without an image list, or when the icon cannot be added, -1 falls back to image 0 below.
    const int icon = icons_ ? icons_->add_Icon(field) : -1;
    // The tree owns the CItemField and deletes it with the item; the field itself is not owned by
    // it.
    const wxTreeItemId item =
        items->AppendItem(items->GetRootItem(), ui::to_Wx(kind_Name(field)), icon < 0 ? 0 : icon,
                          icon < 0 ? 0 : icon, new CItemField(field));
    if (!item.IsOk()) return E_FAIL;
    // The reference is taken only after the item exists, so a failed append leaves no entry in
    // listed_.
    listed_.emplace_back(field);
    // Own fields are bold, inherited ones plain.
    items->SetItemBold(item, is_Own(field));
    return S_OK;
}

// With no source or no parent, base stays null and string_Of clears the edit.
HRESULT CEditSourceDlg::show_Base(ISource* source) {
    ComPtr<ISource> base;
    if (source) source->get_ParentSource(&base);
    ui::SetWindowText(GetDlgItem(kBase), string_Of(base.Get()));
    return S_OK;
}

// Has three outcomes. Null clears the selection and the content. A field not in the tree clears
// the selection and answers S_OK without announcing anything. A field that is found is selected,
// announced and shown.
HRESULT CEditSourceDlg::select_Field(ICitation* field) {
    wxTreeCtrl* items = tree();
    if (!field) {
        if (items) {
            loading_ = true;
            items->UnselectAll();
            loading_ = false;
        }
        return show_Field(nullptr);
    }
    if (!items) return E_FAIL;
    wxTreeItemId match;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = items->GetFirstChild(items->GetRootItem(), cookie); item.IsOk();
         item = items->GetNextChild(items->GetRootItem(), cookie))
        if (tavdlgx::same_Object(field_Of(item), field)) {
            match = item;
            break;
        }
    // Guarded because SelectItem and UnselectAll raise the event whose handler calls this method
    // again.
    loading_ = true;
    if (!match.IsOk())
        items->UnselectAll();
    else if (items->GetSelection() != match)
        items->SelectItem(match);
    loading_ = false;
    if (!match.IsOk()) return S_OK;
    announce(field);
    return show_Field(field);
}

// The second argument is the other object's bare pointer packed into an integer; no reference
// travels with it.
HRESULT CEditSourceDlg::announce(ICitation* field) {
    return busy_Notify()->set_Progress(field, reinterpret_cast<LONG_PTR>(get_OtherPtr()));
}

HRESULT CEditSourceDlg::set_OwnerLabel(const std::u16string& text) {
    ui::SetWindowText(GetDlgItem(kOwnerLabel), text);
    return S_OK;
}

HRESULT CEditSourceDlg::show_Field(ICitation* field) {
    // The text serves twice: first as the field's content, then for the side label, where the
    // owner's text replaces it if the owner offers IStringable.
    std::u16string text = content_Of(field);
    ui::SetWindowText(GetDlgItem(kContent), text);
    ComPtr<ISource> owner;
    if (field && SUCCEEDED(field->get_Source(&owner)) && owner) {
        set_OwnerLabel(std::u16string(text::view(
            load_String(tavdlgx::same_Object(owner.Get(), source_.Get()) ? kOwnText : kInheritedText))));
        ComPtr<IStringable> stringable;
        if (SUCCEEDED(owner.As(&stringable))) text = string_Of(owner.Get());
    }
    ui::SetWindowText(GetDlgItem(kSideLabel), shortened(text, kSideLength));
    return S_OK;
}

// Reloads without losing the user's place. If the selected field has gone from the source,
// select_Field clears the selection and update_Content then disables the content group.
HRESULT CEditSourceDlg::reload() {
    // This reference keeps the field alive while load_Source replaces listed_; a borrowed pointer
    // could dangle by the time it is selected again.
    ComPtr<ICitation> selected;
    get_Selected(&selected);
    const HRESULT hr = load_Source(source_.Get());
    select_Field(selected.Get());
    update_Content();
    return hr;
}

// ---- fields

HRESULT CEditSourceDlg::edit_Selected() {
    // Held for the whole edit, since changed() can lead to a reload that drops the reference in
    // listed_.
    ComPtr<ICitation> field;
    const HRESULT hr = get_Selected(&field);
    return FAILED(hr) ? hr : edit_Field(field.Get());
}

// Runs the field's own configuration dialog if it has one. A field without IConfigurable answers
// S_OK, and the change is still reported.
HRESULT CEditSourceDlg::edit_Field(ICitation* field) {
    if (!field) return E_INVALIDARG;
    announce(field);
    HRESULT hr = S_OK;
    ComPtr<IConfigurable> configurable;
    if (SUCCEEDED(field->QueryInterface(IID_PPV_ARGS(&configurable))) && configurable) {
        // Stays in scope during Configure, which receives the context only as a bare pointer in an
        // integer.
        ComPtr<IUnknown> context;
        get_Context(&context);
        hr = configurable->Configure(hwnd(), source_.Get(), reinterpret_cast<LONG_PTR>(context.Get()))
                 ? S_OK
                 : E_FAIL;
    }
    // The dialog may have changed the field whatever its end.
    changed();
    return hr;
}

// Creates the field in the source first, then shows and edits it. The field stays in the source
// even if editing fails, as that result is not passed on; only a failed creation is.
HRESULT CEditSourceDlg::new_FieldOfKind(LONG kind, ICitation** out) {
    if (out) *out = nullptr;
    if (!source_) return E_FAIL;
    ComPtr<ICitation> field;
    const HRESULT hr = source_->new_Citation(kind, &field);
    if (FAILED(hr)) return hr;
    // Must come before select_Field: the notification reloads the tree, and the new field can be
    // found there only afterwards.
    changed();
    select_Field(field.Get());
    edit_Field(field.Get());
    // Detach hands the local reference to the caller; without out it is released here.
    if (out) *out = field.Detach();
    return hr;
}

// Asks for the kind first. If that dialog fails, its result is returned, out is null and the
// source is untouched.
HRESULT CEditSourceDlg::new_Field(ICitation** out) {
    if (out) *out = nullptr;
    ComPtr<IUnknown> context;
    get_Context(&context);
    LONG kind = 0;
    const HRESULT hr = tavdlgx::run_NewSourceDlg(context.Get(), hwnd(), &kind);
    return FAILED(hr) ? hr : new_FieldOfKind(kind, out);
}

HRESULT CEditSourceDlg::delete_Selected() {
    ComPtr<ICitation> field;
    // Inherited fields are refused here as well, not only by the disabled command, because they
    // belong to another source.
    if (FAILED(get_Selected(&field)) || !is_Own(field.Get())) return E_FAIL;
    const HRESULT hr = source_->remove_Citation(field.Get());
    if (FAILED(hr)) return hr;
    // The list is rebuilt by the notification the family tree passes back.
    return changed();
}

namespace {

// Shared entry check of the four moves: E_FAIL without a source, E_NOINTERFACE when the source
// cannot order its fields.
HRESULT ordered(ISource* source, ComPtr<IOrderedList>& order) {
    if (!source) return E_FAIL;
    return FAILED(source->QueryInterface(IID_PPV_ARGS(&order))) || !order ? E_NOINTERFACE : S_OK;
}

}  // namespace

// Puts the field before the one now first in the tree. This and the other moves reload even after
// a failure, so the tree shows the order the source really has.
HRESULT CEditSourceDlg::move_ToFront(ICitation* field) {
    ComPtr<IOrderedList> order;
    HRESULT hr = ordered(source_.Get(), order);
    if (FAILED(hr)) return hr;
    wxTreeCtrl* items = tree();
    wxTreeItemIdValue cookie;
    // Borrowed from listed_, so it must be used before reload() replaces that list.
    ICitation* first = items ? field_Of(items->GetFirstChild(items->GetRootItem(), cookie)) : nullptr;
    hr = order->move_Before(first, field);
    reload();
    return hr;
}

HRESULT CEditSourceDlg::move_Forward(ICitation* field) {
    ComPtr<IOrderedList> order;
    HRESULT hr = ordered(source_.Get(), order);
    if (FAILED(hr)) return hr;
    // Moves one place towards the start, which is upwards in the tree.
    hr = order->move_Up(field);
    reload();
    return hr;
}

HRESULT CEditSourceDlg::move_Back(ICitation* field) {
    ComPtr<IOrderedList> order;
    HRESULT hr = ordered(source_.Get(), order);
    if (FAILED(hr)) return hr;
    // The counterpart of move_Forward: one place towards the end.
    hr = order->move_Down(field);
    reload();
    return hr;
}

HRESULT CEditSourceDlg::move_ToEnd(ICitation* field) {
    ComPtr<IOrderedList> order;
    HRESULT hr = ordered(source_.Get(), order);
    if (FAILED(hr)) return hr;
    // Null as the place to insert before means after the last field.
    hr = order->move_Before(nullptr, field);
    reload();
    return hr;
}

// ---- the base source

HRESULT CEditSourceDlg::get_Base(ISource** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return source_ ? source_->get_ParentSource(out) : E_FAIL;
}

// The edit is not updated directly; changed() reports the new parent, and the reload that follows
// shows it through show_Base.
HRESULT CEditSourceDlg::set_Base(ISource* base) {
    if (!source_) return E_FAIL;
    const HRESULT hr = source_->set_ParentSource(base);
    if (FAILED(hr)) return hr;
    changed();
    return hr;
}

// Giving up and a real failure look alike to the caller: both come back as E_FAIL, and the base
// stays as it was unless a source was made.
HRESULT CEditSourceDlg::new_Base() {
    ComPtr<ISource> made;
    if (FAILED(handler_.new_Source(&made)) || !made) return E_FAIL;
    return FAILED(set_Base(made.Get())) ? E_FAIL : S_OK;
}

// Works like new_Base, but with an existing source picked by the user.
HRESULT CEditSourceDlg::find_Base() {
    ComPtr<ISource> chosen;
    if (FAILED(handler_.choose_Source(&chosen)) || !chosen) return E_FAIL;
    return FAILED(set_Base(chosen.Get())) ? E_FAIL : S_OK;
}

HRESULT CEditSourceDlg::edit_Base() {
    ComPtr<ISource> base;
    HRESULT hr = get_Base(&base);
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> context;
    get_Context(&context);
    hr = ::configure_Object(base.Get(), hwnd(), get_OtherPtr(), reinterpret_cast<LONG_PTR>(context.Get()));
    // The base's text may have changed during editing, so it is read again whatever the result.
    show_Base(source_.Get());
    return hr;
}

// The chooser is created first and handed to the dialog as its search object; if it cannot be
// made, no dialog opens.
HRESULT CEditSourceDlg::run_Find() {
    ComPtr<IUnknown> search;
    HRESULT hr = handler_.create_SourceChooser(&search);
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> context;
    get_Context(&context);
    ComPtr<ISource> chosen;
    return tavdlgx::run_FindSrcDlg(search.Get(), get_OtherPtr(), &chosen, context.Get(), hwnd());
}

// ---- faces

HRESULT CEditSourceDlg::CSourceableFace::get_Source(LONG number, ISource** out) {
    // The out pointer is cleared before the container is tested, so E_NOTIMPL also comes with
    // null.
    if (out) *out = nullptr;
    return owner_->container_ ? owner_->container_->get_Source(number, out) : E_NOTIMPL;
}

HRESULT CEditSourceDlg::CSourceableFace::get_Sources(IUnknown** out) {
    if (out) *out = nullptr;
    // Fetches the container from the tree on demand and keeps it in the dialog, so that later
    // get_Source, is_Empty and the find command use it too.
    if (!owner_->container_) {
        ComPtr<IUnknown> tree;
        if (SUCCEEDED(owner_->get_Tree(&tree)) && tree)
            tree->QueryInterface(IID_PPV_ARGS(&owner_->container_));
    }
    return owner_->container_ ? owner_->container_->get_Sources(out) : E_NOTIMPL;
}

HRESULT CEditSourceDlg::CSourceableFace::is_Empty() {
    return owner_->container_ ? owner_->container_->is_Empty() : S_OK;
}

// Changes to other sources are ignored. S_OK is answered either way, so a failed reload is not
// reported to the sender.
HRESULT CEditSourceDlg::CEventsFace::OnSourceChanged(IUnknown* source) {
    if (tavdlgx::same_Object(source, owner_->source_.Get())) owner_->reload();
    return S_OK;
}

// ---- window

HRESULT CEditSourceDlg::show_Menu(UINT menuId, POINT at) {
    if (menuId != kFieldMenu) return track_MenuResource(menuId, &at);
    HMENU menu = ui::LoadMenu(menu_Module(), menuId);
    if (!ui::IsMenu(menu)) return E_FAIL;
    HMENU popup = ui::GetSubMenu(menu, 0);
    ui::AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    for (LONG kind : tavdlgx::kFieldKinds)
        ui::AppendMenuW(popup, MF_STRING, kNewOfKind + static_cast<UINT>(kind),
                        load_String(tavdlgx::field_KindText(kind)));
    // Translation comes after the entries are appended so that the whole menu goes through it.
    if (CAppContext* context = get_AppContext())
        if (IBabel* babel = context->get_Language()) babel->translate_Menu(menu);
    const HRESULT hr = track_ContextMenu(menu, &at);
    // The popup is part of this menu and goes with it, so it is not destroyed separately.
    ui::DestroyMenu(menu);
    return hr;
}

void CEditSourceDlg::colour_Edits() {
    for (int id : {kContent, kBase})
        ui::show_AsInfo(ui::window_Of(GetDlgItem(id)), static_cast<bool>(source_));
}

// The replacement controls must be registered before the dialog is built; OnInitDialog can then
// look them up by their identifiers.
void CEditSourceDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    for (int id : {kMenuButton, kBaseButton, kEditButton})
        tavdlgx::make_MenuButton(builder, id);
    builder.custom(kSideLabel, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        auto* side = new CTavStatic(parent, wxId, ui::to_Wx(item.text), kBevelCenter);
        side->set_Vertical(true);
        return side;
    });
}

// Does nothing when the control is missing or is not a CHoverButton. The handler holds its own
// copy of run, since it outlives this call.
void CEditSourceDlg::attach_Button(int id, int icon, int hotIcon, std::function<void(wxWindow*)> run) {
    auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(id)));
    if (!button) return;
    button->set_IconResource(win::this_Module(), icon, hotIcon);
    button->Bind(wxEVT_BUTTON, [button, run](wxCommandEvent&) { run(button); });
}

// The point is in screen coordinates, as are the rectangles it is tested against.
HRESULT CEditSourceDlg::on_ContextMenu(POINT at) {
    // Over the base source's button or edit: the base-source menu; elsewhere the field menu.
    for (int id : {kBaseButton, kBase})
        if (wxWindow* window = ui::window_Of(GetDlgItem(id));
            window && window->GetScreenRect().Contains(at.x, at.y))
            return show_Menu(kBaseMenu, at);
    return show_Menu(kFieldMenu, at);
}

// The order matters: the tree gets its images and root before anything is loaded, the commands are
// registered before OnInit, and the enabling comes last, when the controls are in place.
bool CEditSourceDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    translate_Dialog(static_cast<int>(kEditSourceTemplate));
    // Kept as a member because SetImageList does not take ownership; the images must live as long
    // as the tree uses them.
    icons_ = std::make_unique<CTavImageList>(CTavImageList::create_Small(wx()));
    if (wxTreeCtrl* items = tree()) {
        items->SetImageList(icons_->images());
        // Needed even though it has no text: fields are added, searched and deleted as children of
        // this root.
        if (!items->GetRootItem().IsOk()) items->AddRoot(wxString());
        items->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent&) {
            if (loading_) return;
            ComPtr<ICitation> field;
            // The item is already selected, so this call only announces the field and fills the
            // content controls.
            if (SUCCEEDED(get_Selected(&field))) select_Field(field.Get());
            update_Content();
        });
        items->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) { edit_Selected(); });
        // The tooltip names the owner of the field under the mouse, which need not be the selected
        // one.
        items->Bind(wxEVT_TREE_ITEM_GETTOOLTIP, [this](wxTreeEvent& event) {
            ComPtr<ISource> owner;
            ICitation* field = field_Of(event.GetItem());
            if (field && SUCCEEDED(field->get_Source(&owner)) && owner)
                event.SetToolTip(ui::to_Wx(string_Of(owner.Get())));
        });
    }
    // Gives the menu's corner in screen coordinates. For a button with left 100 and bottom 49,
    // inset 0 gives (100, 50), just below it, and inset 1 gives (101, 49), just inside its edge.
    const auto below = [](wxWindow* button, int inset) {
        const wxRect at = button->GetScreenRect();
        return POINT{at.GetLeft() + inset, at.GetBottom() + 1 - inset};
    };
    attach_Button(kMenuButton, kEditSourceIcon, kEditSourceIconHot,
                  [this, below](wxWindow* button) { show_Menu(kFieldMenu, below(button, 0)); });
    attach_Button(kBaseButton, kBaseIcon, kBaseIconHot,
                  [this, below](wxWindow* button) { show_Menu(kBaseMenu, below(button, 1)); });
    attach_Button(kEditButton, kEditIcon, kEditIconHot, [this](wxWindow*) { edit_Selected(); });
    wx()->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A menu opened from the keyboard carries no position, so the mouse position is used
        // instead.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        on_ContextMenu(POINT{at.x, at.y});
    });
    ui::apply_Panes(
        wx(),
        ui::vpane(3) << (ui::hpane(3) << (ui::vpane(1) << ui::item(kNumberLabel) << ui::item(kNumber))
                                      << (ui::vpane(1) << ui::item(kBaseLabel) << ui::item(kBase, ui::grow_h))
                                      << ui::item(kBaseButton))
                     << (ui::hpane(3) << ui::item(kFieldsLabel, ui::grow_h) << ui::item(kMenuButton))
                     << (ui::hpane(3) << ui::item(kTree, ui::grow) << ui::item(kSideLabel, ui::grow_v))
                     << ui::item(kContentLabel)
                     << (ui::hpane(3) << ui::item(kContent, ui::grow_h) << ui::item(kEditButton))
                     << ui::item(kOwnerLabel, ui::grow_h),
        0);
    if (wxWindow* base = ui::window_Of(GetDlgItem(kBase)))
        base->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
            // Passes the event on so that the edit still does its own focus handling, such as
            // showing the caret.
            event.Skip();
            ShowHint(kBaseButton, kHintText, get_ClassKey().c_str());
        });
    add_Commands();
    OnInit({});
    update_Enable();
    return true;
}

void CEditSourceDlg::OnDestroy() {
    // The event link goes first, so that a source change cannot start a reload in a tree being
    // taken down.
    if (treeLink_) treeLink_->clear();
    treeLink_ = nullptr;
    // The items point at the listed fields: they go first.
    if (wxTreeCtrl* items = tree()) {
        // Stays true from here on, so late selection events are ignored.
        loading_ = true;
        items->DeleteAllItems();
    }
    CEditDlg::OnDestroy();
    listed_.clear();
}

// Ties each command to a method and to the condition that enables it. The conditions ask for the
// current state when they run, so nothing here needs refreshing after a selection or source
// change.
void CEditSourceDlg::add_Commands() {
    ui::CommandMap& map = commands();
    const auto held = [this](ui::CmdUI& state) { state.Enable(source_ != nullptr); };
    const auto own = [this](ui::CmdUI& state) { state.Enable(selected_IsOwn()); };
    const auto base = [this](ui::CmdUI& state) { state.Enable(has_Base()); };
    // Turns a move method into a command that does nothing without a selection. The reference in
    // field keeps it alive through the reload at the end of the move.
    const auto selected = [this](auto run) {
        return [this, run] {
            ComPtr<ICitation> field;
            if (SUCCEEDED(get_Selected(&field))) (this->*run)(field.Get());
        };
    };
    map.on(kNew, [this] { new_Field(nullptr); });
    map.on(kEdit, [this] { edit_Selected(); });
    map.on_update(kEdit, [this](ui::CmdUI& state) {
        ComPtr<ICitation> field;
        state.Enable(SUCCEEDED(get_Selected(&field)));
    });
    map.on(kDelete, [this] { delete_Selected(); });
    map.on_update(kDelete, own);
    map.on(kValidate, [] {});
    map.on(kToFront, selected(&CEditSourceDlg::move_ToFront));
    map.on(kForward, selected(&CEditSourceDlg::move_Forward));
    map.on(kBack, selected(&CEditSourceDlg::move_Back));
    map.on(kToEnd, selected(&CEditSourceDlg::move_ToEnd));
    // Moving needs an own field and a neighbour on that side: with three own fields and the last
    // selected, these two are enabled and the next two are not.
    for (UINT id : {kToFront, kForward})
        map.on_update(id, [this](ui::CmdUI& state) { state.Enable(selected_IsOwn() && has_Sibling(true)); });
    for (UINT id : {kBack, kToEnd})
        map.on_update(id, [this](ui::CmdUI& state) { state.Enable(selected_IsOwn() && has_Sibling(false)); });
    for (LONG kind : tavdlgx::kFieldKinds) {
        const UINT id = kNewOfKind + static_cast<UINT>(kind);
        // The kind is captured by value, since the loop variable is gone when the command runs.
        map.on(id, [this, kind] { new_FieldOfKind(kind, nullptr); });
        map.on_update(id, held);
    }
    map.on(kNewBase, [this] { new_Base(); });
    map.on(kNewBaseToo, [this] { new_Base(); });
    map.on(kFindBase, [this] { find_Base(); });
    map.on(kEditBase, [this] { edit_Base(); });
    map.on(kRemoveBase, [this] { remove_Base(); });
    // Copying comes before removing, because get_Base no longer finds the base afterwards.
    map.on(kCutBase, [this] {
        ComPtr<ISource> source;
        if (SUCCEEDED(get_Base(&source))) copy_Base(source.Get());
        remove_Base();
    });
    map.on(kCopyBase, [this] {
        ComPtr<ISource> source;
        if (SUCCEEDED(get_Base(&source))) copy_Base(source.Get());
    });
    map.on(kPasteBase, [] {});
    map.on_update(kPasteBase, [](ui::CmdUI& state) { state.Enable(false); });
    map.on(kClearBase, [this] { remove_Base(); });
    map.on(kBaseMenuCommand, [this] {
        if (wxWindow* button = ui::window_Of(GetDlgItem(kBaseButton))) {
            const wxRect at = button->GetScreenRect();
            show_Menu(kBaseMenu, POINT{at.GetLeft() + 1, at.GetBottom() - 1});
        }
    });
    // These need only a source being edited; the next group also needs that source to have a base.
    for (UINT id : {kNew, kValidate, kNewBase, kNewBaseToo, kFindBase, kBaseMenuCommand})
        map.on_update(id, held);
    for (UINT id : {kEditBase, kRemoveBase, kCutBase, kCopyBase, kClearBase})
        map.on_update(id, base);
    map.on(kFind, [this] { run_Find(); });
    // Searching depends on the container and not on the edited source.
    map.on_update(kFind, [this](ui::CmdUI& state) { state.Enable(container_ != nullptr); });
}
