/*
 * Keeps one check box in step with one held object: attach sets the box and takes the object, a
 * click passes the object and the new state to the owner, and detach or the window's end lets the
 * object go.
 */
#include "TavDlgX/chartctl/CCheckBoxDlg.h"

#include <wx/checkbox.h>

#include "TavDlgX/chartctl/CGraphCtrl.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"

namespace {

wxCheckBox* check_Of(HWND window) {
    return ui::control_Of<wxCheckBox>(window);
}

}  // namespace

CCheckBoxDlg::CCheckBoxDlg(HWND parent) : CDlgBase(kCheckBoxTemplate, nullptr, parent) {}

CCheckBoxDlg::~CCheckBoxDlg() = default;

bool CCheckBoxDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();
    commands().on(kCheck, [this] { on_Clicked(); });
    return true;
}

void CCheckBoxDlg::attach(IUnknown* object, bool checked) {
    // The box is set only if its control is found, while the object is taken in either case.
    if (wxCheckBox* check = check_Of(GetDlgItem(kCheck))) check->SetValue(checked);
    object_ = object;
}

void CCheckBoxDlg::show() {
    if (IsWindow()) wx()->Show();
}

void CCheckBoxDlg::detach() {
    object_ = nullptr;
    if (IsWindow()) wx()->Hide();
}

bool CCheckBoxDlg::is_Checked() const {
    const wxCheckBox* check = check_Of(GetDlgItem(kCheck));
    return check && check->GetValue();
}

void CCheckBoxDlg::on_Clicked() {
    // The owner may let the object go (and re-lay out the chart) while it handles the click.
    ComPtr<IUnknown> object = object_;
    if (owner_) owner_->toggle_Object(object.Get(), is_Checked());
}

void CCheckBoxDlg::OnDestroy() {
    object_ = nullptr;
    CDlgBase::OnDestroy();
}
