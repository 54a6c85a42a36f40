/*
 * Wraps the print setup control in a modal dialog and passes its result on as a COM reference.
 * OnInitDialog creates the control and sends it the picture; on OK, DoDataExchange fetches the
 * result into result_, from where setup_PicturePrint or a sender of kGetResult obtains it.
 */
#include "TavOpt/dialogs/CPicturePrintDlg.h"

#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include "TavCommon/pictures/IResettablePicture.h"
#include "TavCommon/printing/IPrintDevice.h"
#include "TavControls/CTavControlsFactory.h"
#include "TavControls/LayoutCtrl.h"
#include "TavOpt/pages/OptModule.h"
#include "appcontext/CAppContext.h"
#include "platform/com/service.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"
#include "platform/ui/images/Icons.h"

namespace opt {

namespace {

// What message 1029 carries: the picture, a field left 0, redraw and the reference text height.
struct ShowPictureRecord {
    IResettablePicture* picture;
    DWORD unused;
    BOOL redraw;
    LONG textHeight;
};

}  // namespace

CPicturePrintDlg::CPicturePrintDlg(IUnknown* picture, IPrintDevice* device, IServiceProvider* provider)
    : CLayoutDialog(kPicturePrintTemplate), picture_(picture), device_(device), provider_(provider) {}

CPicturePrintDlg::~CPicturePrintDlg() = default;

bool CPicturePrintDlg::OnInitDialog() {
    CLayoutDialog::OnInitDialog();
    wxWindow* dialog = wx();
    control_.reset(CTavControlsFactory::GetFactory().CreatePicturePrintSetupControl(
        dialog, device_.Get(), provider_.Get(), RECT{0, 0, 100, 100}, static_cast<UINT>(-1), WS_VISIBLE));
    if (control_ && control_->wx()) {
        lay_OutAboveButtons(control_->wx());
        ComPtr<IResettablePicture> picture;
        if (picture_) picture_->QueryInterface(IID_PPV_ARGS(&picture));
        // The record lives on the stack and lends its picture pointer without adding a reference;
        // both last for the length of this synchronous call. The picture is null if the object
        // given does not offer the interface.
        ShowPictureRecord record{picture.Get(), 0, 1, 64};
        control_->SendMessage(kShowPicture, 0, reinterpret_cast<LPARAM>(&record));
    }
    if (auto* top = dynamic_cast<wxTopLevelWindow*>(dialog)) {
        // Replaces the caption that the base class took from the template's number.
        top->SetTitle(ui::to_Wx(dialog_Text(kCaptionText)));
        HMODULE messages = nullptr;
        CAppContext* context = get_AppContext();
        if (context && SUCCEEDED(context->get_MessageModule(&messages)) && messages) {
            const wxBitmapBundle icon = ui::LoadIcon(messages, static_cast<int>(kIcon), 32);
            if (icon.IsOk()) top->SetIcon(icon.GetIcon(wxSize(32, 32)));
        }
    }
    // The size is set first, so that Layout spreads the control and the buttons over the final
    // area.
    place_InWorkArea(60, 60);
    dialog->Layout();
    return true;
}

void CPicturePrintDlg::DoDataExchange(ui::Exchange& exchange) {
    if (!exchange.saving() || !control_) return;
    // The control hands over a reference with the result, so Attach takes it without adding
    // another. made stays null if the control gives nothing.
    IUnknown* made = nullptr;
    control_->SendMessage(kGetResult, 0, reinterpret_cast<LPARAM>(&made));
    result_.Attach(made);
}

bool CPicturePrintDlg::WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) {
    if (message != kGetResult) return CLayoutDialog::WindowProc(message, w, l, result);
    if (auto** out = reinterpret_cast<IUnknown**>(l)) {
        *out = result_.Get();
        // The sender receives a reference of its own and must release it. Before OK the answer is
        // null.
        if (*out) (*out)->AddRef();
    }
    result = 0;
    return true;
}

HRESULT setup_PicturePrint(IUnknown** out, IUnknown* picture, IPrintDevice* device,
                           IServiceProvider* provider, HWND parent) {
    if (!out) return E_INVALIDARG;
    if (!opt_App().enter()) return S_FALSE;
    CPicturePrintDlg dialog(picture, device, provider);
    // Cancel and a module that cannot be entered both give S_FALSE. After OK, get_Result returns a
    // second reference and Detach passes it to the caller, while the dialog releases its own when
    // it is destroyed.
    if (dialog.DoModal(parent_Or_Focus(parent)) != IDOK) return S_FALSE;
    *out = dialog.get_Result().Detach();
    return S_OK;
}

}  // namespace opt
