/*
 * Shows a document as a notebook page that hosts another dialog, and passes commands, selection
 * and objects between the main frame, the document and that dialog. OnCreate makes the page; the
 * first OnChangeFilename then runs the initial update, which creates the hosted dialog, caches its
 * interfaces and connects the events. OnDestroy lets go of all this again. Before and after that
 * span the cached pointers are null, and the methods that call through them fail instead.
 */
#include "Quivet/views/CObjectView.h"

#include <wx/app.h>
#include <wx/aui/auibook.h>
#include <wx/dcclient.h>
#include <wx/renderer.h>
#include <wx/sizer.h>

#include "Panelnub/PanelnubCtrl.h"
#include "Quivet/RegisteredMessages.h"
#include "Quivet/app/QuivetModule.h"
#include "Quivet/document/CQuivetDoc.h"
#include "Quivet/res/MainResources.h"
#include "Quivet/services/CServiceObject.h"
#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/dragdrop/DropData.h"
#include "appcontext/CAppContext.h"
#include "model/IBabel.h"
#include "model/IBusyEvents.h"
#include "model/IDialogSite.h"
#include "model/IEditManager.h"
#include "model/IFamily.h"
#include "model/IFamilyTree.h"
#include "model/IImageEvents.h"
#include "model/IMessageEvents.h"
#include "model/IPerson.h"
#include "model/ISelectionTarget.h"
#include "platform/resources/dialogs.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/paint/Convert.h"

namespace quivet {

namespace {

constexpr UINT kWmGetIcon = 0x007F;
constexpr UINT kWmSetIcon = 0x0080;
constexpr WPARAM kIconSmall = 0;

IUnknown* service_Object() {
    return static_cast<IHostServices*>(&get_Services());
}

}  // namespace

ViewHost* view_Host() {
    // Null without an application, without a top window, or when that window is not a ViewHost, so
    // each caller has to test it.
    return dynamic_cast<ViewHost*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
}

CObjectView::CObjectView(int kind) : AddFaces(kObjectViewTemplate), service_(service_Object()), kind_(kind) {
    link_ViewTemplates();
}

CObjectView::~CObjectView() {
    // The page leaves the notebook with its window.
    ViewHost* host = view_Host();
    if (host) host->release_View(static_cast<ICommandTarget*>(this));
    const int index = host && page() ? host->view_Pages()->GetPageIndex(page()) : wxNOT_FOUND;
    // Deleting the page destroys its window too, so DestroyWindow is only for a window that is not
    // in the notebook.
    if (index != wxNOT_FOUND)
        host->view_Pages()->DeletePage(static_cast<size_t>(index));
    else if (IsWindow())
        DestroyWindow();
    // Repeats what OnDestroy does, for a view whose window never got that far; resetting an empty
    // pointer does nothing.
    release_Cached();
    hosted_.Reset();
}

CQuivetDoc* CObjectView::document() const {
    return dynamic_cast<CQuivetDoc*>(GetDocument());
}

bool CObjectView::OnCreate(wxDocument* document, long) {
    ViewHost* host = view_Host();
    if (!host || !host->view_Pages()) return false;
    wxAuiNotebook* pages = host->view_Pages();
    if (!Create(kObjectViewTemplate, ui::hwnd_Of(pages))) return false;
    SetFrame(page());
    // The page has to be in the notebook before OnChangeFilename and OnInitialUpdate run, as both
    // find it by its index to set the tab's text and bitmap.
    pages->AddPage(page(), document->GetUserReadableName(), true);
    // The document opens its file after its first view exists: that view updates once the file has its
    // name (OnChangeFilename), as loading may run the event loop meanwhile.
    Activate(true);
    return true;
}

// Agrees to every close. The base class would close the document from here.
bool CObjectView::OnClose(bool) {
    return true;
}

void CObjectView::OnChangeFilename() {
    initial_Update();
    ViewHost* host = view_Host();
    if (!host || !page() || !GetDocument()) return;
    const int index = host->view_Pages()->GetPageIndex(page());
    if (index != wxNOT_FOUND)
        host->view_Pages()->SetPageText(static_cast<size_t>(index), GetDocument()->GetTitle());
    // Only the current view may put its title in the frame; for a document in a background tab
    // just the tab's text changes.
    if (GetDocumentManager() && GetDocumentManager()->GetCurrentView() == this)
        host->show_DocumentTitle(GetDocument()->GetTitle());
}

void CObjectView::OnUpdate(wxView*, wxObject*) {}

bool CObjectView::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // The control fills the page inside the etched edge.
    ui::apply_Panes(wx(), ui::vpane(0) << ui::item(kHostedControl, ui::grow), 4);
    ui::Window::Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(wx());
        const wxSize size = wx()->GetClientSize();
        wxRendererNative::Get().DrawTextCtrl(wx(), dc, wxRect(0, 0, size.x, size.y), wxCONTROL_DISABLED);
        // The first paint asks for one more of the whole page. The flag is set before Refresh and
        // never cleared, as otherwise each paint would call for the next without end.
        if (!painted_) {
            painted_ = true;
            wx()->Refresh();
        }
    });
    add_Commands();
    return true;
}

void CObjectView::initial_Update() {
    if (updated_) return;
    // Set before the call: a change of name that arrives while OnInitialUpdate is still running
    // must not create the hosted dialog a second time.
    updated_ = true;
    OnInitialUpdate();
}

void CObjectView::OnInitialUpdate() {
    CLogMethod method(doc_Logger(), "CObjectView::OnInitialUpdate", __FILE__, __LINE__);
    // Must come before query_Hosted, which asks the control for the dialog made here. When none
    // was made, hosted_ stays null and the rest of the update goes on without it.
    init_Hosted(kind_, service_.Get());
    OnInit_Ids({kHostedControl, 0});
    ComPtr<IBabel> babel;
    CAppContext* context = get_AppContext();
    HRESULT hr = context ? context->get_Babel(&babel) : E_FAIL;
    if (SUCCEEDED(hr) && babel)
        babel->translate_Window(hwnd());
    else
        method.log_Failure(FAILED(hr) ? hr : E_FAIL);
    hosted_ = query_Hosted();
    // An interface the dialog does not have must end up null, not left from before: set_Tree,
    // get_Selected and OnCommand tell by the pointer whether they can pass a call on.
    release_Cached();
    if (hosted_) {
        hosted_.As(&treeTarget_);
        hosted_.As(&selection_);
        hosted_.As(&persons_);
        hosted_.As(&exporter_);
        hosted_.As(&configurable_);
        hosted_.As(&commands_);
    }
    // Needs hosted_ already set, as the hosted dialog is both a source and a receiver of the
    // events connected there.
    Advise();
    if (ViewHost* host = view_Host(); host && hosted_) {
        // These connections are the frame's and not part of sinks_, so drop_Connections does not
        // end them; OnDestroy does, through disconnect_Events.
        for (REFIID iid : {com::iid_of<IBusyEvents>, com::iid_of<IMessageEvents>, com::iid_of<IDialogEvents>})
            host->connect_Events(hosted_.Get(), iid);
    } else if (!host) {
        method.log_Failure(E_FAIL);
    }
    // The view's own edit manager serves the person editing commands from now on.
    hasEditManager_ = true;
    // The dialog's icon becomes the page's tab bitmap.
    if (ViewHost* host = view_Host()) {
        const int index = host->view_Pages()->GetPageIndex(page());
        HICON icon = get_HostedIcon(kIconSmall);
        if (index != wxNOT_FOUND && icon)
            host->view_Pages()->SetPageBitmap(static_cast<size_t>(index), ui::to_Bitmap(icon));
    }
}

// Asks the hosted dialog through its site. Without one the question goes to the view's own window,
// whose WindowProc answers 0, so the icon is null and the tab gets no bitmap.
HICON CObjectView::get_HostedIcon(WPARAM size) {
    LRESULT answer = 0;
    ComPtr<IDialogSite> site;
    if (hosted_ && SUCCEEDED(hosted_.As(&site)))
        site->send_Message(&answer, kWmGetIcon, size, 0);
    else
        answer = ui::SendMessage(hwnd(), kWmGetIcon, size, 0);
    return reinterpret_cast<HICON>(answer);
}

bool CObjectView::WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
    // The page has no icon of its own to report. Returning true ends the handling here, with 0 as
    // the answer.
    if (message == kWmGetIcon) {
        result = 0;
        return true;
    }
    return ui::Dialog::WindowProc(message, w, l, result);
}

// Leaves hosted_ alone, as OnDestroy still needs it after this call to disconnect the frame.
void CObjectView::release_Cached() {
    treeTarget_.Reset();
    selection_.Reset();
    persons_.Reset();
    exporter_.Reset();
    configurable_.Reset();
    commands_.Reset();
}

HRESULT CObjectView::Advise() {
    // May run again: the old connections end before new ones are made, so no event arrives twice.
    if (sinks_) sinks_->clear();
    sinks_.Reset();
    HRESULT hr = common::CreateAdviseList(&sinks_);
    // Without a list the view gets no events but can still be used, so this is not reported as a
    // failure.
    if (FAILED(hr)) return S_OK;
    IUnknown* self = static_cast<IDialogEvents*>(this);
    ComPtr<IUnknown> bar;
    CQuivetDoc* doc = document();
    hr = doc ? doc->get_DlgBar(0, &bar) : E_FAIL;
    if (SUCCEEDED(hr) && bar)
        sinks_->advise(bar.Get(), self, IID_IDialogEvents);
    else
        log_Failure("CObjectView::Advise", FAILED(hr) ? hr : E_FAIL);
    ComPtr<IFamilyTree> tree;
    // The tree's image events go straight to the hosted dialog; the view takes no part in them.
    if (doc && hosted_ && SUCCEEDED(doc->get_Tree(&tree)))
        sinks_->advise(tree.Get(), hosted_.Get(), IID_IImageEvents);
    // The view hears dialog events from two sources, the document's dialog bar above and the
    // hosted dialog here.
    if (hosted_) sinks_->advise(hosted_.Get(), self, IID_IDialogEvents);
    return S_OK;
}

void CObjectView::drop_Connections() {
    if (sinks_) sinks_->clear();
    sinks_.Reset();
}

void CObjectView::release_Document() {
    // The connections go first, so that nothing the hosted dialog raises while it drops its
    // objects comes back to the view through them.
    drop_Connections();
    ComPtr<IEditDialog> edit;
    // The document closes: a hosted dialog that keeps its objects drops them when the view goes.
    if (hosted_ && SUCCEEDED(hosted_.As(&edit))) (void)edit->set_Objects(nullptr, nullptr);
    // Letting go: the base answers nothing the teardown could act on.
    (void)CEditDlgBase::set_Objects(nullptr, nullptr);
}

void CObjectView::OnActivateView(bool activate, wxView*, wxView*) {
    // The tool bars and the title are set only on activation; a view that is left changes neither,
    // and the next one puts its own in place. The document's dialog bars are told of both.
    if (activate) {
        notify_ToolBars(toolBarMask_);
        if (ViewHost* host = view_Host(); host && GetDocument())
            host->show_DocumentTitle(GetDocument()->GetTitle());
    }
    notify_Activate(activate);
}

HRESULT CObjectView::notify_Activate(bool active) {
    CQuivetDoc* doc = document();
    return doc ? doc->update_DlgBars(active ? 1 : 0) : E_FAIL;
}

HRESULT CObjectView::notify_ToolBars(DWORD mask) {
    ViewHost* host = view_Host();
    return host ? host->show_ToolBars(mask) : E_FAIL;
}

void CObjectView::OnDestroy() {
    CLogMethod method(doc_Logger(), "CObjectView::OnDestroy", __FILE__, __LINE__);
    // The order matters: the connections end while the dialog is still held, and hosted_ is reset
    // only after the frame has been disconnected from it.
    drop_Connections();
    release_Cached();
    // The dialog goes with the control's window, right after this one: the frame lets go of it first.
    if (ViewHost* host = view_Host(); host && hosted_) host->disconnect_Events(hosted_.Get());
    hosted_.Reset();
    CEditDlgBase::OnDestroy();
    ui::Dialog::OnDestroy();
}

HRESULT CObjectView::internal_set_Object(IUnknown* object, IUnknown* other) {
    return CEditDlgBase::set_Objects(object, other);
}

HRESULT CObjectView::set_Objects(IUnknown* object, IUnknown* other) {
    // The view's own part takes the objects first. When it refuses them the hosted dialog is not
    // asked and keeps what it had.
    HRESULT hr = internal_set_Object(object, other);
    if (FAILED(hr)) return log_Failure("CObjectView::set_Object", hr);
    ComPtr<IEditDialog> edit;
    if (!hosted_ || FAILED(hosted_.As(&edit))) {
        log_Failed("CObjectView::set_Object");
        return E_NOINTERFACE;
    }
    return edit->set_Objects(object, other);
}

// This form answers null with S_OK for every interface; the one with a single argument gives the
// tree.
HRESULT CObjectView::get_Object(REFIID, void** out) {
    if (out) *out = nullptr;
    return S_OK;
}

HRESULT CObjectView::set_Tree(IUnknown* tree) {
    if (!treeTarget_) return E_NOINTERFACE;
    return treeTarget_->set_Tree(tree);
}

HRESULT CObjectView::get_DialogId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kObjectViewTemplate);
    return S_OK;
}

// Locked while the frame is busy, and also until OnInitialUpdate has set hasEditManager_.
bool CObjectView::is_Locked() const {
    ViewHost* host = view_Host();
    return (host && host->is_Busy()) || !hasEditManager_;
}

HRESULT CObjectView::get_TreeOf(IFamilyTree** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    CQuivetDoc* doc = document();
    return doc ? doc->get_Tree(out) : E_FAIL;
}

HRESULT CObjectView::get_EditManager(IEditManager** out) {
    if (!out) return E_POINTER;
    *out = static_cast<IEditManager*>(this);
    // The caller gets a reference of its own and has to release it, as the ComPtr in
    // OnPersonDropped does.
    AddRef();
    return S_OK;
}

HRESULT CObjectView::show_Object(IUnknown* object) {
    // The hosted list selects persons; another object leaves the selection as it is.
    ComPtr<IPerson> person;
    // A null object passes this test and goes on to select_Person as a null person.
    if (object && FAILED(object->QueryInterface(IID_PPV_ARGS(&person)))) return S_FALSE;
    return select_Person(person.Get());
}

HRESULT CObjectView::get_Tree(IUnknown** out) {
    if (!out) return E_POINTER;
    // A tree held by the base comes first. The document's is used only when the base fails or
    // answers with none.
    if (SUCCEEDED(CEditDlgBase::get_Tree(out)) && *out) return S_OK;
    ComPtr<IFamilyTree> tree;
    const HRESULT hr = get_TreeOf(&tree);
    if (FAILED(hr)) return hr;
    *out = ComPtr<IUnknown>(tree.Get()).Detach();
    return *out ? S_OK : E_FAIL;
}

HRESULT CObjectView::get_Object(IUnknown** out) {
    return get_Tree(out);
}

HRESULT CObjectView::get_Context(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = ComPtr<IUnknown>(service_).Detach();
    return S_OK;
}

HRESULT CObjectView::get_Selected(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return selection_ ? selection_->get_Selected(iid, out) : E_FAIL;
}

HRESULT CObjectView::select_Person(IPerson* person) {
    ComPtr<ISelectionTarget> target;
    // A hosted dialog that has no selection to set is not an error, so callers such as
    // OnObjectSelected go on.
    if (!hosted_ || FAILED(hosted_.As(&target))) return S_OK;
    return target->set_Selected(person);
}

HRESULT CObjectView::OnObjectSelected(IUnknown* object) {
    // A person activated in the hosted dialog (double-click, Enter) is selected and opened in the person
    // editor.
    ComPtr<IPerson> person;
    // For an object that is no person the pointer stays null: the selection is still set, to null,
    // but no editor opens.
    if (object) object->QueryInterface(IID_PPV_ARGS(&person));
    const HRESULT hr = select_Person(person.Get());
    if (FAILED(hr) || !person) return hr;
    bool enabled = false;
    // The command is asked for its state first, so a double-click cannot run it while it is
    // disabled.
    if (OnUpdateCommandRange(kEditPersonCommand, &enabled) && enabled) OnCommandRange(kEditPersonCommand);
    return S_OK;
}

HRESULT CObjectView::OnPersonDropped(IDataObject* data) {
    CLogMethod method(doc_Logger(), "CObjectView::OnPersonDropped", __FILE__, __LINE__);
    if (!data) return E_INVALIDARG;
    // A drop on the hosted dialog arrives as its drop object, which carries the description with the
    // destinations; other dropped data is read here, over the document's tree.
    ComPtr<IDropDescription> description;
    ComPtr<IObjectLookup> dropped;
    HRESULT hr = S_OK;
    if (SUCCEEDED(data->QueryInterface(IID_PPV_ARGS(&dropped)))) {
        hr = dropped->get(com::iid_of<IDropDescription>, com::void_pp(&description));
    } else {
        ComPtr<IUnknown> tree;
        get_Tree(&tree);
        hr = CDropData(data, tree.Get()).get_Description(&description);
    }
    // An answer of success without a description counts as a failure too, as the manager is handed
    // the description below.
    if (FAILED(hr) || !description) return method.log_Failure(FAILED(hr) ? hr : E_FAIL);
    ComPtr<IEditManager> manager;
    if (FAILED(hr = get_EditManager(&manager))) return method.log_Failure(hr);
    return manager->drop_Objects(description.Get());
}

HRESULT CObjectView::get_SelectedPerson(IPerson** out) {
    return get_Selected(com::iid_of<IPerson>, reinterpret_cast<void**>(out));
}

HRESULT CObjectView::get_SelectedFamily(IFamily** out) {
    return get_Selected(com::iid_of<IFamily>, reinterpret_cast<void**>(out));
}

HRESULT CObjectView::OnCommand(UINT window, WPARAM id, LPARAM parameter) {
    return commands_ ? commands_->OnCommand(window, id, parameter) : E_FAIL;
}

HRESULT CObjectView::OnCommandUI(UINT id, BOOL* enabled, BOOL* checked) {
    ViewHost* host = view_Host();
    // Busy is answered as success with both flags off. A failure would have the opposite effect in
    // CCommandRelayDlg, which shows a command as enabled when its target fails.
    if (host && host->is_Busy()) {
        if (enabled) *enabled = FALSE;
        if (checked) *checked = FALSE;
        return S_OK;
    }
    return commands_ ? commands_->OnCommandUI(id, enabled, checked) : E_FAIL;
}

void CObjectView::update_CommandUI(UINT id, ui::CmdUI& state) {
    ViewHost* host = view_Host();
    // Unlike in the relay, a missing or failing command target disables the command here.
    if (!commands_ || (host && host->is_Busy())) {
        state.Enable(false);
        return;
    }
    BOOL enabled = FALSE, checked = FALSE;
    if (FAILED(commands_->OnCommandUI(id, &enabled, &checked))) enabled = FALSE;
    state.Enable(enabled != FALSE);
    state.SetCheck(checked ? 1 : 0);
}

HRESULT CObjectView::query_Control(REFIID, void** out) {
    // The edit manager and handler are the part's inner objects; neither is built yet.
    if (!out) return E_POINTER;
    *out = nullptr;
    return E_FAIL;
}

}  // namespace quivet
