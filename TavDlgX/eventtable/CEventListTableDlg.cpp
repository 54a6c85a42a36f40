/*
 * Edits the events of one object on a private copy of its event list and writes that copy back on
 * apply. set_Objects clones the given list, and the grid and the type chooser both show the clone,
 * so each path that adds or removes an event refreshes both views and recomputes the modified
 * state. Adding by menu, drop or paste ends in add_Event; a comparison of the two lists decides
 * whether there is something to apply. Small face objects hand the clone and change notifications
 * to the outside. The window may not exist yet, so grid and chooser are tested before use.
 */
#include "TavDlgX/eventtable/CEventListTableDlg.h"

#include <algorithm>

#include <wx/bmpcbox.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dialogs/ObjectHelpers.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/eventtable/EventFields.h"
#include "TavDlgX/host/CEditGenericDlg.h"
#include "model/IAttachments.h"
#include "model/IBusyEvents.h"
#include "model/IDataChecker.h"
#include "model/IEnumEvents.h"
#include "model/IEventType.h"
#include "model/ISelection.h"
#include "model/IValidationResults.h"
#include "platform/com/ConnectionContainer.h"
#include "platform/com/EnumCursor.h"
#include "platform/com/ListenerRelays.h"
#include "platform/com/clipboard.h"
#include "platform/text/text.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/globalmem.h"
#include "platform/win/module.h"

namespace {

constexpr int kEventListTableIcon = 8961, kEventListTableIconAway = 8962;
constexpr UINT kValidatedText = 4594;
const GUID kDataCheckerClass = com::make_guid("BF41D236-8122-48DB-B0F2-EE7BAF473825");

// Null while the dialog has no window, so the methods below can run before it is created; they
// then keep chooserEvents_ up to date without showing it.
wxBitmapComboBox* chooser_Of(CEventListTableDlg& dialog) {
    return dialog.IsWindow() ? ui::control_Of<wxBitmapComboBox>(dialog.GetDlgItem(dialog.kChooser)) : nullptr;
}

// The tag of an event's type (its GEDCOM tag), empty when it has none.
std::u16string type_Tag(IEvent* event) {
    // get_Type is overloaded: a text pointer asks for the tag, while type_Of below passes an
    // interface pointer and gets the type object.
    const char16_t* tag = nullptr;
    return event && SUCCEEDED(event->get_Type(&tag)) && tag ? std::u16string(tag) : std::u16string();
}

// A null event gives a null type, so callers can chain this onto chosen_Event() without a test of
// their own.
ComPtr<IEventType> type_Of(IEvent* event) {
    ComPtr<IEventType> type;
    if (event) event->get_Type(&type);
    return type;
}

// The event-type list (kind 9) in the generic host; OK keeps the selected type.
class CEventTypeChooser final : public CEditGenericDlg {
public:
    static constexpr int kEventTypeListKind = 9;
    CEventTypeChooser(IUnknown* map, IUnknown* other, IUnknown* context, HWND parent)
        : CEditGenericDlg(kEventTypeListKind, u"", map, other, context, parent) {}
    // Stays null when the dialog is cancelled, and also when OK is pressed with nothing selected;
    // new_Event tests for both.
    ComPtr<IEventType> chosen;

protected:
    // The selection is read before the base class handles OK, while the hosted list control is
    // still there to be asked.
    void OnOK() override {
        ComPtr<ISelection> selection;
        if (SUCCEEDED(query_Control(GetDlgItem(kHostControlId), com::iid_of<ISelection>,
                                    com::void_pp(&selection))) &&
            selection)
            selection->get_Selected(com::iid_of<IEventType>, com::void_pp(&chosen));
        CEditGenericDlg::OnOK();
    }
};

}  // namespace

// ---- faces

HRESULT CEventListTableDlg::CEventListFace::enum_Events(IEnumEvents** events) {
    // The face looks up working_ on each call instead of holding a list, so callers see edits that
    // are not applied yet and get E_POINTER once the pane has been cleared.
    return owner_->working_ ? owner_->working_->enum_Events(events) : E_POINTER;
}

HRESULT CEventListTableDlg::CEventListFace::get_TypeMap(IEventTypeMap** map) {
    if (!map) return E_INVALIDARG;
    return owner_->working_ ? owner_->working_->get_TypeMap(map) : E_POINTER;
}

HRESULT CEventListTableDlg::CEventListFace::get_EventByTag(const char16_t* tag, IEvent** event) {
    return owner_->working_ ? owner_->working_->get_EventByTag(tag, event) : E_POINTER;
}

// Reached through the connections to the tree and the type map that set_Objects makes. The item is
// ignored and everything is rebuilt from the working copy: fill_Chooser keeps the chosen type if
// it still exists, and the grid is then moved to it.
HRESULT CEventListTableDlg::CChangeFace::OnItemRemoved(IUnknown*) {
    if (!owner_->working_) return S_OK;
    owner_->reload_Table();
    owner_->fill_Chooser();
    owner_->show_ChosenEvent();
    return owner_->update_Modified();
}

// The relay keeps no listeners itself; this and the three methods below pass the call on to
// whoever is connected to the pane's own container.
HRESULT CEventListTableDlg::CTypeListRelay::OnItemChanged(IUnknown* item, LONG_PTR value) {
    return com::relay_Event(owner_->get_Container(), &IChangeEvents::OnItemChanged, item, value);
}

HRESULT CEventListTableDlg::CTypeListRelay::OnItemAdded(IUnknown* item) {
    return com::relay_Event(owner_->get_Container(), &IChangeEvents::OnItemAdded, item);
}

HRESULT CEventListTableDlg::CTypeListRelay::OnItemRenamed(IUnknown* item, LONG_PTR value) {
    return com::relay_Event(owner_->get_Container(), &IChangeEvents::OnItemRenamed, item, value);
}

HRESULT CEventListTableDlg::CTypeListRelay::OnItemRemoved(IUnknown* item) {
    return com::relay_Event(owner_->get_Container(), &IChangeEvents::OnItemRemoved, item);
}

// ---- construction

CEventListTableDlg::CEventListTableDlg(IUnknown* context)
    : CEditDlg(kEventListTableTemplate, context, nullptr) {
    // The field set is made here because OnInitDialog hands it to the grid, which builds its value
    // columns from it.
    eventtable::create_EventFields(&fields_);
}

CEventListTableDlg::~CEventListTableDlg() {
    // The connections point at changes_, a member of this object, so they must be cut before the
    // members go. OnDestroy does the same, but a pane that was given objects without ever having a
    // window gets here with them still in place.
    if (changeConnections_) changeConnections_->clear();
}

// The faces are members, not bases, so a query for one of these interfaces has to return the
// member's address; other interfaces are left to the base class.
void* CEventListTableDlg::query_Face(REFIID iid) {
    if (iid == com::iid_of<IChangeEvents>) return static_cast<IChangeEvents*>(&changes_);
    if (iid == com::iid_of<IEventList>) return static_cast<IEventList*>(&eventList_);
    if (iid == com::iid_of<IEventTypeList>) return static_cast<IEventTypeList*>(&typeRelay_);
    if (iid == com::iid_of<IEventView>) return static_cast<IEventView*>(&eventView_);
    return CEditDlg::query_Face(iid);
}

HRESULT CEventListTableDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kMenu);
    return S_OK;
}

// ---- objects

HRESULT CEventListTableDlg::clear_Pane() {
    // Disconnecting comes first, so that no change notification arrives while the lists below are
    // being dropped.
    if (changeConnections_) changeConnections_->clear();
    changeConnections_ = nullptr;
    // chooserEvents_ and the chooser's items are emptied together because entry i of one belongs
    // to item i of the other.
    chooserEvents_.clear();
    if (wxBitmapComboBox* chooser = chooser_Of(*this)) chooser->Clear();
    if (grid_) grid_->set_Object(nullptr);
    working_ = nullptr;
    given_ = nullptr;
    typeMap_ = nullptr;
    return enable_Pane();
}

HRESULT CEventListTableDlg::set_Objects(IUnknown* object, IUnknown* other) {
    ComPtr<IEventList> list;
    // Attach takes over the reference that the query returns; a plain assignment would add a
    // second one that nobody releases.
    list.Attach(static_cast<IEventList*>(query_ObjectOrOther(com::iid_of<IEventList>, object, other)));
    ComPtr<IEventList> copy;
    // The clone is made before the pane is cleared, and the local pointers hold both lists across
    // clear_Pane, which lets go of the members. Without a clone there is nothing to edit, so a
    // failed clone counts as a bad object.
    if (!list || FAILED(call_Clone(com::iid_of<IEventList>, com::void_pp(&copy), list.Get())) || !copy) {
        clear_Pane();
        // The pane is emptied either way; the bad list is the answer.
        (void)CEditDlg::set_Objects(nullptr, other);
        return E_INVALIDARG;
    }
    clear_Pane();
    given_ = list;
    working_ = copy;
    // The result is not checked: without a type map the pane still loads, but enable_Pane leaves
    // its controls disabled and add_Event refuses to work.
    working_->get_TypeMap(&typeMap_);
    if (const HRESULT hr = CEditDlg::set_Objects(object, other); FAILED(hr)) return hr;
    ComPtr<IUnknown> tree, context;
    (void)get_Tree(&tree);  // null without a tree
    get_Context(&context);
    // The grid needs tree and context before reload_Table below, because its cells ask the grid
    // for them.
    if (grid_) grid_->set_Context(tree.Get(), other, context.Get());
    // The pane also works without these connections; it then just does not follow changes in the
    // tree or the type map.
    if (SUCCEEDED(common::CreateAdviseList(&changeConnections_)) && changeConnections_) {
        IUnknown* sink = static_cast<IChangeEvents*>(&changes_);
        if (tree) changeConnections_->advise(tree.Get(), sink, com::iid_of<IChangeEvents>);
        if (typeMap_) changeConnections_->advise(typeMap_.Get(), sink, com::iid_of<IChangeEvents>);
    }
    reload_Table();
    fill_Chooser();
    enable_Pane();
    return S_OK;
}

// Just the two interfaces for listening to the pane are handed out; a request for the edited list
// gets E_NOTIMPL.
HRESULT CEventListTableDlg::get_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == com::iid_of<IConnectionPointContainer> || iid == com::iid_of<IStateEvents>)
        return CEditDlg::QueryInterface(iid, out);
    return E_NOTIMPL;
}

HRESULT CEventListTableDlg::apply_All(IUnknown* report) {
    if (!given_) return S_OK;
    // The given object itself receives the contents of the copy, so others who hold it see the
    // result. working_ stays a separate list and editing can go on after the apply.
    HRESULT hr = copy_Object(given_.Get(), working_.Get());
    if (FAILED(hr)) return hr;
    // The base class applies only after the copy has succeeded. The modified state is recomputed
    // even if the base fails, since the given list has changed by then.
    hr = CEditDlg::apply_All(report);
    update_Modified();
    return hr;
}

HRESULT CEventListTableDlg::Validate(IUnknown* report, LONG* flags) {
    if (!report || !flags) return E_INVALIDARG;
    ComPtr<IUnknown> object;
    ComPtr<IDataChecker> checker;
    ComPtr<IValidationResults> results;
    HRESULT hr = create_Object(kDataCheckerClass, &object);
    if (SUCCEEDED(hr)) hr = object.As(&checker);
    if (SUCCEEDED(hr)) hr = report->QueryInterface(IID_PPV_ARGS(&results));
    if (FAILED(hr)) return hr;
    // The checker gets the face, so it examines the working copy with its unapplied edits; with no
    // copy loaded the face answers E_POINTER.
    return checker->check_EventCollection(static_cast<IEventList*>(&eventList_), flags, results.Get());
}

// ---- modified state

bool CEventListTableDlg::is_Changed() {
    // With no list at all there is nothing to apply. If just one of the two exists they count as
    // different.
    if (!working_ && !given_) return false;
    if (!working_ || !given_) return true;
    LONG difference = 0;
    // A failed comparison counts as changed, so edits are not passed over when the lists cannot be
    // compared.
    return FAILED(compare_Objects(working_.Get(), given_.Get(), &difference)) || difference != 0;
}

HRESULT CEventListTableDlg::update_Modified() {
    return mark_Modified(is_Changed());
}

// ---- table and chooser

HRESULT CEventListTableDlg::reload_Table() {
    // S_FALSE tells the caller that there is no grid to fill yet, which is no error.
    if (!grid_) return S_FALSE;
    if (!working_) return grid_->set_Object(nullptr);
    return grid_->set_Object(working_.Get());
}

HRESULT CEventListTableDlg::fill_Chooser() {
    wxBitmapComboBox* chooser = chooser_Of(*this);
    IEvent* chosen = chosen_Event();
    // chosen_Event returns a borrowed pointer into chooserEvents_, which is cleared next. The type
    // is therefore held by a counted pointer, and chosen must not be used after this line.
    ComPtr<IEventType> remembered = type_Of(chosen);
    chooserEvents_.clear();
    if (chooser) chooser->Clear();
    if (!working_) return S_OK;
    ComPtr<IEnumEvents> events;
    HRESULT hr = working_->enum_Events(&events);
    if (FAILED(hr) || !events) return FAILED(hr) ? hr : E_FAIL;
    com::CEnumCursor<IEnumEvents> cursor;
    cursor.attach(events.Get());
    for (; !cursor.at_End(); cursor.advance())
        chooserEvents_.emplace_back(cursor.get());
    // Each event gets an item, even one without a type, whose text is then empty. Skipping it
    // would shift the items against chooserEvents_, and chosen_Event would return the wrong event.
    for (const ComPtr<IEvent>& event : chooserEvents_) {
        ComPtr<IEventType> type = type_Of(event.Get());
        const char16_t *tag = nullptr, *label = nullptr;
        if (type) type->get_Definition(&tag, &label, nullptr, nullptr);
        // The label is preferred, then the tag: a type with an empty label and the tag "BIRT"
        // shows as "BIRT".
        const std::u16string text = label && *label ? label : (tag ? tag : u"");
        if (!chooser) continue;
        // chooserImages_ is made in OnInitDialog; without it, or when no icon can be added, the
        // index is -1 and the item gets no picture.
        const int image = chooserImages_ ? chooserImages_->add_Icon(event.Get()) : -1;
        wxBitmap bitmap = image >= 0 ? chooserImages_->images()->GetBitmap(image) : wxNullBitmap;
        chooser->Append(ui::to_Wx(text), bitmap);
    }
    // The item of the type chosen before, else the first.
    int index = 0;
    // Types are compared by object identity, and the first match wins. With the types A, B, C and
    // B chosen before, index becomes 1; if B has been removed, or nothing was chosen, it stays 0.
    for (size_t i = 0; remembered && i < chooserEvents_.size(); ++i)
        if (com::is_SameObject(type_Of(chooserEvents_[i].Get()).Get(), remembered.Get())) {
            index = static_cast<int>(i);
            break;
        }
    if (chooser && !chooserEvents_.empty()) chooser->SetSelection(index);
    return S_OK;
}

std::u16string CEventListTableDlg::chooser_Text(int index) {
    wxBitmapComboBox* chooser = chooser_Of(*this);
    if (!chooser || index < 0 || index >= static_cast<int>(chooser->GetCount())) return {};
    return ui::from_Wx(chooser->GetString(static_cast<unsigned>(index)));
}

// The result is borrowed and good until chooserEvents_ next changes. No selection is wxNOT_FOUND,
// which is -1 and fails the range test like an index past the end.
IEvent* CEventListTableDlg::chosen_Event() {
    wxBitmapComboBox* chooser = chooser_Of(*this);
    const int index = chooser ? chooser->GetSelection() : wxNOT_FOUND;
    if (index < 0 || index >= static_cast<int>(chooserEvents_.size())) return nullptr;
    return chooserEvents_[static_cast<size_t>(index)].Get();
}

// Looks for an event of the same type, not for the same event object, so an event from outside the
// list also finds its item. Null removes the selection; E_FAIL means that no entry has the type.
HRESULT CEventListTableDlg::select_ChooserEvent(IEvent* event) {
    wxBitmapComboBox* chooser = chooser_Of(*this);
    if (!event) {
        if (chooser) chooser->SetSelection(wxNOT_FOUND);
        return S_OK;
    }
    ComPtr<IEventType> type = type_Of(event);
    for (size_t i = 0; i < chooserEvents_.size(); ++i)
        if (com::is_SameObject(type_Of(chooserEvents_[i].Get()).Get(), type.Get())) {
            if (chooser) chooser->SetSelection(static_cast<int>(i));
            return S_OK;
        }
    return E_FAIL;
}

HRESULT CEventListTableDlg::show_ChosenEvent() {
    IEvent* event = chosen_Event();
    return event && grid_ ? grid_->select_Object(event) : S_FALSE;
}

HRESULT CEventListTableDlg::select_Tag(const char16_t* tag) {
    if (!tag) return E_INVALIDARG;
    // Upper and lower case are not told apart: "birt" finds "BIRT".
    const auto found = std::find_if(
        chooserEvents_.begin(), chooserEvents_.end(),
        [tag](const ComPtr<IEvent>& event) { return text::compare_NoCase(type_Tag(event.Get()), tag) == 0; });
    if (found == chooserEvents_.end()) return E_FAIL;
    select_ChooserEvent(found->Get());
    // The grid stays where it is when it shows that event already.
    if (grid_) grid_->select_ByTag(tag);
    return S_OK;
}

// ---- adding and removing events

HRESULT CEventListTableDlg::add_Event(IEventType* type, IEvent** out) {
    // The type may come from another list or map, so just its tag is used: the pane's own type map
    // supplies the matching type, and the working list is asked for the event of that one.
    if (!type || !typeMap_ || !out) return E_INVALIDARG;
    *out = nullptr;
    if (!working_) return E_POINTER;
    const char16_t* tag = nullptr;
    HRESULT hr = type->get_Definition(&tag, nullptr, nullptr, nullptr);
    ComPtr<IEventType> own;
    if (SUCCEEDED(hr)) hr = typeMap_->get_EventType(tag, &own);
    if (SUCCEEDED(hr)) hr = working_->get_Event(own.Get(), out);
    if (FAILED(hr)) return hr;
    typeRelay_.OnItemRemoved(working_.Get());
    reload_Table();
    fill_Chooser();
    // fill_Chooser has just restored the earlier choice, so the new event must be selected after
    // it, and the grid moved after that.
    if (*out) select_ChooserEvent(*out);
    show_ChosenEvent();
    update_Modified();
    return hr;
}

// An unknown tag fails at the type map, before the list is touched. The event reference that
// add_Event returns is not needed here and is released on return.
HRESULT CEventListTableDlg::add_EventByTag(const char16_t* tag) {
    if (!typeMap_ || !tag) return E_INVALIDARG;
    ComPtr<IEventType> type;
    HRESULT hr = typeMap_->get_EventType(tag, &type);
    if (FAILED(hr)) return hr;
    ComPtr<IEvent> event;
    return add_Event(type.Get(), &event);
}

// The type is asked first, then the type with the same tag in the given list. The comparison is
// with S_OK because S_FALSE, a plain no, would also pass a SUCCEEDED test.
bool CEventListTableDlg::is_BuiltIn(IEventType* type) {
    if (!type) return false;
    if (type->is_Standard() == S_OK) return true;
    // A copied list holds its fixed events under types of its own: the given list knows the built-in ones.
    const char16_t* tag = nullptr;
    ComPtr<IEvent> original;
    ComPtr<IEventType> own;
    return given_ && SUCCEEDED(type->get_Definition(&tag, nullptr, nullptr, nullptr)) && tag &&
           SUCCEEDED(given_->get_EventByTag(tag, &original)) && original &&
           SUCCEEDED(original->get_Type(&own)) && own && own->is_Standard() == S_OK;
}

HRESULT CEventListTableDlg::remove_Events(IEventType* type) {
    // The menu command is disabled for built-in types, but the rule is enforced here too, so it
    // holds for other callers.
    if (!type || is_BuiltIn(type)) return E_FAIL;
    if (!working_) return E_POINTER;
    const HRESULT hr = working_->remove_Event(type);
    if (FAILED(hr)) return hr;
    fill_Chooser();
    update_Modified();
    // Listeners are handed the working list as the item, not the type that was removed.
    typeRelay_.OnItemRemoved(working_.Get());
    reload_Table();
    // The choice goes to the first entry, whatever fill_Chooser kept. Setting it from code raises
    // no combo box event, so the grid has to be moved by the explicit call below.
    if (wxBitmapComboBox* chooser = chooser_Of(*this); chooser && chooser->GetCount() > 0)
        chooser->SetSelection(0);
    show_ChosenEvent();
    return hr;
}

// ---- drag and drop, clipboard

const CLIPFORMAT* CEventListTableDlg::drop_Formats() {
    // The list ends with a zero entry and lives in a member, since callers keep a pointer to it;
    // it is valid as long as the dialog.
    formats_[0] = tavdlgx::registered().eventTypeFormat;
    formats_[1] = 0;
    return formats_;
}

HRESULT CEventListTableDlg::get_DropFormats(const CLIPFORMAT** out) {
    if (!out) return E_POINTER;
    *out = drop_Formats();
    return S_OK;
}

// Shared by Drop, paste_Type and the update of the paste command. An empty result covers every
// failure: no data, another format, or a block that cannot be locked.
std::u16string CEventListTableDlg::dropped_Tag(IDataObject* data) {
    if (!data) return {};
    FORMATETC asked{tavdlgx::registered().eventTypeFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    if (data->QueryGetData(&asked) != S_OK || FAILED(data->GetData(&asked, &medium)) ||
        medium.tymed != TYMED_HGLOBAL)
        return {};
    std::u16string tag;
    if (const auto* text = static_cast<const char16_t*>(GlobalLock(medium.hGlobal))) {
        // The tag ends at its zero or at the end of the block, whichever comes first.
        const size_t size = GlobalSize(medium.hGlobal) / sizeof(char16_t);
        // The block size bounds the search, so a missing zero cannot lead past its end. "BIRT"
        // with its zero fills 10 bytes, so size is 5 and the tag has 4 characters; an 8-byte block
        // without the zero gives the same tag.
        tag.assign(text, std::find(text, text + size, u'\0'));
        GlobalUnlock(medium.hGlobal);
    }
    // A medium with pUnkForRelease belongs to its provider and is given back through that pointer;
    // otherwise the receiver owns the block and has to free it.
    if (medium.pUnkForRelease)
        medium.pUnkForRelease->Release();
    else
        GlobalFree(medium.hGlobal);
    return tag;
}

HRESULT CEventListTableDlg::Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) {
    // The base only ends the highlight and the drag; the table decides the effect below.
    (void)CEditDlg::Drop(data, keys, point, effect);
    const std::u16string tag = dropped_Tag(data);
    // Data without a tag is not an error: the list stays as it is and the effect is left as the
    // base call set it.
    if (tag.empty()) return S_OK;
    const HRESULT hr = add_EventByTag(tag.c_str());
    if (SUCCEEDED(hr) && effect) *effect = DROPEFFECT_LINK;
    return hr;
}

HRESULT CEventListTableDlg::paste_Type() {
    ComPtr<IUnknown> clip;
    ComPtr<IDataObject> data;
    if (OleGetClipboard(&clip) != S_OK || !clip || FAILED(clip.As(&data))) return E_FAIL;
    const std::u16string tag = dropped_Tag(data.Get());
    return tag.empty() ? E_FAIL : add_EventByTag(tag.c_str());
}

// ---- window

void CEventListTableDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // The builder calls this when it creates the controls, so grid_ is null until then. The parent
    // window owns the grid; grid_ is a plain pointer.
    builder.custom(kGrid, [this](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        grid_ = new CEditEventListTable(parent, wxId);
        return grid_;
    });
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CEventListTableDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kEventListTableIcon, kEventListTableIconAway);
        button->set_Menu(win::this_Module(), kMenu, hwnd());
    }
    chooserImages_ = std::make_unique<CTavImageList>(CTavImageList::create_Small(wx()));
    gridImages_ = std::make_unique<CTavImageList>(CTavImageList::create_Small(wx()));
    if (grid_) {
        grid_->SetDefaultCellFont(wx()->GetFont());
        grid_->SetLabelFont(wx()->GetFont());
        grid_->SetLabelBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
        // The grid stores just the pointer, so gridImages_ has to outlive the grid's use of it.
        // The chooser has a list of its own, and the two sets of image numbers are independent.
        grid_->set_ImageList(gridImages_.get());
        grid_->set_Fields(fields_.Get());
    }
    if (wxWindow* top = ui::window_Of(GetDlgItem(kTopStatic))) top->Hide();
    ui::apply_Panes(wx(),
                    ui::vpane(4) << (ui::hpane(4) << ui::item(kLabel) << ui::item(kChooser, ui::grow_h)
                                                  << ui::item(kMenuButton))
                                 << ui::item(kGrid, ui::grow),
                    0);
    // The grid scrolls: it holds the pane no larger than it is put.
    if (grid_) grid_->SetMinSize(grid_->ConvertDialogToPixels(wxSize(40, 24)));
    // The former minimum is dropped so that SetSizeHints can work out a new one from the sizer and
    // the small grid minimum set above.
    wx()->SetMinSize(wxDefaultSize);
    if (wxSizer* sizer = wx()->GetSizer()) sizer->SetSizeHints(wx());
    // Fires when the user picks an item; code that sets the selection calls show_ChosenEvent
    // itself.
    Bind(
        wxEVT_COMBOBOX, [this](wxCommandEvent&) { show_ChosenEvent(); }, kChooser);
    if (grid_)
        grid_->Bind(wxEVT_GRID_CELL_CHANGED, [this](wxGridEvent& event) {
            // Skip lets other handlers of the event run as well. The cells write into the working
            // copy, so after each change it is compared with the given list again.
            event.Skip();
            update_Modified();
        });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A menu opened from the keyboard carries wxDefaultPosition instead of a point; the mouse
        // position is used then.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
    add_Commands();
    register_DragDrop(true);
    OnInit({});
    enable_Pane();
    return false;
}

void CEventListTableDlg::OnDestroy() {
    // Drag and drop is unregistered and the connections are cut before the base call, while the
    // window still exists.
    register_DragDrop(false);
    if (changeConnections_) changeConnections_->clear();
    changeConnections_ = nullptr;
    CEditDlg::OnDestroy();
}

HRESULT CEventListTableDlg::enable_Pane() {
    // Both are needed: the copy to show events, the type map to add them.
    const bool enable = working_ && typeMap_;
    return enable_Controls(enable, {kLabel, kChooser, kGrid});
}

HRESULT CEventListTableDlg::new_Event() {
    if (!typeMap_) return E_FAIL;
    ComPtr<IUnknown> context;
    get_Context(&context);
    CEventTypeChooser chooser(typeMap_.Get(), get_OtherPtr(), context.Get(), hwnd());
    // Cancel and OK without a selection both give E_FAIL, and the list stays unchanged.
    if (chooser.DoModal() != IDOK || !chooser.chosen) return E_FAIL;
    ComPtr<IEvent> event;
    return add_Event(chooser.chosen.Get(), &event);
}

HRESULT CEventListTableDlg::edit_List() {
    if (!working_) return E_POINTER;
    ComPtr<IUnknown> context;
    get_Context(&context);
    // The list's busy notifications reach the pane's listeners while its dialog runs.
    ComPtr<common::IAdviseList> busy;
    // The connection has to stand before the dialog runs and is cleared after it, so the list does
    // not keep calling this pane. If it cannot be made, the dialog still runs.
    if (SUCCEEDED(common::CreateAdviseList(&busy)) && busy)
        busy->advise(working_.Get(), static_cast<IEditDialog*>(this), com::iid_of<IBusyEvents>);
    busy_Notify()->begin_Busy(u"Konfiguration der Ereignisliste");
    const HRESULT hr =
        ::configure_Object(working_.Get(), hwnd(), get_OtherPtr(), reinterpret_cast<LONG_PTR>(context.Get()));
    busy_Notify()->end_Busy();
    if (busy) busy->clear();
    // The dialog works directly on the working copy, so table and modified state are refreshed
    // whatever result it returned.
    reload_Table();
    show_ChosenEvent();
    update_Modified();
    return hr;
}

void CEventListTableDlg::add_Commands() {
    ui::CommandMap& map = commands();
    // Wraps a condition as an update handler. The condition is moved into the handler and
    // evaluated on each update, so a command follows the current state, not the state at
    // registration.
    const auto when = [](std::function<bool()> condition) {
        return [condition = std::move(condition)](ui::CmdUI& state) { state.Enable(condition()); };
    };
    const auto hasCopy = [this] { return working_ != nullptr; };
    map.on(kNew, [this] { new_Event(); });
    map.on_update(kNew, when(hasCopy));
    map.on(kEdit, [this] { edit_List(); });
    map.on_update(kEdit, when([this] { return working_ && chosen_Event(); }));
    map.on(kSelectAll, [this] {
        // Both counts include the fixed header row and type column, so the last value cell is at
        // count - 1. With 3 events and 5 fields the counts are 4 and 6, and the range runs from
        // (1, 1) to (3, 5). Without events maxRow is 0, below minRow, which makes the range
        // invalid.
        if (grid_) grid_->select_Cells({1, 1, grid_->row_Count() - 1, grid_->column_Count() - 1});
    });
    map.on_update(kSelectAll, when(hasCopy));
    map.on(kClearAll, [this] {
        if (!grid_) return;
        grid_->clear_Selection();
        update_Modified();
    });
    map.on_update(kClearAll,
                  when([this] { return working_ && grid_ && grid_->selected_Range().is_Valid(); }));
    // The temporary pointer holds the type until remove_Events returns, even though the chooser's
    // events are refilled during the call.
    map.on(kDelete, [this] { remove_Events(type_Of(chosen_Event()).Get()); });
    map.on_update(kDelete, when([this] {
                      ComPtr<IEventType> type = type_Of(chosen_Event());
                      return type && !is_BuiltIn(type.Get());
                  }));
    map.on(kApply, [this] {
        // A failure is just logged; the modified state is then recomputed from the lists, so the
        // command stays enabled while they differ.
        if (const HRESULT hr = apply(); FAILED(hr)) log_EditFailure("CEventListTableDlg::OnApply", hr);
        update_Modified();
    });
    // Compares the two whole lists at each update of the command, so is_Changed should stay quick.
    map.on_update(kApply, when([this] { return working_ && is_Changed(); }));
    map.on(kValidate, [this] { check_Input(kChooser, static_cast<int>(kValidatedText)); });
    map.on_update(kValidate, when([this] { return typeMap_ != nullptr; }));
    map.on(kAttachments, [this] {
        ComPtr<IUnknown> tree, context;
        (void)get_Tree(&tree);  // null without a tree
        get_Context(&context);
        ConfigureObjectW(com::iid_of<IAttachments>, static_cast<IEventList*>(working_.Get()), tree.Get(),
                         reinterpret_cast<LONG_PTR>(context.Get()), hwnd());
    });
    map.on_update(kAttachments, when(hasCopy));
    map.on(kRedraw, [this] {
        // The grid keeps cell texts and images by position; without dropping them the repaint
        // would show the old ones again.
        if (grid_) grid_->clear_Caches();
        wx()->Refresh();
    });
    map.on_update(kRedraw, when(hasCopy));
    map.on(kPaste, [this] { paste_Type(); });
    // Reads the clipboard the same way as paste_Type, so the command is enabled just when a tag is
    // there. The tag can still be unknown to the type map, and the paste then fails in
    // add_EventByTag.
    map.on_update(kPaste, when([this] {
                      ComPtr<IUnknown> clip;
                      ComPtr<IDataObject> data;
                      return working_ && OleGetClipboard(&clip) == S_OK && clip &&
                             SUCCEEDED(clip.As(&data)) && !dropped_Tag(data.Get()).empty();
                  }));
}
