/*
 * Splits a pair into its halves and hosts a separate edit pane for each, chosen by the kind number
 * the pair reports. set_Objects finds the pair and passes each half to attach_Half, which creates
 * the pane, hands it the half and sets the caption. Later, apply_All reaches the panes again
 * through their control ids, as no pointers to them are stored.
 */
#include "TavDlgX/info/CObjectPairDlg.h"

#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "model/IApply.h"
#include "model/IEditDialog.h"
#include "platform/com/IObjectInfo.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"
#include "streams/stringable.h"

CObjectPairDlg::CObjectPairDlg(IUnknown* context) : CEditDlg(kObjectPairTemplate, context, nullptr) {}

CObjectPairDlg::~CObjectPairDlg() = default;

HRESULT CObjectPairDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) return hr;
    pair_ = nullptr;
    pair_.Attach(static_cast<IObjectPair*>(query_ObjectOrOther(com::iid_of<IObjectPair>, object, other)));
    // Without a window there is nothing to host the panes in, so the pair is only remembered.
    if (!pair_ || !IsWindow()) return hr;
    LONG kind = 0;
    ComPtr<IUnknown> half;
    if (SUCCEEDED(pair_->get_FirstKind(&kind)) && SUCCEEDED(pair_->get_First(IID_PPV_ARGS(&half))))
        attach_Half(half.Get(), kind, kFirstCaption, kFirstPane);
    // Both variables are reset so that nothing of the first half can pass for the second. A half
    // whose kind or object cannot be read is left out, and the result stays that of the base
    // class.
    kind = 0;
    half = nullptr;
    if (SUCCEEDED(pair_->get_SecondKind(&kind)) && SUCCEEDED(pair_->get_Second(IID_PPV_ARGS(&half))))
        attach_Half(half.Get(), kind, kSecondCaption, kSecondPane);
    return hr;
}

HRESULT CObjectPairDlg::attach_Half(IUnknown* half, LONG kind, int captionId, int controlId) {
    if (!half || kind == 0) return E_INVALIDARG;
    ComPtr<IUnknown> context;
    get_Context(&context);
    HRESULT hr = host_Dialog(*this, controlId, static_cast<int>(kind), context.Get());
    if (FAILED(hr)) return log_EditFailure("CObjectPairDlg::attach_Half", hr);
    ComPtr<IEditDialog> pane;
    // The half becomes the pane's object, while the other object is passed on unchanged. A failure
    // here is returned only after the caption has been set.
    if (SUCCEEDED(query_Control(GetDlgItem(controlId), com::iid_of<IEditDialog>, com::void_pp(&pane))) &&
        pane)
        hr = pane->set_Objects(half, get_OtherPtr());
    // The caption: the half's kind text, else its text.
    const char16_t* caption = nullptr;
    ComPtr<IObjectInfo> info;
    if (SUCCEEDED(half->QueryInterface(IID_PPV_ARGS(&info))) && info) info->get_Caption(&caption, nullptr);
    ComPtr<IStringable> stringable;
    // An empty text counts as missing too. Both interfaces stay held until the caption has been
    // handed to the window.
    if ((!caption || !*caption) && SUCCEEDED(half->QueryInterface(IID_PPV_ARGS(&stringable))) && stringable)
        stringable->get_String(&caption);
    ui::SetWindowText(GetDlgItem(captionId), text::view(caption));
    return hr;
}

HRESULT CObjectPairDlg::apply_All(IUnknown* report) {
    HRESULT hr = CEditDlg::apply_All(report);
    if (FAILED(hr)) return hr;
    for (int id : {kFirstPane, kSecondPane}) {
        ComPtr<IApply> pane;
        // A control without a pane, or a pane without IApply, is skipped and does not stop the
        // other half.
        if (FAILED(query_Control(GetDlgItem(id), com::iid_of<IApply>, com::void_pp(&pane))) || !pane)
            continue;
        // If the lower half fails, what the upper one has applied stays applied.
        if (FAILED(hr = pane->apply_All(report))) return hr;
    }
    return hr;
}

bool CObjectPairDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    ui::apply_Panes(wx(),
                    ui::vpane(5) << ui::item(kFirstCaption, ui::grow_h) << ui::item(kFirstPane, ui::grow)
                                 << ui::item(kSecondCaption, ui::grow_h) << ui::item(kSecondPane, ui::grow),
                    5);
    OnInit({});
    return true;
}

bool CObjectPairDlg::PreTranslateMessage(ui::KeyMsg& key) {
    return translate_Keys(key) || CEditDlg::PreTranslateMessage(key);
}
