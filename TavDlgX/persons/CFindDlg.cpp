/*
 * Runs a modal dialog around a hosted person finder and hands back the person chosen in it. The
 * static entry points build the dialog, run it, and read the choice after it has closed. That
 * works because the OK handler reads the person from the finder while the window still exists and
 * keeps it in a member, which later calls return. The finder reports back through an event
 * connection that is made during initialisation and cut when the window is destroyed.
 */
#include "TavDlgX/persons/CFindDlg.h"

#include <wx/toplevel.h>

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/host/CEditGenericDlg.h"
#include "TavDlgX/windows/WorkArea.h"
#include "model/IConfigurable.h"
#include "model/IDialogSite.h"
#include "model/IEditDialog.h"
#include "model/ISelectionTarget.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/dialogs/RowLayout.h"
#include "platform/ui/images/Icons.h"
#include "platform/win/module.h"

CFindDlg::CFindDlg(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent)
    : CFaderDlg(kFindDlgTemplate, context, parent), object_(object), other_(other), context_(context) {}

CFindDlg::~CFindDlg() = default;

// The base is asked first, so the two member faces answer just for interfaces it does not have.
// The casts matter: the result is an untyped pointer and must point at the requested interface.
void* CFindDlg::query_Face(REFIID iid) {
    if (void* face = CFaderDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<ISelection>) return static_cast<ISelection*>(&selection_);
    if (iid == com::iid_of<IDialogEvents>) return static_cast<IDialogEvents*>(&finderEvents_);
    return nullptr;
}

// An object that cannot be configured is no error: the call then does nothing and returns S_OK.
// The dialog's own window is passed along with its context.
HRESULT CFindDlg::open_Object(IUnknown* object) {
    ComPtr<IConfigurable> settings;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&settings))) || !settings) return S_OK;
    settings->Configure(hwnd(), nullptr, reinterpret_cast<LONG_PTR>(context_.Get()));
    return S_OK;
}

// With a window the finder is read anew on each call, so a selection that was cleared also clears
// chosenPerson_. If the finder cannot be reached, the failure is logged and the person kept before
// is still returned.
HRESULT CFindDlg::get_Selected(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (IsWindow()) {
        HWND finder = nullptr;
        ComPtr<ISelection> panel;
        ComPtr<IPerson> person;
        if (FAILED(get_DlgItem(&finder, kFinder)) ||
            FAILED(query_Control(finder, com::iid_of<ISelection>, com::void_pp(&panel))) || !panel)
            log_EditFailure("CFindDlg::get_Selected", E_FAIL);
        else {
            // The finder is asked for the person as IPerson, and the caller's iid is applied to
            // the kept person below, so callers may ask for another interface of it.
            panel->get_Selected(IID_PPV_ARGS(&person));
            chosenPerson_ = std::move(person);
        }
    }
    return chosenPerson_ ? chosenPerson_->QueryInterface(iid, out) : E_FAIL;
}

bool CFindDlg::OnInitDialog() {
    CFaderDlg::OnInitDialog();
    HWND finder = GetDlgItem(kFinder);
    // The finder has to be hosted before the connection and the object hand-over below, since both
    // query the control for interfaces of the hosted dialog.
    InitPanelnubW(20, finder, context_.Get());
    OnInit_Ids({kFinder, 0});
    translate_Dialog(static_cast<int>(kFindDlgTemplate));
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(wx()))
        top->SetIcon(ui::LoadIcon(win::this_Module(), kSmallIcon, 16).GetIcon(wxSize(16, 16)));
    // The finder's events reach the dialog: an activated person opens its own dialog (a pane that cannot be
    // reached is logged there; without it only its events are missed).
    if (SUCCEEDED(create_ConnectionList(&panelConnection_)) && panelConnection_)
        (void)add_ConnectionFromCtrl(panelConnection_.Get(), kFinder, static_cast<IEditDialog*>(this),
                                     com::iid_of<IDialogEvents>);
    ui::apply_Panes(
        wx(),
        ui::vpane(5) << ui::item(kFinder, ui::grow)
                     << (ui::hpane(5) << ui::item(IDOK) << ui::item(0, ui::grow_h) << ui::item(IDCANCEL)),
        5);
    // Without a stored place: 30 % by 60 % of the work area, centred.
    const bool placed = OnSizeInit() == S_OK;
    if (!placed) size_ToWorkArea(hwnd(), 30, 60);
    // Never smaller than the finder needs once it is measured on screen.
    grow_ToHostedOnShow(wx(), kFinder, placed);
    (void)set_Objects(object_.Get(), other_.Get());  // the base only keeps the objects here
    // The finder gets the objects itself, because it does the searching. A failure is logged, and
    // the dialog still opens.
    ComPtr<IEditDialog> panel;
    if (FAILED(query_Control(finder, com::iid_of<IEditDialog>, com::void_pp(&panel))) || !panel ||
        FAILED(panel->set_Objects(object_.Get(), other_.Get())))
        log_EditFailure("CFindDlg::OnInitDialog", E_FAIL);
    return true;
}

void CFindDlg::OnOK() {
    // Dropped first, so that an unreachable finder cannot make get_Selected answer with an earlier
    // person and close the dialog.
    chosenPerson_ = nullptr;
    ComPtr<IPerson> person;
    const bool chosen = SUCCEEDED(get_Selected(IID_PPV_ARGS(&person)));
    if (!chosen) log_EditFailure("CFindDlg::OnOK", E_FAIL);
    // The finder searches with what it holds: with nothing chosen OK is a search.
    ComPtr<IDialogSite> site;
    if (FAILED(query_Control(GetDlgItem(kFinder), com::iid_of<IDialogSite>, com::void_pp(&site))) || !site)
        log_EditFailure("CFindDlg::OnOK", E_NOINTERFACE);
    else if (!chosen)
        site->send_Command(ui::commands::kEditFind);
    // With no person chosen the dialog stays open, and its size is not stored yet.
    if (!chosen) return;
    OnSizeDone();
    CFaderDlg::OnOK();
}

void CFindDlg::OnCancel() {
    OnSizeDone();
    CFaderDlg::OnCancel();
}

void CFindDlg::OnDestroy() {
    // The connection leads to a face of this dialog, so it is cut before the base takes the window
    // down.
    if (panelConnection_) panelConnection_->clear();
    panelConnection_ = nullptr;
    CFaderDlg::OnDestroy();
}

HRESULT CFindDlg::Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    CFindDlg dialog(object, other, context, parent);
    if (dialog.DoModal() != IDOK) return E_FAIL;
    ComPtr<IPerson> person;
    if (HRESULT hr = dialog.get_Selected(IID_PPV_ARGS(&person)); FAILED(hr))
        return log_EditFailure("CFindDlg::Execute", hr);
    // The object goes before the other one, and the first with a selection target decides the
    // result. If just the other object has one, it gets the person; if neither has, S_OK is
    // returned and nothing is shown.
    for (IUnknown* source : {object, other}) {
        ComPtr<ISelectionTarget> navigator;
        if (source && SUCCEEDED(source->QueryInterface(IID_PPV_ARGS(&navigator))) && navigator)
            return navigator->set_Selected(person.Get());
    }
    return S_OK;
}

HRESULT run_FindPersonDlg(IUnknown* object, IUnknown* other, IPerson** out, IUnknown* context, HWND parent) {
    if (!out) return E_POINTER;
    *out = nullptr;
    CFindDlg dialog(object, other, context, parent);
    if (dialog.DoModal() != IDOK) return E_FAIL;
    // The window is gone after DoModal, so this returns the person OnOK has kept.
    return dialog.get_Selected(com::iid_of<IPerson>, com::void_pp(out));
}
