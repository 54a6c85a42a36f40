// The address page of the person dialog (kind 16, template 8866): a frame around the library's address
// dialog (kind 5), which it hands the person's addresses. Validation, apply and reset reach the address
// dialog as the page's only sub-dialog; the page itself always counts as modified.
#pragma once

#include "TavDlgX/edit/CEditDlg.h"

inline constexpr UINT kAddressPageTemplate = 8866;

class CPersonAddrPage : public CEditDlg {
public:
    static constexpr int kPlaceholder = 8402, kAddresses = 8224;

    explicit CPersonAddrPage(IUnknown* context);
    ~CPersonAddrPage() override;

    const char16_t* get_ClassKeyText() const override { return u"PersonAddrPage"; }
    int get_IconResource() override { return 8951; }
    // The addresses (and the completion catalog) of the object or the other object go to the address
    // dialog; E_INVALIDARG without addresses.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** out) override;
    using CEditDlg::get_Object;
    HRESULT is_Modified() override { return S_OK; }
    HRESULT apply_for_Validation(IUnknown*) override { return S_OK; }
    HRESULT apply_All(IUnknown* report) override;
    using CEditDlg::apply_All;

    // The first erase of the page hands the address dialog what the page holds then.
    void on_FirstErase();
    bool is_Painted() const { return painted_; }
    IUnknown* addresses() const { return addresses_.Get(); }
    IUnknown* catalog() const { return catalog_.Get(); }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;

private:
    HRESULT pass_Objects(IUnknown* object, IUnknown* other);

    ComPtr<IUnknown> addresses_;
    ComPtr<IUnknown> catalog_;
    bool painted_ = false;
};
