// The modal parents dialog (template 8799): the parents dialog (kind 18) above OK and Cancel, opened for the
// parents creator. OK after a clean validation takes the page's parents as the result.
#pragma once

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IParentsSelection.h"
#include "model/IPersonManager.h"

inline constexpr UINT kEditParentsTemplate = 8799;

class CEditParentsDlg : public CEditDlg {
public:
    static constexpr int kPage = 8352;

    CEditParentsDlg(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);
    ~CEditParentsDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"EditParentsDlg"; }
    // The chosen parents asked for the interface; E_FAIL before OK chose any.
    HRESULT get_Object(REFIID iid, void** out) override;
    using CEditDlg::get_Object;

    // The configure entry of the parents creator: after OK the creator gets the chosen parents (null when
    // the page gave none) and the other object. E_FAIL when the dialog was cancelled.
    static HRESULT Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool PreTranslateMessage(ui::KeyMsg& key) override;

private:
    ComPtr<IUnknown> context_;
    ComPtr<IParentsSelection> creator_;
    ComPtr<IPersonManager> result_;
};
