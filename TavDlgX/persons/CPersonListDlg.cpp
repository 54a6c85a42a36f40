/*
 * Shows a list of persons in a tree, either flat or nested as persons, families and children, and
 * reports what the user does there to advised listeners. set_Object takes the list and an optional
 * person, connects to the list's events and hands over to Display, which stops a running fill and
 * starts the flat or the nested one as mode_ says. A fill reports its end as a window message,
 * where WindowProc clears busy_ and tells the listeners. Rows hold a person or a family, and the
 * selection, drag and drop code derives the missing one from the parent row. Change events, drops
 * and queries come in through the member faces of CFaces, which forward to the dialog.
 */
#include "TavDlgX/persons/CPersonListDlg.h"

#include <wx/stattext.h>
#include <wx/utils.h>

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CBvlStaticText.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dragdrop/CObjectNotifyRelay.h"
#include "TavDlgX/dragdrop/DropData.h"
#include "TavDlgX/dragdrop/DropTargets.h"
#include "TavDlgX/dragdrop/ObjectDataSource.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/persons/CFindDlg.h"
#include "TavDlgX/persons/CPersonFlatFillTask.h"
#include "TavDlgX/persons/CPersonTreeCtrl.h"
#include "TavDlgX/persons/CPersonTreeFillTask.h"
#include "TavDlgX/services/TextHelpers.h"
#include "TavDlgX/tasks/TaskRunner.h"
#include "general/GuiBridge.h"
#include "model/IClassInfo.h"
#include "model/IEditManager.h"
#include "model/IExport.h"
#include "model/IFamily.h"
#include "model/IFamilyEvents.h"
#include "model/IFamilyTree.h"
#include "model/IFeatureEvents.h"
#include "model/IFileDropHost.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/IPersonEvents.h"
#include "model/IPersonListEvents.h"
#include "model/ISelection.h"
#include "model/ISelectionTarget.h"
#include "model/ISortOrder.h"
#include "model/IStandardEvents.h"
#include "model/IText.h"
#include "platform/com/StaticObject.h"
#include "platform/com/clipboard.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/messages.h"
#include "platform/ui/services.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

using tavdlgx::CPersonTreeCtrl;

namespace {

constexpr GUID kClassId = com::make_guid("F00FCDC7-25D5-45F0-9B68-0A9F431E4762");
constexpr int kPersonListIcon = 8952, kPersonListIconAway = 8953;
constexpr UINT kListMenuHint = 4584;
// The merged set of a list: get_PersonSet's mode.
constexpr LONG kMergedSet = 2;

// A null object and a refused interface both give an empty pointer, so callers test the result
// alone and need no HRESULT.
template <class I>
ComPtr<I> query(IUnknown* object) {
    ComPtr<I> face;
    if (object) object->QueryInterface(IID_PPV_ARGS(&face));
    return face;
}

// The pointer travels as a plain number and no reference is added; whoever passes it must keep the
// object alive during the call.
LONG_PTR as_Arg(IUnknown* object) {
    return reinterpret_cast<LONG_PTR>(object);
}

// A text line whose text never changes the room it asks for: the status line keeps the place the layout
// gives it and cuts what does not fit.
class CFixedLabel final : public wxStaticText {
public:
    // wxST_NO_AUTORESIZE keeps the control's size when its text is set, and wxST_ELLIPSIZE_END
    // shortens a text that is too long at its end.
    CFixedLabel(wxWindow* parent, int id)
        : wxStaticText(parent, id, wxString(), wxDefaultPosition, wxDefaultSize,
                       wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END) {}

protected:
    // A width of 1 leaves the width to the layout, however long the text is; the height is that of
    // one line.
    wxSize DoGetBestSize() const override { return wxSize(1, GetCharHeight()); }
};

}  // namespace

// The item under a drop as a selection: its person and its family as the item answers them (a family item
// answers its family, a person item its person; the other with S_FALSE).
class CPersonListDlg::CItemSelection final : public com::ComObject<ISelection> {
public:
    // The dialog is held as a plain pointer and the row by its id, so a selection is usable only
    // while the dialog lives and the row is still in the tree.
    CItemSelection(CPersonListDlg* owner, wxTreeItemId item) : owner_(owner), item_(item) {}
    HRESULT get_Selected(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // The cast is sound because the interface asked for is the one the out pointer is typed
        // for; get_ItemPerson adds the caller's reference.
        if (iid == com::iid_of<IPerson>)
            return owner_->get_ItemPerson(item_, reinterpret_cast<IPerson**>(out));
        if (iid == com::iid_of<IFamily>)
            return owner_->get_ItemFamily(item_, reinterpret_cast<IFamily**>(out));
        return E_NOINTERFACE;
    }

private:
    CPersonListDlg* owner_;
    wxTreeItemId item_;
};

// The faces the dialog answers beyond the edit base, each a member sharing the dialog's count.
class CPersonListDlg::CFaces : private com::IRelayHost {
public:
    explicit CFaces(CPersonListDlg* owner) : owner_(owner) {}

    // Must stay above the faces: their initialisers run in the order of declaration, and the
    // constructors read owner_ through the CFaces pointer. A face declared before it would copy a
    // pointer that is not set yet.
    CPersonListDlg* owner_;
    // The dialog's one identity: going through IEditDialog gives the same IUnknown each time, as
    // COM asks of an object whose interfaces are spread over several members.
    IUnknown* identity() const { return static_cast<IEditDialog*>(owner_); }
    // The list events go to the listeners advised at the dialog.
    IConnectionPointContainer* get_RelayContainer() override { return owner_->get_Container(); }
    IUnknown* get_RelayIdentity() override { return identity(); }

    // Answers the persons of the merged set, not those of list_ directly; the set is built on the
    // first request by way of get_List.
    struct Persons final : com::MemberFace<IPersonManager> {
        explicit Persons(CFaces* f) : MemberFace(f->identity()), owner(f->owner_) {}
        HRESULT get_Persons(IObjectCollection** out) override {
            if (!out) return E_INVALIDARG;
            *out = nullptr;
            ComPtr<IPersonManager> merged;
            if (HRESULT hr = owner->get_List(&merged); FAILED(hr))
                return log_EditFailure("CPersonListDlg::get_Persons", hr);
            return merged->get_Persons(out);
        }
        CPersonListDlg* owner;
    } persons{this};

    struct Selection final : com::MemberFace<ISelection> {
        explicit Selection(CFaces* f) : MemberFace(f->identity()), owner(f->owner_) {}
        HRESULT get_Selected(REFIID iid, void** out) override { return owner->get_Selected(iid, out); }
        CPersonListDlg* owner;
    } selection{this};

    // Lets a caller select by id, by row or by person and change the display mode; the rules for
    // the numbers are those of select_Id and set_ListMode.
    struct Select final : com::MemberFace<ISelectionTarget> {
        explicit Select(CFaces* f) : MemberFace(f->identity()), owner(f->owner_) {}
        HRESULT set_SelectedId(LONG id) override { return owner->select_Id(id); }
        HRESULT set_Selected(IPerson* person) override { return owner->set_Selected(person); }
        HRESULT set_ListMode(LONG mode) override { return owner->set_ListMode(static_cast<int>(mode)); }
        CPersonListDlg* owner;
    } select{this};

    struct Exporter final : com::MemberFace<IExport> {
        explicit Exporter(CFaces* f) : MemberFace(f->identity()), owner(f->owner_) {}
        HRESULT Export(const char16_t* path, LONG_PTR context, HWND window) override {
            // The export is left to the shown list itself, so it works only when that object
            // offers IExport; otherwise, or without a list, the answer is E_NOTIMPL.
            ComPtr<IExport> list = query<IExport>(owner->list_.Get());
            return list ? list->Export(path, context, window) : E_NOTIMPL;
        }
        CPersonListDlg* owner;
    } exporter{this};

    struct ClassInfo final : com::MemberFace<IClassInfo> {
        explicit ClassInfo(CFaces* f) : MemberFace(f->identity()) {}
        const char16_t* get_ClassName() override { return u"CPersonListDlg"; }
        const GUID* get_ClassId() override { return &kClassId; }
    } classInfo{this};

    // The list's membership changed.
    struct ListChanges final : com::MemberFace<IPersonListEvents> {
        explicit ListChanges(CFaces* f) : MemberFace(f->identity()), owner(f->owner_) {}
        HRESULT OnPersonListChanged(IUnknown* list) override {
            // The argument only has to be there: the list shown again is the dialog's own,
            // whichever object the sender names.
            if (!owner->list_ || !list) return E_INVALIDARG;
            return owner->refresh_List(owner->list_.Get());
        }
        CPersonListDlg* owner;
    } listChanges{this};

    // Changes to persons bring the view up to date as a whole, not row by row. An event with a
    // null or zero argument is refused with E_FAIL and leaves the view alone; a new person alone
    // causes no refresh.
    struct PersonChanges final : com::MemberFace<IPersonEvents> {
        explicit PersonChanges(CFaces* f) : MemberFace(f->identity()), owner(f->owner_) {}
        HRESULT OnNewPerson(IUnknown*) override { return S_OK; }
        HRESULT OnPersonChanged(LONG_PTR value) override { return value ? owner->refresh_View() : E_FAIL; }
        HRESULT OnPersonsChanged(IUnknown* list) override { return list ? owner->refresh_View() : E_FAIL; }
        HRESULT OnPartnerReplaced(LONG_PTR remaining, LONG_PTR partner) override {
            return remaining && partner ? owner->refresh_View() : E_FAIL;
        }
        CPersonListDlg* owner;
    } personChanges{this};

    struct FamilyChanges final : com::MemberFace<IFamilyEvents> {
        explicit FamilyChanges(CFaces* f) : MemberFace(f->identity()), owner(f->owner_) {}
        HRESULT OnFamilyChanged(IUnknown*) override { return S_OK; }
        // Both the child and the family must be given; the refresh then covers the whole list,
        // since neither is used to find a row.
        HRESULT OnChildrenChanged(IUnknown* child, IUnknown* family) override {
            return child && family ? owner->refresh_View() : E_FAIL;
        }
        CPersonListDlg* owner;
    } familyChanges{this};

    // The other object's refresh events: a repaint of the tree.
    struct Refresh final : com::MemberFace<IFeatureEvents> {
        explicit Refresh(CFaces* f) : MemberFace(f->identity()), owner(f->owner_) {}
        HRESULT OnFeatureChanged(LONG_PTR, LONG_PTR, IUnknown*) override { return repaint(); }
        HRESULT OnFeaturesReset(IUnknown*) override { return repaint(); }
        HRESULT repaint() {
            // Before the window exists there is no tree, and the event counts as handled.
            if (CPersonTreeCtrl* tree = owner->tree()) tree->refresh_Looks();
            return S_OK;
        }
        CPersonListDlg* owner;
    } refresh{this};

    struct DropHandler final : com::MemberFace<IFileDropHost> {
        explicit DropHandler(CFaces* f) : MemberFace(f->identity()), owner(f->owner_) {}
        HRESULT get_Formats(const CLIPFORMAT** out) override { return owner->get_DropFormats(out); }
        HRESULT drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) override {
            LONG_PTR item = 0;
            if (CPersonTreeCtrl* tree = owner->tree()) {
                // The drop point arrives in screen coordinates, while HitTest works in those of
                // the tree's client area.
                const wxPoint at = tree->ScreenToClient(wxPoint(point.x, point.y));
                int flags = 0;
                // HitTest gives an invalid id when no row is under the point. Its GetID is null,
                // so item stays 0 and the drop goes to the list without a row as target.
                item = reinterpret_cast<LONG_PTR>(tree->HitTest(at, flags).GetID());
            }
            // The effect is only read here: it becomes the flags of the drop description, with
            // DROPEFFECT_NONE when the pointer is null.
            return owner->drop(data, item, effect ? *effect : DROPEFFECT_NONE);
        }
        CPersonListDlg* owner;
    } dropHandler{this};

    // What the tree's drop target calls.
    struct DropSink final : com::MemberFace<IDropSink> {
        explicit DropSink(CFaces* f) : MemberFace(f->identity()), owner(f->owner_) {}
        HRESULT get_DropFormats(const CLIPFORMAT** out) override { return owner->get_DropFormats(out); }
        HRESULT drop_Data(IDataObject* data, DropInfo* info, DWORD* effect) override {
            // The effect follows from the keys held during the drop; without drop information it
            // is a copy and no row is named.
            const DWORD wanted = info ? drop_Effect(info->keys) : DROPEFFECT_COPY;
            const HRESULT hr = owner->drop(data, info ? info->item : 0, wanted);
            // The source learns the effect from this value, so a failed drop must answer
            // DROPEFFECT_NONE; otherwise a source could take a move as done.
            if (effect) *effect = SUCCEEDED(hr) ? wanted : DROPEFFECT_NONE;
            return hr;
        }
        CPersonListDlg* owner;
    } dropSink{this};

    // Sends the dialog's own events. It reaches the listeners through get_RelayContainer and names
    // the dialog by get_RelayIdentity, both answered by CFaces.
    CObjectNotifyRelay notify{this};

    // The progress sink of the fill tasks: the sort name as its text, put_Text on the progress label.
    class Progress final : public com::StaticObject<com::ComObject<IText, IStringable>> {
    public:
        explicit Progress(CPersonListDlg* owner) : owner_(owner) {}
        HRESULT get_Text(const char16_t** text) override { return get_String(text); }
        HRESULT put_Text(const char16_t* text) override {
            owner_->put_Progress(text);
            return S_OK;
        }
        HRESULT get_String(const char16_t** text) override {
            if (!text) return E_POINTER;
            // The text is kept in a member because the caller gets a bare pointer to it. The
            // pointer holds until the next request, which replaces the string.
            name_ = owner_->get_SortName();
            *text = name_.c_str();
            return S_OK;
        }

    private:
        CPersonListDlg* owner_;
        std::u16string name_;
    } progress{owner_};

    CTipTreeCtrl tips;
};

// The base is constructed before faces_, so the faces can already convert the dialog to
// IEditDialog for their identity; beyond that they just store the pointer.
CPersonListDlg::CPersonListDlg(IUnknown* context)
    : CEditDlg(kPersonListTemplate, context, nullptr), faces_(std::make_unique<CFaces>(this)) {}

CPersonListDlg::~CPersonListDlg() {
    // The fill is stopped first because a nested fill was given the progress face, which lives in
    // faces_ and goes with it.
    cancel_Fill();
    // The drop target holds the sink face: it goes before the faces do.
    if (is_DropRegistered()) register_DragDrop(false);
    dropTarget_.Reset();
}

// Maps an interface id to the member or base that implements it. The static_cast before the
// conversion to void* matters: it picks the address of that very interface, which a void* could
// not correct later. No reference is added here, and ids not named are left to the base.
void* CPersonListDlg::query_Face(REFIID iid) {
    if (iid == com::iid_of<IFeatureEvents>) return static_cast<IFeatureEvents*>(&faces_->refresh);
    if (iid == com::iid_of<ISelection>) return static_cast<ISelection*>(&faces_->selection);
    if (iid == com::iid_of<ISelectionTarget>) return static_cast<ISelectionTarget*>(&faces_->select);
    if (iid == com::iid_of<IPersonManager>) return static_cast<IPersonManager*>(&faces_->persons);
    if (iid == com::iid_of<IExport>) return static_cast<IExport*>(&faces_->exporter);
    if (iid == com::iid_of<IClassInfo>) return static_cast<IClassInfo*>(&faces_->classInfo);
    // The edit manager is no member face: the dialog implements it itself, as get_EditManager also
    // answers.
    if (iid == com::iid_of<IEditManager>) return static_cast<IEditManager*>(this);
    if (iid == com::iid_of<IPersonEvents>) return static_cast<IPersonEvents*>(&faces_->personChanges);
    if (iid == com::iid_of<IFamilyEvents>) return static_cast<IFamilyEvents*>(&faces_->familyChanges);
    if (iid == com::iid_of<IPersonListEvents>) return static_cast<IPersonListEvents*>(&faces_->listChanges);
    if (iid == com::iid_of<IFileDropHost>) return static_cast<IFileDropHost*>(&faces_->dropHandler);
    if (iid == com::iid_of<IObjectNotify>) return static_cast<IObjectNotify*>(&faces_->notify);
    if (iid == com::iid_of<IDropSink>) return static_cast<IDropSink*>(&faces_->dropSink);
    return CEditDlg::query_Face(iid);
}

HRESULT CPersonListDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kPersonListMenu);
    return S_OK;
}

// Null while there is no window, so methods that can run before the window is made or after it is
// gone test the result before touching rows.
CPersonTreeCtrl* CPersonListDlg::tree() const {
    return IsWindow() ? tavdlgx::person_Tree(GetDlgItem(kTree)) : nullptr;
}

// ---- window

void CPersonListDlg::prepare(ui::DialogBuilder& builder) {
    // The base prepares the builder first; the four controls below are then supplied by factories,
    // keyed by their ids in the template.
    CEditDlg::prepare(builder);
    builder.custom(kTree, [](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        return new CPersonTreeCtrl(parent, wxId);
    });
    builder.custom(kStatus, [](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        return new CFixedLabel(parent, wxId);
    });
    // The progress runs upwards in the narrow column under the menu button, cut to the room it gets.
    builder.custom(kProgress, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        auto* progress = new CTavStatic(parent, wxId, ui::to_Wx(item.text), kBevelCenter);
        progress->set_Vertical(true);
        return progress;
    });
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

// Brings the window to life in a fixed order: tree and handlers, menu button, commands, layout,
// and only then OnInit, so that what is shown from there on meets finished controls and bound
// handlers.
bool CPersonListDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    CPersonTreeCtrl* tree = this->tree();
    if (tree) {
        // A mode set before the window existed could only be stored in showIcons_; here the tree
        // catches up with it.
        tree->show_Icons(showIcons_);
        faces_->tips.attach_Tree(tree);
        tree->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
            // Skip lets the control's own focus handling run as well; without it the handler here
            // would swallow the event.
            event.Skip();
            // Coming back to the tree announces the remembered person again, although the
            // selection itself has not changed.
            busy_Notify()->set_Progress(selectedPerson_.Get(), as_Arg(list_.Get()));
            ShowHint(kMenuButton, kListMenuHint, get_ClassKey().c_str());
            FireOnMenu(static_cast<int>(kPersonListMenu));
        });
        tree->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            hide_Hint();
            event.Skip();
        });
    }
    Bind(
        wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) { on_SelectionChanged(event.GetItem()); }, kTree);
    Bind(
        wxEVT_TREE_BEGIN_DRAG, [this](wxTreeEvent& event) { drag_Item(event.GetItem()); }, kTree);
    Bind(
        wxEVT_TREE_ITEM_EXPANDING,
        [this](wxTreeEvent& event) {
            // The item opens either way; while another fill runs it opens without new children.
            if (this->tree()) fill_Children(event.GetItem());
        },
        kTree);
    Bind(
        wxEVT_TREE_ITEM_ACTIVATED,
        [this](wxTreeEvent&) {
            ComPtr<IPerson> person;
            // Asking through get_Selected also works on a family row, where it gives the partner
            // found for that row, and it brings selectedPerson_ up to date.
            get_Selected(IID_PPV_ARGS(&person));
            fire_Activated(person.Get());
        },
        kTree);
    Bind(
        wxEVT_TREE_ITEM_RIGHT_CLICK,
        [this](wxTreeEvent& event) {
            // The clicked row becomes the selection, so whatever asks for the selected person next
            // gets the one under the mouse. A row already selected is left alone, which spares a
            // second selection event.
            if (CPersonTreeCtrl* tree = this->tree();
                tree && event.GetItem().IsOk() && tree->GetSelection() != event.GetItem())
                tree->SelectItem(event.GetItem());
            event.Skip();
        },
        kTree);
    Bind(
        wxEVT_TREE_ITEM_GETTOOLTIP, [](wxTreeEvent& event) { event.SetToolTip(wxS("Information")); }, kTree);
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu opened from the keyboard carries wxDefaultPosition instead of a point;
        // the menu then opens at the mouse.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        show_Menu(POINT{at.x, at.y});
    });
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kPersonListIcon, kPersonListIconAway);
        button->set_Tooltip(u"CPersonListDlg: ToolTip text", 0, nullptr, true);
        button->Bind(wxEVT_BUTTON, [this, button](wxCommandEvent&) {
            // The menu hangs from the button's lower left corner: client point (0, height) turned
            // into screen coordinates.
            const wxPoint corner = button->ClientToScreen(wxPoint(0, button->GetSize().GetHeight()));
            show_Menu(POINT{corner.x, corner.y});
        });
    }
    add_Commands();
    // The outer column holds a row above the status line. In that row the tree takes the spare
    // room, next to a narrow column with the menu button on top and the progress text filling the
    // rest.
    ui::apply_Panes(wx(),
                    ui::vpane(5) << (ui::hpane(5) << ui::item(kTree, ui::grow)
                                                  << (ui::vpane(5) << ui::item(kMenuButton, ui::top)
                                                                   << ui::item(kProgress, ui::grow_v)))
                                 << ui::item(kStatus, ui::grow_h),
                    5);
    OnInit({});
    enable_Controls();
    register_DragDrop(true);
    return true;
}

void CPersonListDlg::OnDestroy() {
    // Runs while the tree window still exists, because it deletes the rows; the base's teardown
    // has to come last.
    clear_Objects();
    // clear_Objects returns early when the fill cannot be stopped and then keeps the connections,
    // so they are dropped here in either case.
    connections_.Reset();
    dropTarget_.Reset();
    CEditDlg::OnDestroy();
}

bool CPersonListDlg::WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
    // The message numbers are read at run time, so they cannot be case labels and are compared one
    // by one.
    const tavdlgx::RegisteredNames& names = tavdlgx::registered();
    if (message == names.personListFilled) {
        // Cleared before the listeners are told, so that one of them can start the next fill from
        // inside the event; with busy_ still set it would be refused with E_FAIL.
        busy_ = false;
        fire_Filled();
        result = 0;
        return true;
    }
    if (message == names.personListCanceled) {
        // A cancelled fill frees the dialog for the next one, but the listeners get no filled
        // event.
        busy_ = false;
        result = 1;
        return true;
    }
    if (message == WM_NOTIFY) {
        // Enter on a row activates it as a double-click does; the hosting control sends it as NM_RETURN.
        const auto* header = reinterpret_cast<const NMHDR*>(l);
        // The code alone is not enough, since other controls send NM_RETURN too; the sender must
        // be the tree.
        if (header && header->code == NM_RETURN && header->hwndFrom == GetDlgItem(kTree)) {
            ComPtr<IPerson> person;
            // get_Selected can succeed with a null person when nothing is selected, so the pointer
            // is tested along with the result.
            if (SUCCEEDED(get_Selected(IID_PPV_ARGS(&person))) && person) fire_Activated(person.Get());
            result = 1;
            return true;
        }
    }
    return CEditDlg::WindowProc(message, w, l, result);
}

void CPersonListDlg::hide_Hint() {
    faces_->tips.hide_Tip();
}

void CPersonListDlg::set_Status(const char16_t* text) {
    // Without a window the text is dropped, not stored; a null text empties the line.
    if (HWND status = IsWindow() ? GetDlgItem(kStatus) : nullptr)
        ui::SetWindowText(status, text ? text : u"");
}

void CPersonListDlg::put_Progress(const char16_t* text) {
    if (HWND label = IsWindow() ? GetDlgItem(kProgress) : nullptr)
        ui::SetWindowText(label, text ? text : u"");
}

void CPersonListDlg::enable_Controls() {
    // The state hangs on list_ alone, so a caller that changes list_ must do so before calling
    // here, as set_Object does in both its branches.
    CEditDlgBase::enable_Controls(list_ != nullptr, {kTree, kStatus, kProgress, kMenuButton});
}

// ---- objects

HRESULT CPersonListDlg::set_Objects(IUnknown* object, IUnknown* other) {
    return set_Object(object, other);
}

// Takes the list, the sort factory and the person from either argument, the first one winning when
// both offer the interface. Without a list the tree is emptied and the answer is E_INVALIDARG,
// even though the base has stored the objects.
HRESULT CPersonListDlg::set_Object(IUnknown* object, IUnknown* other) {
    // The qualified name calls the base's version directly; a plain call would come back through
    // the override above and recurse.
    const HRESULT stored = CEditDlg::set_Objects(object, other);
    if (FAILED(stored)) return log_EditFailure("CPersonListDlg::set_Object", stored);
    // Before the window exists the objects are kept; its initialisation shows them.
    if (!tree()) return stored;
    hide_Hint();
    // The merged set and the remembered selection belong to the previous list and must not be
    // answered for the new one.
    merged_.Reset();
    selectedPerson_.Reset();
    selectedFamily_.Reset();
    ComPtr<IPersonManager> list = query<IPersonManager>(object);
    if (!list) list = query<IPersonManager>(other);
    if (!list) {
        // list_ goes before enable_Controls, which reads it.
        list_.Reset();
        enable_Controls();
        clear_Objects();
        return E_INVALIDARG;
    }
    sortFactory_ = query<IStandardEvents>(object);
    if (!sortFactory_) sortFactory_ = query<IStandardEvents>(other);
    // A comparer is made once and then kept, so the sort order outlives a change of list; the
    // initial sort applies only while there is none.
    if (!comparer_ && sortFactory_) {
        ComPtr<IUnknown> made;
        if (SUCCEEDED(sortFactory_->new_Comparer(kInitialSort, 1, &made)))
            comparer_ = query<ISortOrder>(made.Get());
    }
    // Must be set before connect_Events, which advises at list_.
    list_ = list;
    connect_Events();
    ComPtr<IPerson> person = query<IPerson>(object);
    if (!person) person = query<IPerson>(other);
    set_Status(nullptr);
    enable_Controls();
    // A null person is allowed: Display then keeps to the row selected in the tree at that moment.
    return Display(person.Get(), list.Get());
}

HRESULT CPersonListDlg::get_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == com::iid_of<IPersonManager>) {
        // The results of the three calls are not looked at, since the pointer tells enough: it
        // stays null after a failure, and also for an interface not listed here, and both end in
        // E_FAIL.
        get_List(reinterpret_cast<IPersonManager**>(out));
    } else if (iid == com::iid_of<IPerson>) {
        get_Selected(iid, out);
    } else if (iid == com::iid_of<IFamilyTree>) {
        get_FamilyTree(reinterpret_cast<IFamilyTree**>(out));
    }
    return *out ? S_OK : E_FAIL;
}

HRESULT CPersonListDlg::clear_Objects() {
    // A running fill still writes rows, so it has to stop first. If that fails nothing is cleared
    // and the caller gets the error.
    if (HRESULT hr = cancel_Fill(); FAILED(hr)) return hr;
    if (CPersonTreeCtrl* tree = this->tree()) {
        // Freeze holds back painting until Thaw, so a long list disappears in one step.
        tree->Freeze();
        tree->UnselectAll();
        tree->DeleteChildren(tree->root());
        tree->Thaw();
    }
    set_Status(nullptr);
    put_Progress(nullptr);
    connections_.Reset();
    return S_OK;
}

// Reduces the flag to two modes: 0 is the flat list with icons, while 1 or 7 both become mode 1,
// the nested tree without icons. With a list present the whole set_Object path runs again,
// including the event connections.
HRESULT CPersonListDlg::set_Mode(int flag) {
    mode_ = flag != 0 ? 1 : 0;
    showIcons_ = flag == 0;
    if (CPersonTreeCtrl* tree = this->tree()) tree->show_Icons(showIcons_);
    // The base passes the mode on to the sub-dialogs; the list shown again below is the answer.
    (void)CEditDlg::set_Mode(mode_);
    if (!list_) return S_OK;
    // Holds the list over the call: set_Object and Display assign list_ anew while still using the
    // pointer passed in.
    ComPtr<IPersonManager> list = list_;
    return set_Object(list.Get(), get_OtherPtr());
}

HRESULT CPersonListDlg::get_Mode(int* out) {
    if (!out) return E_INVALIDARG;
    *out = mode_;
    return S_OK;
}

// Unlike set_Mode this keeps the number as given, so 3 stays 3 for get_Mode, while Display treats
// whatever is not 0 as the nested tree. The connections stay and the remembered person is passed
// on as the one to select.
HRESULT CPersonListDlg::set_ListMode(int mode) {
    showIcons_ = mode == 0;
    mode_ = mode;
    if (CPersonTreeCtrl* tree = this->tree()) tree->show_Icons(showIcons_);
    // As in set_Mode: the display is the answer.
    (void)CEditDlg::set_Mode(mode);
    return Display(selectedPerson_.Get(), list_.Get());
}

HRESULT CPersonListDlg::connect_Events() {
    // The old connections go first; otherwise a repeated call would leave the dialog advised twice
    // and deliver each event double.
    connections_.Reset();
    if (FAILED(common::CreateAdviseList(&connections_))) return E_FAIL;
    // The listener is the dialog's one identity; the event interfaces are then found on it through
    // query_Face.
    IUnknown* self = static_cast<IEditDialog*>(this);
    // The companion object is asked only for refresh events, which repaint the tree; the list's
    // three kinds below lead to a refresh of its content.
    if (IUnknown* other = get_OtherPtr()) connections_->advise(other, self, com::iid_of<IFeatureEvents>);
    for (REFIID iid :
         {com::iid_of<IPersonListEvents>, com::iid_of<IPersonEvents>, com::iid_of<IFamilyEvents>})
        connections_->advise(list_.Get(), self, iid);
    return S_OK;
}

// Asks the main object, the companion, the list and the sort factory in that order and takes the
// first that offers a family tree. Only when none does is the list's tree looked up.
HRESULT CPersonListDlg::get_FamilyTree(IFamilyTree** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    for (IUnknown* candidate : {get_ObjectPtr(), get_OtherPtr(), static_cast<IUnknown*>(list_.Get()),
                                static_cast<IUnknown*>(sortFactory_.Get())})
        if (candidate && SUCCEEDED(candidate->QueryInterface(IID_PPV_ARGS(out))) && *out) return S_OK;
    // The list's own tree, as the edit manager finds it.
    ComPtr<IUnknown> found;
    if (list_ && SUCCEEDED(find_Tree(list_.Get(), &found)) && found)
        return found->QueryInterface(IID_PPV_ARGS(out));
    return E_FAIL;
}

// Three sources in turn: get_FamilyTree, then the tree of the list if there is one, then the
// base's answer. The caller receives its own reference.
HRESULT CPersonListDlg::get_Tree(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IFamilyTree> familyTree;
    if (FAILED(get_FamilyTree(&familyTree)) && (!list_ || FAILED(get_TreeOf(list_.Get(), &familyTree))))
        return CEditDlg::get_Tree(out);
    *out = ComPtr<IUnknown>(familyTree.Get()).Detach();
    return *out ? S_OK : E_FAIL;
}

HRESULT CPersonListDlg::get_EditManager(IEditManager** out) {
    if (!out) return E_POINTER;
    *out = static_cast<IEditManager*>(this);
    AddRef();
    return S_OK;
}

// A null object clears the selection. An object that is no person answers S_FALSE and leaves the
// selection as it is, so a caller can tell "not mine" from a failure.
HRESULT CPersonListDlg::show_Object(IUnknown* object) {
    ComPtr<IPerson> person = query<IPerson>(object);
    if (object && !person) return S_FALSE;
    return set_Selected(person.Get());
}

HRESULT CPersonListDlg::find_AndSelect() {
    ComPtr<IPerson> found;
    if (HRESULT hr = find_Person(&found); FAILED(hr))
        return log_EditFailure("CPersonListDlg::find_AndSelect", hr);
    // If the search succeeds without a person, found is null and set_Selected clears the
    // selection.
    return set_Selected(found.Get());
}

HRESULT CPersonListDlg::find_Person(IPerson** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IPersonManager> list;
    if (HRESULT hr = get_List(&list); FAILED(hr)) return hr;
    return run_Find(out, list.Get());
}

HRESULT CPersonListDlg::run_Find(IPerson** out, IPersonManager* list) {
    ComPtr<IUnknown> context;
    // The result is not checked: a missing context is passed on as null.
    get_Context(&context);
    return run_FindPersonDlg(list, get_OtherPtr(), out, context.Get(), hwnd());
}

// Builds the merged set on first use and keeps it in merged_. set_Object and Display reset that
// field, so the next request after a change of list builds it anew.
HRESULT CPersonListDlg::assert_Merged() {
    if (merged_) return S_OK;
    ComPtr<IFamilyTree> familyTree;
    if (HRESULT hr = get_FamilyTree(&familyTree); FAILED(hr))
        return log_EditFailure("CPersonListDlg::assert_Merged", hr);
    ComPtr<IUnknown> set;
    // A success without a set counts as a failure too and is reported as E_FAIL, so that no
    // success code is returned with merged_ empty.
    if (HRESULT hr = familyTree->get_PersonSet(kMergedSet, list_.Get(), &set); FAILED(hr) || !set)
        return log_EditFailure("CPersonListDlg::assert_Merged", FAILED(hr) ? hr : E_FAIL);
    merged_ = query<IPersonManager>(set.Get());
    return merged_ ? S_OK : log_EditFailure("CPersonListDlg::assert_Merged", E_NOINTERFACE);
}

// Gives out the merged set made from list_, not list_ itself, with a reference the caller must
// release. It needs a family tree, so it can fail although a list is shown.
HRESULT CPersonListDlg::get_List(IPersonManager** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (HRESULT hr = assert_Merged(); FAILED(hr)) return log_EditFailure("CPersonListDlg::get_Merged", hr);
    if (!merged_) return E_INVALIDARG;
    *out = merged_.Get();
    (*out)->AddRef();
    return S_OK;
}

HRESULT CPersonListDlg::get_Comparer(ISortOrder** out) {
    if (!out) return E_INVALIDARG;
    *out = comparer_.Get();
    if (!*out) return E_FAIL;
    (*out)->AddRef();
    return S_OK;
}

// Empty when there is no comparer or it has no name. The text is copied into the result, as the
// pointer belongs to the comparer.
std::u16string CPersonListDlg::get_SortName() {
    ComPtr<IStringable> named = query<IStringable>(comparer_.Get());
    const char16_t* text = nullptr;
    if (!named || FAILED(named->get_String(&text)) || !text) return {};
    return text;
}

HRESULT CPersonListDlg::can_Paste() {
    // The desktop clipboard when there is a display; else the process's own.
    ComPtr<IDataObject> data;
    ui::IGuiServices* gui = general::get_Gui();
    if (!gui || FAILED(gui->get_Clipboard(&data)) || !data) {
        // Reached without a GUI service, after a failed call and when the service gives no data.
        ComPtr<IUnknown> own;
        if (SUCCEEDED(OleGetClipboard(&own)) && own) data = query<IDataObject>(own.Get());
    }
    // Asks for the person format as global memory, whole content, with index -1. QueryGetData only
    // tests whether it is there and fetches nothing; S_FALSE means "no", not an error.
    FORMATETC format{tavdlgx::registered().personFormat, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return data && data->QueryGetData(&format) == S_OK ? S_OK : S_FALSE;
}

// ---- showing

HRESULT CPersonListDlg::Display(IPerson* person, IPersonManager* list) {
    // The old fill has to end before list_ and merged_ change under it; if it does not, the old
    // list stays shown.
    if (HRESULT hr = cancel_Fill(); FAILED(hr)) return log_EditFailure("CPersonListDlg::Display", hr);
    // The argument is often list_'s own pointer, so a reference is taken before the field is
    // assigned.
    ComPtr<IPersonManager> keep(list);
    list_ = keep;
    merged_.Reset();
    // The nested fill takes no person to select; person matters only to the flat one.
    if (mode_ != 0) return fill_Tree(list_.Get());
    if (person) {
        selectedPerson_ = person;
    } else {
        ComPtr<IPerson> current;
        // Read from the tree before the fill touches the rows, so a refresh without a named person
        // keeps the current one.
        get_Selected(IID_PPV_ARGS(&current));
        selectedPerson_ = current;
    }
    return fill_Flat(selectedPerson_.Get(), list_.Get());
}

HRESULT CPersonListDlg::refresh_View() {
    const HRESULT hr = refresh_List(list_.Get());
    if (wxWindow* window = wx()) window->Refresh();
    return hr;
}

// No runner counts as success. The runner is dropped even when stop reports an error, and that
// error is what the caller gets.
HRESULT CPersonListDlg::cancel_Fill() {
    if (!runner_) return S_OK;
    const HRESULT hr = runner_->stop();
    runner_.reset();
    return hr;
}

bool CPersonListDlg::is_Filling() const {
    return runner_ && runner_->is_Running();
}

HRESULT CPersonListDlg::wait_Fill() {
    if (!runner_ || !runner_->is_Running()) return S_OK;
    // The busy cursor lasts exactly as long as this scope, and with it the wait.
    wxBusyCursor wait;
    return runner_->wait();
}

// Starts the flat fill and returns while it may still run. busy_ only guards the start: it is
// cleared before returning, so a later call can cancel this fill and begin another.
HRESULT CPersonListDlg::fill_Flat(IPerson* person, IPersonManager* list) {
    if (busy_) return E_FAIL;
    busy_ = true;
    HRESULT hr = cancel_Fill();
    if (SUCCEEDED(hr)) {
        auto task = com::make_object<tavdlgx::CPersonFlatFillTask>(person, list, GetDlgItem(kTree),
                                                                   GetDlgItem(kProgress));
        runner_ = std::make_unique<tavdlgx::CTaskRunner>();
        hr = runner_->run(task.Get());
    }
    busy_ = false;
    return hr;
}

// Starts the nested fill from the root. In contrast to fill_Flat, busy_ stays set after a good
// start, and until WindowProc receives the filled or cancelled message further fills are refused
// with E_FAIL.
HRESULT CPersonListDlg::fill_Tree(IPersonManager* list) {
    if (busy_) return E_FAIL;
    busy_ = true;
    HRESULT hr = cancel_Fill();
    if (FAILED(hr)) {
        busy_ = false;
        return hr;
    }
    ComPtr<tavdlgx::IPersonTreeFill> task;
    hr = tavdlgx::CPersonTreeFillTask::make_RootFill(&task, list, GetDlgItem(kTree),
                                                     static_cast<IText*>(&faces_->progress));
    if (SUCCEEDED(hr)) {
        // May be null when no sort factory was found.
        task->set_Comparer(comparer_.Get());
        runner_ = std::make_unique<tavdlgx::CTaskRunner>();
        // The temporary pointer from query lives until the end of the full expression, so the task
        // face is held during the call to run.
        hr = runner_->run(query<tavdlgx::ITask>(task.Get()).Get());
    }
    // busy stays until the fill's message arrives.
    if (FAILED(hr)) busy_ = false;
    return hr;
}

// Loads the level below an expanding row: a person row gets its families, a family row its
// children. Rows without data, or whose object does not match their kind, give E_INVALIDARG.
HRESULT CPersonListDlg::fill_Children(const wxTreeItemId& item) {
    CPersonTreeCtrl* tree = this->tree();
    CPersonTreeCtrl::Item* data = tree ? tree->item_Data(item) : nullptr;
    if (busy_) return E_FAIL;
    busy_ = true;
    // A fill started earlier may still be adding rows, possibly the very one being opened, so it
    // is allowed to finish instead of being cut off.
    wait_Fill();
    HRESULT hr = cancel_Fill();
    ComPtr<tavdlgx::IPersonTreeFill> task;
    if (SUCCEEDED(hr)) {
        ComPtr<IPerson> person = data ? query<IPerson>(data->object.Get()) : nullptr;
        ComPtr<IFamily> family = data ? query<IFamily>(data->object.Get()) : nullptr;
        IUnknown* progress = static_cast<IText*>(&faces_->progress);
        if (data && data->person && person)
            hr = tavdlgx::CPersonTreeFillTask::make_FamiliesFill(&task, item, person.Get(), GetDlgItem(kTree),
                                                                 progress);
        else if (data && !data->person && family)
            hr = tavdlgx::CPersonTreeFillTask::make_ChildrenFill(&task, item, family.Get(), GetDlgItem(kTree),
                                                                 progress);
        else
            hr = E_INVALIDARG;
    }
    if (SUCCEEDED(hr)) {
        task->set_Comparer(comparer_.Get());
        runner_ = std::make_unique<tavdlgx::CTaskRunner>();
        hr = tavdlgx::run_Task(query<tavdlgx::ITask>(task.Get()).Get());
        // data is not null here, because hr can only be a success after one of the branches that
        // tested it. A failed fill leaves the mark unset.
        if (SUCCEEDED(hr)) data->expandedOnce = true;
    }
    busy_ = false;
    return hr;
}

// ---- items and selection

HRESULT CPersonListDlg::get_ParentFamily(const wxTreeItemId& item, IFamily** out) {
    CPersonTreeCtrl* tree = this->tree();
    const wxTreeItemId parent = tree ? tree->GetItemParent(item) : wxTreeItemId();
    // A top-level row hangs directly under the hidden root, which stands for no family.
    if (!parent.IsOk() || parent == tree->root()) return E_FAIL;
    IUnknown* object = tree->object_Of(parent);
    if (!object) return E_INVALIDARG;
    return object->QueryInterface(IID_PPV_ARGS(out));
}

// Asks the family for the partner of the person in the row above. For a family row opened under
// person A, that is get_Partner(A).
HRESULT CPersonListDlg::get_ItemPartner(const wxTreeItemId& item, IFamily* family, IPerson** out) {
    CPersonTreeCtrl* tree = this->tree();
    const wxTreeItemId parent = tree ? tree->GetItemParent(item) : wxTreeItemId();
    ComPtr<IPerson> person = parent.IsOk() ? query<IPerson>(tree->object_Of(parent)) : nullptr;
    return family->get_Partner(person.Get(), out);
}

// S_OK means the row is a family itself; S_FALSE means it is a person and the family comes from
// the row above. Both pass SUCCEEDED, so callers that do not care need no extra test. A person at
// the top level has no such row and gives E_FAIL.
HRESULT CPersonListDlg::get_ItemFamily(const wxTreeItemId& item, IFamily** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    CPersonTreeCtrl* tree = this->tree();
    if (!tree || !item.IsOk()) return E_INVALIDARG;
    CPersonTreeCtrl::Item* data = tree->item_Data(item);
    if (!data || !data->object) return E_FAIL;
    if (!data->person) return data->object->QueryInterface(IID_PPV_ARGS(out));
    return SUCCEEDED(get_ParentFamily(item, out)) && *out ? S_FALSE : E_FAIL;
}

// The counterpart of get_ItemFamily: S_OK for the person of the row, S_FALSE for the partner
// derived from a family row. A success comes with a person; a family row without a partner gives
// E_FAIL.
HRESULT CPersonListDlg::get_ItemPerson(const wxTreeItemId& item, IPerson** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    CPersonTreeCtrl* tree = this->tree();
    if (!tree || !item.IsOk()) return E_INVALIDARG;
    CPersonTreeCtrl::Item* data = tree->item_Data(item);
    if (!data || !data->object) return E_FAIL;
    if (data->person) return data->object->QueryInterface(IID_PPV_ARGS(out));
    ComPtr<IFamily> family = query<IFamily>(data->object.Get());
    return family && SUCCEEDED(get_ItemPartner(item, family.Get(), out)) && *out ? S_FALSE : E_FAIL;
}

// With a window the selected row is read afresh and stored; without one the stored object is
// answered. S_OK does not promise an object: with nothing selected the field becomes null and so
// does *out.
HRESULT CPersonListDlg::get_Selected(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    CPersonTreeCtrl* tree = this->tree();
    const wxTreeItemId item = tree ? tree->GetSelection() : wxTreeItemId();
    if (iid == com::iid_of<IPerson>) {
        if (tree) {
            ComPtr<IPerson> person;
            get_ItemPerson(item, &person);
            selectedPerson_ = person;
        }
        *out = selectedPerson_.Get();
    } else if (iid == com::iid_of<IFamily>) {
        if (tree) {
            ComPtr<IFamily> family;
            get_ItemFamily(item, &family);
            selectedFamily_ = family;
        }
        *out = selectedFamily_.Get();
    } else if (iid == com::iid_of<IPersonManager>) {
        return get_List(reinterpret_cast<IPersonManager**>(out));
    } else {
        return E_FAIL;
    }
    // The field keeps its own reference; this one is the caller's.
    if (*out) static_cast<IUnknown*>(*out)->AddRef();
    return S_OK;
}

void CPersonListDlg::on_SelectionChanged(const wxTreeItemId& item) {
    CPersonTreeCtrl* tree = this->tree();
    if (!tree || !item.IsOk()) return;
    // The status line shows the row's own object. On a family row that is the family's text, while
    // the person remembered and reported below is the partner.
    if (CPersonTreeCtrl::Item* data = tree->item_Data(item); data && data->object)
        set_Status(stringable_Text(data->object.Get()).c_str());
    ComPtr<IPerson> person;
    if (HRESULT hr = get_ItemPerson(item, &person); FAILED(hr)) {
        log_EditFailure("CPersonListDlg::OnSelchangedEdit", hr);
        return;
    }
    selectedPerson_ = person;
    on_Selected(person.Get());
}

void CPersonListDlg::drag_Item(const wxTreeItemId& item) {
    ComPtr<IPerson> person;
    HRESULT hr = get_ItemPerson(item, &person);
    if (SUCCEEDED(hr) && !person) hr = E_FAIL;
    if (FAILED(hr)) {
        log_EditFailure("CPersonListDlg::OnBegindragEdit", hr);
        return;
    }
    ComPtr<CObjectDataSource> data = CObjectDataSource::make(com::iid_of<IPerson>, person.Get());
    if (!data) return;
    // The list travels with the person, so the receiver can tell where it was taken from.
    if (list_) data->set_PersonList(list_.Get());
    const DWORD effect = do_DragDrop(data.Get(), DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
    data.Reset();
    // Only a completed move is reported, so the listeners can act on the list; a copy, a link or
    // an abandoned drag leaves it as it was.
    if (effect == DROPEFFECT_MOVE) fire_Moved(person.Get());
}

void CPersonListDlg::on_Selected(IPerson* person) {
    // The listeners hear of the selection first, the progress notification follows with the same
    // person and list.
    fire_Selected(person);
    busy_Notify()->set_Progress(person, as_Arg(list_.Get()));
}

HRESULT CPersonListDlg::set_Selected(IPerson* person) {
    CPersonTreeCtrl* tree = this->tree();
    if (!person) {
        if (tree) tree->UnselectAll();
        return S_OK;
    }
    // Rows still being added could include the wanted person, so the search waits for the fill.
    wait_Fill();
    // The nested tree may not have the row yet, so it is searched by relationship and opened on
    // the way; the flat list is searched by id.
    if (mode_ != 0) return tree ? select_Descendant(tree->root(), person) : E_FAIL;
    LONG id = -1;
    if (HRESULT hr = person->get_Id(&id); FAILED(hr))
        return log_EditFailure("CPersonListDlg::set_Selected", hr);
    return select_Id(id);
}

// A positive id is a person's id among the top-level rows; zero or less is a row number with its
// sign turned. So 0 selects the first row, -3 the fourth and 25 the person with id 25. Without a
// match the selection stays and the answer is still S_OK.
HRESULT CPersonListDlg::select_Id(LONG id) {
    wait_Fill();
    CPersonTreeCtrl* tree = this->tree();
    if (!tree) return S_OK;
    wxTreeItemIdValue cookie;
    LONG row = 0;
    for (wxTreeItemId item = tree->GetFirstChild(tree->root(), cookie); item.IsOk();
         item = tree->GetNextChild(tree->root(), cookie), ++row) {
        // row counts from 0, so for id -3 this is true when row is 3.
        bool match = id <= 0 && row == -id;
        if (!match && id > 0) {
            ComPtr<IPerson> person = query<IPerson>(tree->object_Of(item));
            LONG itemId = 0;
            match = person && SUCCEEDED(person->get_Id(&itemId)) && itemId == id;
        }
        if (match) {
            tree->SelectItem(item);
            tree->reveal(item);
            tree->SetFocus();
            break;
        }
    }
    return S_OK;
}

// Walks down towards the wanted person without opening the whole tree. At each level it selects
// the row that is the person, or goes into the first row whose person answers is_Related with
// S_OK. Rows after that one are not tried, and the result of the branch is final.
HRESULT CPersonListDlg::select_Descendant(const wxTreeItemId& parent, IPerson* wanted) {
    CPersonTreeCtrl* tree = this->tree();
    if (!tree) return E_FAIL;
    HRESULT result = S_FALSE;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
         child = tree->GetNextChild(parent, cookie)) {
        ComPtr<IPerson> person;
        // A success guarantees a person, also on a family row, which is why it is used below
        // without a test.
        if (HRESULT hr = get_ItemPerson(child, &person); FAILED(hr)) return hr;
        if (tavdlgx::same_Object(person.Get(), wanted)) {
            tree->SelectItem(child);
            tree->reveal(child);
            return S_OK;
        }
        result = person->is_Related(0, wanted);
        if (result == S_OK) {
            // Expanding raises the tree event that calls fill_Children, so the rows the recursion
            // looks at are created by this step; it must come first.
            tree->Expand(child);
            return select_Descendant(child, wanted);
        }
    }
    // S_FALSE for a level without rows, otherwise the answer is_Related gave for its last row.
    return result;
}

// ---- events to the listeners

HRESULT CPersonListDlg::fire_Filled() {
    return faces_->notify.OnDialogEvent(list_.Get());
}

HRESULT CPersonListDlg::fire_Moved(IPerson* person) {
    return faces_->notify.OnDialogNotify(person, as_Arg(list_.Get()));
}

HRESULT CPersonListDlg::fire_Selected(IPerson* person) {
    return faces_->notify.OnDialogChange(person, as_Arg(list_.Get()));
}

HRESULT CPersonListDlg::fire_Activated(IPerson* person) {
    return faces_->notify.OnObjectSelected(person);
}

HRESULT CPersonListDlg::fire_ContextMenu(LONG x, LONG y, IPerson* person) {
    return faces_->notify.OnDialogMessage(person, x, y, as_Arg(list_.Get()));
}

// ---- drops

HRESULT CPersonListDlg::get_DropFormats(const CLIPFORMAT** out) {
    if (!out) return E_POINTER;
    static const CLIPFORMAT formats[] = {tavdlgx::registered().personFormat, 0};
    *out = formats;
    return S_OK;
}

// Makes the drop target on the first request and answers the same one afterwards. It needs the
// dialog's and the tree's windows, and it refers to the dropSink face, so it is released in
// OnDestroy and in any case before the faces go.
HRESULT CPersonListDlg::get_DropRegistrar(IDropRegistrar** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!dropTarget_) {
        HRESULT hr = create_TreeDropTarget(&dropTarget_, hwnd(), GetDlgItem(kTree),
                                           static_cast<IDropSink*>(&faces_->dropSink), nullptr);
        if (FAILED(hr)) return hr;
    }
    *out = dropTarget_.Get();
    (*out)->AddRef();
    return S_OK;
}

// Wraps the data in a drop object, describes where it landed and passes it to the listeners; the
// tree itself is not changed here. item is a tree row's id as a number, 0 for none, and each
// failing step ends the drop with its error.
HRESULT CPersonListDlg::drop(IDataObject* data, LONG_PTR item, DWORD effect) {
    if (!data) return E_INVALIDARG;
    ComPtr<IUnknown> familyTree;
    // The result is not checked: without a family tree, null is handed on to create_DropObject.
    get_Tree(&familyTree);
    ComPtr<IObjectLookup> dropped;
    HRESULT hr = create_DropObject(data, familyTree.Get(), &dropped);
    if (FAILED(hr)) return hr;
    ComPtr<IDropDescription> description;
    if (FAILED(hr = dropped->get(com::iid_of<IDropDescription>, com::void_pp(&description)))) return hr;
    // The destination is the shown list itself, not the merged set get_List would give.
    if (FAILED(hr = description->set_Destination(com::iid_of<IPersonManager>, list_.Get()))) return hr;
    if (item) {
        // Turns the number back into the row id that the drop handlers made it from; the listeners
        // can then ask this selection for the person or the family under the drop.
        auto target = com::make_object<CItemSelection>(this, wxTreeItemId(reinterpret_cast<void*>(item)));
        if (FAILED(hr = description->set_Destination(com::iid_of<ISelection>, target.Get()))) return hr;
    }
    if (FAILED(hr = description->set_Flags(effect))) return hr;
    // The listeners act on the drop (the edit manager's drop_Objects); the drop object carries the data and
    // the description with its destinations.
    ComPtr<IDataObject> carried;
    if (FAILED(hr = dropped.As(&carried))) return hr;
    return faces_->notify.OnPersonDropped(carried.Get());
}
