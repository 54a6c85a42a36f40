/*
 * Hosts two person lists and an events pane for one person and turns what happens in them into
 * calls a derived page answers. Small listener objects share the page's COM identity: pane events
 * and tree changes come in through them, are matched to a list by object identity and go on to
 * virtual methods such as link_Person and on_ChildrenChanged. OnInitDialog must have hosted the
 * panes before set_Objects can connect to them and show a person. Drops, pastes and menu commands
 * meet in the same virtual calls, and the context menu shown last decides which list the clipboard
 * works on.
 */
#include "TavDlgX/personpages/CPersonPageBase.h"

#include <wx/sizer.h>

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/controls/CBvlStaticText.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dialogs/MessageBox.h"
#include "TavDlgX/dragdrop/DropData.h"
#include "TavDlgX/dragdrop/ObjectCollector.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "model/ICommandTarget.h"
#include "model/IDialogMode.h"
#include "model/IDropDescription.h"
#include "model/IEditDialog.h"
#include "model/IFamilyTree.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/IPluginManager.h"
#include "model/ISelection.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/win/module.h"

namespace {

// The persons pages become single-selection lists.
constexpr int kSingleSelection = 0x1000;

// Adds mode bits to a hosted dialog: the persons page applies its selection style when its mode is set.
void add_ModeBits(IUnknown* dialog, int bits) {
    // The bits are added to the mode read first, so the dialog's other bits survive: an old mode
    // of 0x3 becomes 0x1003. A null dialog, or one without a readable mode, is left alone.
    ComPtr<IDialogMode> mode;
    int old = 0;
    if (!dialog || FAILED(dialog->QueryInterface(IID_PPV_ARGS(&mode))) || FAILED(mode->get_Mode(&old)))
        return;
    (void)mode->set_Mode(bits | old);  // a dialog that refuses the bits keeps its selection style
}

}  // namespace

// ---- the listener faces: members that share the page's identity

// The events of both persons pages; the list is told by the event's manager.
class CPersonPageBase::CListEvents final : public com::MemberFace<IDialogEvents> {
public:
    explicit CListEvents(CPersonPageBase* page) : MemberFace(page->self()), page_(page) {}
    HRESULT OnDialogEvent(IUnknown*) override { return S_OK; }
    HRESULT OnPersonDropped(IDataObject* data) override { return page_->list_Drop(data); }
    // The number is a pointer to the manager the person was dragged out of. A manager that is
    // neither list, or an object that is no person, is ignored with S_OK, so only a real row
    // reaches unlink_Person.
    HRESULT OnDialogNotify(IUnknown* person, LONG_PTR manager) override {
        const List which = page_->list_Of(reinterpret_cast<IUnknown*>(manager));
        ComPtr<IPerson> moved;
        if (which == kNoList || !person || FAILED(person->QueryInterface(IID_PPV_ARGS(&moved)))) return S_OK;
        return page_->unlink_Person(which, moved.Get());
    }
    // Unlike a move, a change with no person is passed on: on_Selected then gets null, which is
    // how a page learns that the selection became empty.
    HRESULT OnDialogChange(IUnknown* person, LONG_PTR manager) override {
        const List which = page_->list_Of(reinterpret_cast<IUnknown*>(manager));
        if (which == kNoList) return S_OK;
        ComPtr<IPerson> selected;
        if (person) person->QueryInterface(IID_PPV_ARGS(&selected));
        return page_->on_Selected(which, selected.Get());
    }
    HRESULT OnObjectSelected(IUnknown* person) override { return page_->list_Activated(person); }
    HRESULT OnDialogMessage(IUnknown* person, LONG_PTR x, LONG_PTR y, LONG_PTR manager) override {
        return page_->list_ContextMenu(person, static_cast<int>(x), static_cast<int>(y),
                                       reinterpret_cast<IUnknown*>(manager));
    }

private:
    CPersonPageBase* page_;
};

// Only the change of children is forwarded; the general family notification is answered without
// any work.
class CPersonPageBase::CFamilyChanges final : public com::MemberFace<IFamilyEvents> {
public:
    explicit CFamilyChanges(CPersonPageBase* page) : MemberFace(page->self()), page_(page) {}
    HRESULT OnFamilyChanged(IUnknown*) override { return S_OK; }
    HRESULT OnChildrenChanged(IUnknown* person, IUnknown* family) override {
        return page_->on_ChildrenChanged(person, family);
    }

private:
    CPersonPageBase* page_;
};

// Of the four notifications only the replaced partner matters here. Its two numbers are object
// pointers, cast back before the page compares them by identity.
class CPersonPageBase::CPersonChanges final : public com::MemberFace<IPersonEvents> {
public:
    explicit CPersonChanges(CPersonPageBase* page) : MemberFace(page->self()), page_(page) {}
    HRESULT OnNewPerson(IUnknown*) override { return S_OK; }
    HRESULT OnPersonChanged(LONG_PTR) override { return S_OK; }
    HRESULT OnPersonsChanged(IUnknown*) override { return S_OK; }
    HRESULT OnPartnerReplaced(LONG_PTR first, LONG_PTR second) override {
        return page_->on_PartnerChanged(reinterpret_cast<IUnknown*>(first),
                                        reinterpret_cast<IUnknown*>(second));
    }

private:
    CPersonPageBase* page_;
};

// Stores the host's edit manager in the page without counting it. From then on edit_Manager()
// answers this one, and a null puts the page's own manager back in use.
class CPersonPageBase::CManagerClient final : public com::MemberFace<IEditManagerClient> {
public:
    explicit CManagerClient(CPersonPageBase* page) : MemberFace(page->self()), page_(page) {}
    HRESULT set_EditManager(IEditManager* manager) override {
        page_->editManager_ = manager;
        return S_OK;
    }

private:
    CPersonPageBase* page_;
};

// ---- construction and faces

CPersonPageBase::CPersonPageBase(const PageSpec& spec, IUnknown* context)
    : CEditDlg(spec.templateId, context, nullptr),
      spec_(spec),
      listEvents_(std::make_unique<CListEvents>(this)),
      familyChanges_(std::make_unique<CFamilyChanges>(this)),
      personChanges_(std::make_unique<CPersonChanges>(this)),
      managerClient_(std::make_unique<CManagerClient>(this)) {}

CPersonPageBase::~CPersonPageBase() {
    // The tree and the lists hold the listener faces: they let go before the faces do.
    release_Connections();
}

// The list is moved out of the member before it is cleared, so a call that comes back here during
// clear() finds no list and does nothing. Calling this repeatedly is therefore harmless, and
// connect, OnDestroy and the destructor all do so.
void CPersonPageBase::release_Connections() {
    ComPtr<common::IAdviseList> connections = std::move(connections_);
    if (connections) connections->clear();
}

// The base dialog is asked first, then the four listener faces, and the derived page last. A face
// the page wants to answer itself in query_PageFace is reached only when none of the earlier ones
// claims the id.
void* CPersonPageBase::query_Face(REFIID iid) {
    if (void* face = CEditDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<IDialogEvents>) return static_cast<IDialogEvents*>(listEvents_.get());
    if (iid == com::iid_of<IFamilyEvents>) return static_cast<IFamilyEvents*>(familyChanges_.get());
    if (iid == com::iid_of<IPersonEvents>) return static_cast<IPersonEvents*>(personChanges_.get());
    if (iid == com::iid_of<IEditManagerClient>) return static_cast<IEditManagerClient*>(managerClient_.get());
    return query_PageFace(iid);
}

HRESULT CPersonPageBase::get_DialogId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(spec_.templateId);
    return S_OK;
}

IEditManager* CPersonPageBase::edit_Manager() {
    return editManager_ ? editManager_ : static_cast<IEditManager*>(this);
}

// ---- window

void CPersonPageBase::prepare(ui::DialogBuilder& builder) {
    // The two factories replace the plain template controls with classes of this program: the hint
    // button, which OnInitDialog later looks for by that type, and the events label with its
    // bevel. They have to be registered here, before the controls are created.
    CEditDlg::prepare(builder);
    builder.custom(kHint, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
    builder.custom(spec_.labels[2], [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CTavStatic(parent, wxId, ui::to_Wx(item.text), kBevelLeft);
    });
}

// The order matters: the panes are hosted first, since the later queries for their interfaces, the
// mode bits and the layout all work on the hosted dialogs. The commands come last.
bool CPersonPageBase::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* hint = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kHint))))
        hint->set_IconResource(win::this_Module(), kHintIcon, kHintIconAway);
    if (wxWindow* unused = ui::window_Of(GetDlgItem(kUnused))) unused->Hide();
    appContext_ = nullptr;
    get_Context(&appContext_);
    for (int list : spec_.lists)
        host_Dialog(*this, list, kPersonsKind, appContext_.Get());
    // The event-list table: the pane stays empty while the library has no dialog of its kind.
    host_Dialog(*this, kEvents, kEventsKind, appContext_.Get());
    // The panes are the page's sub-dialogs; an empty events pane is none.
    ComPtr<IEditDialog> events;
    // The result is not checked because the pointer tells enough: with no dialog in the pane it
    // stays null, and the sub-dialog id passed below becomes 0.
    query_Pane(kEvents, com::iid_of<IEditDialog>, com::void_pp(&events));
    OnInit_Ids({spec_.lists[0], spec_.lists[1], events ? kEvents : 0, 0});
    // Each list gets the selection bit only now that its dialog exists; a control without a dialog
    // yields null, which add_ModeBits skips.
    for (int list : spec_.lists) {
        ComPtr<IUnknown> page;
        query_Pane(list, com::iid_of<IUnknown>, com::void_pp(&page));
        add_ModeBits(page.Get(), kSingleSelection);
    }
    ui::apply_Panes(wx(), page_Layout(), 4);
    wx()->SetMinSize(wxDefaultSize);
    if (wxSizer* sizer = wx()->GetSizer()) sizer->SetSizeHints(wx());
    update_Labels();
    add_Commands();
    return false;
}

// The listeners are disconnected and the menu source is dropped before the base class handles the
// destruction, so neither keeps a pane's object in use after that.
void CPersonPageBase::OnDestroy() {
    release_Connections();
    menuSource_ = nullptr;
    CEditDlg::OnDestroy();
}

bool CPersonPageBase::PreTranslateMessage(ui::KeyMsg& key) {
    if (translate_Keys(key)) return true;
    return CEditDlg::PreTranslateMessage(key);
}

// ---- objects

HRESULT CPersonPageBase::set_Objects(IUnknown* object, IUnknown* other) {
    // The members are replaced before the check, so after E_INVALIDARG the page no longer refers
    // to the previous person or tree. The panes, however, keep what they showed, as neither list
    // is reloaded on that path.
    context_ = other;
    person_ = nullptr;
    shownTree_ = nullptr;
    // Attach takes over the reference the query returns; a plain assignment would count it a
    // second time and the object would never be freed.
    person_.Attach(static_cast<IPerson*>(query_ObjectOrOther(com::iid_of<IPerson>, object, other)));
    shownTree_.Attach(query_ObjectOrOther(com::iid_of<IFamilyTree>, object, other));
    if (!person_ || !shownTree_) {
        update_Labels();
        return E_INVALIDARG;
    }
    // Only an exact S_OK from the base goes on to connect and load. Any other result leaves the
    // lists as they are and is answered with S_OK.
    if (CEditDlg::set_Objects(object, other) != S_OK) return S_OK;
    // Connecting comes before loading and first drops the old connections, so the previous context
    // can no longer report changes to a page that shows another person.
    connect();
    update_Labels();
    return show_Person(person_.Get());
}

// The three labels follow the person alone: they are enabled as soon as there is one, whatever the
// panes contain.
HRESULT CPersonPageBase::update_Labels() {
    return enable_Controls(person_ != nullptr, {spec_.labels[0], spec_.labels[1], spec_.labels[2]});
}

// Builds a fresh connection list on each call instead of changing the old one. Failed advises are
// not reported: the result tells only whether the list itself could be created.
HRESULT CPersonPageBase::connect() {
    release_Connections();
    HRESULT hr = create_ConnectionList(&connections_);
    if (FAILED(hr) || !connections_) return FAILED(hr) ? hr : E_FAIL;
    // A control without a hosted dialog is passed over, so one missing pane does not keep the
    // other list from being heard.
    for (int list : spec_.lists) {
        ComPtr<IUnknown> source;
        if (SUCCEEDED(query_Pane(list, com::iid_of<IUnknown>, com::void_pp(&source))) && source)
            connections_->advise(source.Get(), self(), com::iid_of<IDialogEvents>);
    }
    // Both tree listeners hang on the same context object. Without a context the page still works
    // on its lists but hears of no changes in the tree.
    if (context_) {
        connections_->advise(context_.Get(), self(), com::iid_of<IFamilyEvents>);
        connections_->advise(context_.Get(), self(), com::iid_of<IPersonEvents>);
    }
    return S_OK;
}

HRESULT CPersonPageBase::query_Pane(int control, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return query_Control(GetDlgItem(control), iid, out);
}

// An empty list also drops the context: the pane gets two nulls, not a null list beside a live
// context.
HRESULT CPersonPageBase::show_List(List which, IUnknown* list) {
    ComPtr<IEditDialog> page;
    const HRESULT hr = query_Pane(spec_.lists[which], com::iid_of<IEditDialog>, com::void_pp(&page));
    if (FAILED(hr) || !page) return FAILED(hr) ? hr : E_FAIL;
    return list ? page->set_Objects(list, context_.Get()) : page->set_Objects(nullptr, nullptr);
}

HRESULT CPersonPageBase::show_Events(IUnknown* events) {
    ComPtr<IEditDialog> pane;
    const HRESULT hr = query_Pane(kEvents, com::iid_of<IEditDialog>, com::void_pp(&pane));
    if (FAILED(hr) || !pane) return FAILED(hr) ? hr : E_FAIL;
    // The table would preselect the type "MARR" here: its selection interface comes with its dialog.
    return events ? pane->set_Objects(events, context_.Get()) : pane->set_Objects(nullptr, nullptr);
}

// Success does not promise a person. Callers test the pointer as well, or hand it to a method that
// refuses null.
HRESULT CPersonPageBase::selected_In(List which, IPerson** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<ISelection> selection;
    HRESULT hr = query_Pane(spec_.lists[which], com::iid_of<ISelection>, com::void_pp(&selection));
    if (FAILED(hr) || !selection) return FAILED(hr) ? hr : E_FAIL;
    return selection->get_Selected(com::iid_of<IPerson>, reinterpret_cast<void**>(out));
}

// Before any context menu was shown there is no menu source, and the answer is the first list. The
// comparison is by COM identity, since the pane may answer with different interface pointers for
// one object.
CPersonPageBase::List CPersonPageBase::active_List() {
    ComPtr<ISelection> second;
    query_Pane(spec_.lists[kSecond], com::iid_of<ISelection>, com::void_pp(&second));
    return menuSource_ && com::is_SameObject(menuSource_.Get(), second.Get()) ? kSecond : kFirst;
}

CPersonPageBase::List CPersonPageBase::list_Of(IUnknown* manager) {
    // Compares with the objects list_Object gives at this moment. After a reload, an event that
    // still names the replaced list object finds no match and is ignored by the callers.
    for (List which : {kFirst, kSecond})
        if (manager && com::is_SameObject(manager, list_Object(which))) return which;
    return kNoList;
}

// Meant to be wrapped around an edit call: the result passes through unchanged, and a failure
// leaves the modified state as it was.
HRESULT CPersonPageBase::mark_Changed(HRESULT hr) {
    if (SUCCEEDED(hr)) mark_Modified(true);
    return hr;
}

HRESULT CPersonPageBase::show_Menu(UINT menu, int x, int y) {
    const POINT at{x, y};
    return SUCCEEDED(track_MenuResource(menu, &at)) ? E_FAIL : S_OK;
}

// ---- list events

HRESULT CPersonPageBase::list_Drop(IDataObject* data) {
    // The dropped data leads to its description, the description to the list dropped on, and that
    // to the dragged person. A failure at any of these steps ends the drop before anything is
    // linked.
    ComPtr<IObjectLookup> dropped;
    ComPtr<IDropDescription> description;
    if (!data || FAILED(data->QueryInterface(IID_PPV_ARGS(&dropped))) ||
        FAILED(dropped->get(com::iid_of<IDropDescription>, com::void_pp(&description))) || !description)
        return E_FAIL;
    ComPtr<IPersonManager> destination;
    HRESULT hr = description->get_Destination(IID_PPV_ARGS(&destination));
    const List which = list_Of(destination.Get());
    // A destination that is neither list is not an error of its own: the result of asking for the
    // destination is returned and nothing is linked.
    if (which == kNoList) return hr;
    ComPtr<IPerson> dragged;
    if (FAILED(hr = description->get_Source(IID_PPV_ARGS(&dragged))) || !dragged)
        return FAILED(hr) ? hr : E_FAIL;
    return link_Person(which, dragged.Get());
}

HRESULT CPersonPageBase::list_Activated(IUnknown* person) {
    // The event names no list: it is the one whose selection the person is, the second list first.
    for (List which : {kSecond, kFirst}) {
        ComPtr<IPerson> selected;
        if (person && SUCCEEDED(selected_In(which, &selected)) &&
            com::is_SameObject(selected.Get(), person)) {
            // The command receives no person and reads the selection again itself, which is why it
            // runs only after the selection was found to be the activated person.
            commands().execute(spec_.activated[which]);
            return S_OK;
        }
    }
    return S_OK;
}

HRESULT CPersonPageBase::list_ContextMenu(IUnknown*, int x, int y, IUnknown* manager) {
    const List which = list_Of(manager);
    if (which == kNoList) return S_OK;
    // The source is set before the menu opens because the update handlers of Cut and Copy read it
    // to enable themselves. It stays set afterwards, which keeps this list the active one for
    // later keyboard commands.
    menuSource_ = nullptr;
    query_Pane(spec_.lists[which], com::iid_of<ISelection>, com::void_pp(&menuSource_));
    return show_Menu(spec_.menus[which], x, y);
}

// ---- clipboard

HRESULT CPersonPageBase::copy() {
    // The collector lives exactly as long as this call, so everything has to be put into it before
    // the return.
    ComPtr<IObjectSource> collector;
    HRESULT hr = create_ObjectSource(&collector, true);
    if (FAILED(hr)) return hr;
    // Releasing the collector puts the data on the clipboard.
    return copy_Selection(active_List(), collector.Get());
}

HRESULT CPersonPageBase::cut() {
    // The list is determined once, before copying, and the removal runs only after the copy
    // succeeded, so a person that did not reach the clipboard is not unlinked.
    const List which = active_List();
    HRESULT hr = copy();
    if (FAILED(hr)) return hr;
    if (const UINT remove = cut_Command(which)) commands().execute(remove);
    return hr;
}

HRESULT CPersonPageBase::paste() {
    // The clipboard is read in relation to the shown tree, and the person found takes the same way
    // as a dropped one, through link_Person.
    CDropData clipboard(nullptr, shownTree_.Get());
    ComPtr<IPerson> pasted;
    const HRESULT hr = clipboard.get_Person(&pasted);
    if (FAILED(hr) || !pasted) return FAILED(hr) ? hr : E_FAIL;
    return link_Person(active_List(), pasted.Get());
}

HRESULT CPersonPageBase::can_Paste() {
    CDropData clipboard(nullptr, shownTree_.Get());
    return clipboard.is_Available(com::iid_of<IPerson>) == S_OK ? S_OK : E_FAIL;
}

// ---- commands both pages have

void CPersonPageBase::add_Commands() {
    ui::CommandMap& map = commands();
    // Cut and Copy need a menu source, so they stay disabled until a list's context menu has been
    // shown, and afterwards whenever that list has no selected person.
    const auto has_Selection = [this](ui::CmdUI& state) {
        ComPtr<IPerson> person;
        state.Enable(menuSource_ && SUCCEEDED(menuSource_->get_Selected(IID_PPV_ARGS(&person))) && person);
    };
    map.on(kCut, [this] { cut(); });
    map.on_update(kCut, kCut, has_Selection);
    map.on(kCopy, [this] { copy(); });
    map.on_update(kCopy, kCopy, has_Selection);
    map.on(kPaste, [this] { paste(); });
    map.on_update(kPaste, kPaste, [this](ui::CmdUI& state) { state.Enable(can_Paste() == S_OK); });
    // The views and sort orders belong to the list.
    const auto list_Target = [this]() {
        // Looked up on every call and not kept, so the commands follow the active list when it
        // changes between two of them.
        ComPtr<ICommandTarget> target;
        query_Pane(spec_.lists[active_List()], com::iid_of<ICommandTarget>, com::void_pp(&target));
        return target;
    };
    map.on_range(kFirstListCommand, kLastListCommand, [list_Target](UINT id) {
        if (ComPtr<ICommandTarget> target = list_Target()) target->OnCommand(0, id, 0);
    });
    map.on_update(kFirstListCommand, kLastListCommand, [list_Target](ui::CmdUI& state) {
        // Without a target these values stand: the entry appears enabled and unchecked, and
        // running it does nothing.
        BOOL enabled = TRUE, checked = FALSE;
        if (ComPtr<ICommandTarget> target = list_Target()) target->OnCommandUI(state.id, &enabled, &checked);
        state.Enable(enabled != FALSE);
        state.SetCheck(checked ? 1 : 0);
    });
    map.on(kHint, [this] { TavMessageBoxW(nullptr, GetDlgItem(kHint), kHintStyle, kHintText); });
    add_PageCommands();
}
