/*
 * Edits a user's name in a field of its own and leaves the address to a hosted pane. set_Objects
 * finds the user and load_User fills both; is_Modified compares the field with the stored name,
 * and apply_All writes it back. user_ ties these together: while it is null the name is disabled,
 * and neither comparing nor applying touches it.
 */
#include "TavDlgX/sources/CUserDlg.h"

#include "TavDlgX/embedded/HostedDialogs.h"
#include "model/IAddressSet.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/dialogs/Layout.h"

CUserDlg::CUserDlg(IUnknown* context) : CEditDlg(kUserTemplate, context, nullptr) {}

CUserDlg::~CUserDlg() = default;

HRESULT CUserDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) {
        // Forgets the former user, so that a later apply_All cannot write the field's text into
        // it.
        user_ = nullptr;
        update_Enable();
        return hr;
    }
    user_ = nullptr;
    user_.Attach(static_cast<IUser*>(query_ObjectOrOther(com::iid_of<IUser>, object, other)));
    return load_User(user_.Get());
}

HRESULT CUserDlg::load_User(IUser* user) {
    // Without a user or a window the fields stay as they are, and only the enabling is updated.
    if (user && IsWindow()) {
        const char16_t* name = nullptr;
        user->get_Name(&name);
        ui::SetWindowText(GetDlgItem(kName), text::view(name));
        ComPtr<IAddressSet> address;
        ComPtr<IEditDialog> pane;
        user->get_Address(&address);
        if (SUCCEEDED(query_Control(GetDlgItem(kAddress), com::iid_of<IEditDialog>, com::void_pp(&pane))) &&
            pane)
            (void)pane->set_Objects(address.Get(), get_OtherPtr());  // refused, it edits no address at all
    }
    return update_Enable();
}

std::u16string CUserDlg::name_Text() const {
    return IsWindow() ? ui::get_WindowText(GetDlgItem(kName)) : std::u16string();
}

HRESULT CUserDlg::is_Modified() {
    const HRESULT framework = CEditDlg::is_Modified();
    if (framework == S_OK) return S_OK;
    if (user_ && IsWindow()) {
        const char16_t* name = nullptr;
        user_->get_Name(&name);
        // The comparison is exact: a stored "Anna" against "Anna " in the field counts as
        // modified.
        if (name_Text() != text::view(name)) return S_OK;
    }
    return framework;
}

HRESULT CUserDlg::apply_All(IUnknown* report) {
    const HRESULT hr = CEditDlg::apply_All(report);
    if (SUCCEEDED(hr) && user_ && IsWindow()) {
        // A failure here does not undo what the base call has already applied.
        const HRESULT stored = user_->put_Name(name_Text().c_str());
        if (FAILED(stored)) return stored;
    }
    return hr;
}

HRESULT CUserDlg::enable_Pane(bool enable) {
    return enable_Controls(enable, {kNameLabel, kName});
}

HRESULT CUserDlg::update_Enable() {
    return IsWindow() ? enable_Pane(user_ != nullptr) : S_FALSE;
}

bool CUserDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    IUnknown* context = nullptr;
    get_Context(&context);
    ComPtr<IUnknown> held;
    held.Attach(context);
    // The address pane has to be hosted before load_User can find it through query_Control.
    host_Dialog(*this, kAddress, kAddressKind, context);
    OnInit_Ids({kAddress, 0});
    ui::apply_Panes(wx(),
                    ui::vpane(5) << ui::item(kNameLabel, ui::grow_h) << ui::item(kName, ui::grow_h)
                                 << ui::item(kAddress, ui::grow),
                    5);
    update_Enable();
    return true;
}
