// A name with an address, such as the editor of a publication: the name in an edit field, the address in
// the address pane. The name is written back when the host applies the pane; the address pane edits the
// user's address itself.
#pragma once

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IUser.h"

inline constexpr UINT kUserTemplate = 8915;

class CUserDlg : public CEditDlg {
public:
    static constexpr int kNameLabel = 8520, kName = 8518, kAddress = 8224;
    static constexpr int kAddressKind = 5;

    explicit CUserDlg(IUnknown* context);
    ~CUserDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"UserDlg"; }

    // The user among the object and the other object; without one the fields keep what they show, greyed.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // S_OK when the address pane or the name changed, else the framework's answer.
    HRESULT is_Modified() override;
    // The address pane first; the name only when that succeeded.
    HRESULT apply_All(IUnknown* report) override;
    using CEditDlg::apply_All;

    HRESULT load_User(IUser* user);
    HRESULT enable_Pane(bool enable);
    HRESULT update_Enable();

    IUser* user() const { return user_.Get(); }

protected:
    bool OnInitDialog() override;

private:
    std::u16string name_Text() const;

    ComPtr<IUser> user_;
};
