// The modal "Konfigurationen": the table manager dialog (kind 50) in a window of its own. OK makes a new
// configuration of the checked fields and gives it to the table manager as its current one.
#pragma once

#include "TavDlgX/edit/CEditDlg.h"
#include "model/ITableConfig.h"

inline constexpr UINT kEditTableManagerTemplate = 8906;

class CEditTableManagerDlg : public CEditDlg {
public:
    static constexpr int kManagerHost = 8700, kManagerKind = 50;

    CEditTableManagerDlg(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

    const char16_t* get_ClassKeyText() const override { return u"EditTableManagerDlg"; }

    // The configure entry of a table manager: S_OK after OK, else E_FAIL.
    static HRESULT Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

    // The own steps.
    virtual HRESULT get_NewConfiguration(IFieldSet** out);
    // Hands a new configuration to the manager; OK closes only when this succeeded.
    virtual HRESULT apply_Configuration();
    virtual HRESULT hand_Over(IEditDialog* editor, IFieldSet* configuration);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // The table manager and the other object given.
    ComPtr<IUnknown> manager_;
    ComPtr<IUnknown> otherObject_;
};
