/*
 * Runs a page whose content is another dialog hosted in one of its controls. The page keeps its
 * own references to the address set and the catalog, because set_Objects can come before there is
 * a hosted dialog to take them. They are passed on at once when it exists, and again at the first
 * background erase.
 */
#include "TavDlgX/addresspage/CPersonAddrPage.h"

#include <wx/window.h>

#include "TavDlgX/controls/CCollapsingStatic.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "model/IAddressSet.h"
#include "model/IFeatureCatalog.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"

namespace {

// The library's address dialog.
constexpr int kAddressDialogKind = 5;

// Attach takes over the reference the caller already holds without adding one, so the pointer must
// come with a reference of its own.
ComPtr<IUnknown> adopt(IUnknown* face) {
    ComPtr<IUnknown> held;
    held.Attach(face);
    return held;
}

}  // namespace

CPersonAddrPage::CPersonAddrPage(IUnknown* context) : CEditDlg(kAddressPageTemplate, context, nullptr) {}

CPersonAddrPage::~CPersonAddrPage() = default;

void CPersonAddrPage::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kPlaceholder, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CCollapsingStatic(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CPersonAddrPage::OnInitDialog() {
    CEditDlg::OnInitDialog();
    ComPtr<IUnknown> context;
    get_Context(&context);
    host_Dialog(*this, kAddresses, kAddressDialogKind, context.Get());
    ui::apply_Panes(wx(), ui::vpane(0) << ui::item(kPlaceholder) << ui::item(kAddresses, ui::grow), 0);
    Bind(wxEVT_ERASE_BACKGROUND, [this](wxEraseEvent& event) {
        on_FirstErase();
        // The platform's own background.
        event.Skip();
    });
    OnInit_Ids({kAddresses, 0});
    return false;
}

HRESULT CPersonAddrPage::pass_Objects(IUnknown* object, IUnknown* other) {
    ComPtr<IEditDialog> hosted;
    // S_FALSE tells that no hosted dialog answered, which is no failure: set_Objects ignores it
    // and the stored objects wait for on_FirstErase.
    if (FAILED(query_Control(GetDlgItem(kAddresses), IID_PPV_ARGS(&hosted))) || !hosted) return S_FALSE;
    return hosted->set_Objects(object, other);
}

HRESULT CPersonAddrPage::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) return hr;
    addresses_ = adopt(query_ObjectOrOther(com::iid_of<IAddressSet>, object, other));
    catalog_ = adopt(query_ObjectOrOther(com::iid_of<IFeatureCatalog>, object, other));
    if (!addresses_) return E_INVALIDARG;
    pass_Objects(addresses_.Get(), other);
    return hr;
}

HRESULT CPersonAddrPage::get_Object(REFIID, void** out) {
    if (out) *out = nullptr;
    return S_OK;
}

HRESULT CPersonAddrPage::apply_All(IUnknown* report) {
    apply_for_Validation(report);
    return CEditDlg::apply_All(report);
}

void CPersonAddrPage::on_FirstErase() {
    if (painted_) return;
    // Set before the objects are passed, so an erase that arrives during the call returns at once
    // instead of passing them again.
    painted_ = true;
    pass_Objects(addresses_.Get(), catalog_.Get());
}
