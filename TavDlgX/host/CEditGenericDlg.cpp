/*
 * Hosts another edit dialog, chosen by its kind, in one control above OK and Cancel. OnInitDialog
 * makes the hosted panel first, then hands it the objects through set_Objects, which also
 * subscribes this dialog to its events. OK applies the hosted dialog and then this one before
 * closing, Cancel applies neither, and both ways end in OnDestroy, where the settings are saved.
 * The free functions refit a hosted pane once its window is shown and run the whole dialog
 * modally.
 */
#include "TavDlgX/host/CEditGenericDlg.h"

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/windows/WorkArea.h"
#include "model/IBusyEvents.h"
#include "model/IMessageEvents.h"
#include "model/IProgressEvents.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/dialogs/RowLayout.h"
#include "streams/stringable.h"

CEditGenericDlg::CEditGenericDlg(int kind, std::u16string caption, IUnknown* object, IUnknown* other,
                                 IUnknown* context, HWND parent)
    : CFaderDlg(kGenericHostTemplate, context, parent),
      kind_(kind),
      caption_(std::move(caption)),
      object_(object),
      other_(other),
      context_(context) {}

CEditGenericDlg::~CEditGenericDlg() = default;

HRESULT CEditGenericDlg::hosted_Edit(IEditDialog** out) {
    HWND control = nullptr;
    HRESULT hr = get_DlgItem(&control, kHostControlId);
    if (FAILED(hr)) return hr;
    return query_Control(control, com::iid_of<IEditDialog>, reinterpret_cast<void**>(out));
}

HRESULT CEditGenericDlg::set_Objects(IUnknown* object, IUnknown* other) {
    HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) return log_EditFailure("CEditGenericDlg::set_Object", hr);
    // Without a window there is no hosted control yet, so just the base takes the objects.
    if (!IsWindow()) return hr;
    ComPtr<IEditDialog> hosted;
    if (FAILED(hr = hosted_Edit(&hosted)) || !hosted)
        return log_EditFailure("CEditGenericDlg::set_Object", FAILED(hr) ? hr : E_NOINTERFACE);
    if (FAILED(hr = hosted->set_Objects(object, other)))
        return log_EditFailure("CEditGenericDlg::set_Object", hr);
    return Advise();
}

HRESULT CEditGenericDlg::Advise() {
    ComPtr<IEditDialog> hosted;
    HRESULT hr = hosted_Edit(&hosted);
    if (FAILED(hr) || !hosted)
        return log_EditFailure("CEditGenericDlg::Advise", FAILED(hr) ? hr : E_NOINTERFACE);
    // Each successful set_Objects comes here, so a fresh list replaces the old one instead of
    // adding to it. The results of the three calls below are not checked, so a refused
    // subscription does not fail the whole.
    hosted_ = nullptr;
    if (FAILED(hr = common::CreateAdviseList(&hosted_)))
        return log_EditFailure("CEditGenericDlg::Advise", hr);
    IUnknown* self = static_cast<IEditDialog*>(this);
    for (REFIID iid : {com::iid_of<IBusyEvents>, com::iid_of<IMessageEvents>, com::iid_of<IProgressEvents>})
        hosted_->advise(hosted.Get(), self, iid);
    return S_OK;
}

void CEditGenericDlg::set_CaptionFrom(IUnknown* object, IUnknown* other) {
    for (IUnknown* source : {object, other}) {
        ComPtr<IStringable> named;
        const char16_t* text = nullptr;
        if (source && SUCCEEDED(source->QueryInterface(IID_PPV_ARGS(&named))) &&
            SUCCEEDED(named->get_String(&text)) && text && *text) {
            ui::SetWindowText(hwnd(), text);
            return;
        }
    }
    ui::SetWindowText(hwnd(), load_String(4194));
}

bool CEditGenericDlg::OnInitDialog() {
    CFaderDlg::OnInitDialog();
    HWND control = GetDlgItem(kHostControlId);
    InitPanelnubW(kind_, control, context_.Get());
    OnInit_Ids({kHostControlId, 0});
    translate_Dialog(static_cast<int>(kGenericHostTemplate));
    ui::apply_Panes(wx(), ui::vpane(7) << ui::item(kHostControlId, ui::grow)
                                       << (ui::hpane(7) << ui::item(IDOK) << ui::item(0, ui::grow_h)
                                                        << ui::item(IDCANCEL)));
    // First run: 30 % by 60 % of the work area, centred.
    if (OnSizeInit() != S_OK) size_ToWorkArea(hwnd(), 30, 60);
    // The panel has to exist by now, since set_Objects looks it up through its control. The result
    // is not checked, so the dialog opens even when the objects are refused.
    set_Objects(object_.Get(), other_.Get());
    if (!caption_.empty())
        ui::SetWindowText(hwnd(), caption_);
    else
        set_CaptionFrom(object_.Get(), other_.Get());
    ComPtr<IProperties> store;
    if (SUCCEEDED(open_Settings(&store)) && store) load_Settings(store.Get());
    refit_HostedOnShow(wx(), kHostControlId);
    return false;
}

void refit_HostedOnShow(wxWindow* dialog, int hostId, std::function<void(wxWindow*)> after) {
    // The hosted pane was fitted before this window was on screen, where GTK measures fields smaller.
    dialog->Bind(wxEVT_SHOW, [dialog, hostId, after = std::move(after)](wxShowEvent& event) {
        event.Skip();
        if (!event.IsShown()) return;
        // The refit waits in the event queue, and the host may be destroyed before it runs. The
        // weak reference is then null, and the refit and the follow-up are both skipped.
        wxWeakRef<wxWindow> host(dialog->FindWindow(hostId));
        dialog->CallAfter([host, after] {
            if (!host) return;
            for (wxWindow* pane : host->GetChildren())
                ui::refit_Layout(pane);
            if (after) after(host);
        });
    });
}

void grow_ToHostedOnShow(wxWindow* dialog, int hostId, bool placed) {
    refit_HostedOnShow(dialog, hostId, [dialog, placed](wxWindow* host) {
        if (host->GetChildren().empty()) return;
        wxSize size = dialog->GetSize();
        // The dialog's size less the host's is the frame around the pane. With a best size of 500
        // by 400, a dialog of 420 by 350 and a host of 400 by 300, the frame is 20 by 50 and the
        // dialog grows to 520 by 450. IncTo only enlarges, so a side that is already longer stays.
        size.IncTo(host->GetChildren().front()->GetBestSize() + size - host->GetSize());
        if (size == dialog->GetSize()) return;
        dialog->SetSize(size);
        dialog->Layout();
        if (auto* top = dynamic_cast<wxTopLevelWindow*>(dialog); top && !placed) top->CentreOnScreen();
    });
}

void CEditGenericDlg::OnOK() {
    // The hosted dialog refuses: the dialog stays open.
    if (apply() != S_OK) return;
    // Here a failure code is needed to keep the dialog open, while for apply() above any result
    // but S_OK does, S_FALSE included.
    if (FAILED(apply_Self())) return;
    // The place is kept while the window is still whole.
    OnSizeDone();
    fade_Window(wx());
    EndDialog(IDOK);
}

void CEditGenericDlg::OnCancel() {
    // Cancel writes nothing: the hosted dialog is not applied, whatever it holds.
    OnSizeDone();
    fade_Window(wx());
    EndDialog(IDCANCEL);
}

void CEditGenericDlg::OnDestroy() {
    ComPtr<IProperties> store;
    if (SUCCEEDED(open_Settings(&store)) && store) save_Settings(store.Get());
    hosted_ = nullptr;
    CFaderDlg::OnDestroy();
}

// Runs the dialog modally and returns after it has closed. A parent that is no window is replaced
// by the application's top window, if there is one. Caption id 0 leaves the caption empty, so the
// dialog takes it from its objects. Cancelling gives E_FAIL, as does any other result but IDOK.
HRESULT display_HostedDialog(int kind, int captionId, IUnknown* object, IUnknown* other, IUnknown* context,
                             HWND parent) {
    if (!ui::IsWindow(parent)) {
        wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
        parent = main ? ui::hwnd_Of(main) : nullptr;
    }
    LPCWSTR caption = captionId ? load_String(static_cast<UINT>(captionId)) : u"";
    CEditGenericDlg dialog(kind, caption ? caption : u"", object, other, context, parent);
    return dialog.DoModal() == IDOK ? S_OK : E_FAIL;
}
