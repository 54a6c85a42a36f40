// The verification panel: the host panel of the family tree's verification object. It holds only its menu
// button; frame, menu, help and objects are the edit base's.
#pragma once

#include "TavDlgX/edit/CEditDlg.h"

inline constexpr UINT kVerifyTemplate = 8920;

class CVerifyDlg : public CEditDlg {
public:
    static constexpr int kMenuButton = 8355;

    explicit CVerifyDlg(IUnknown* context) : CEditDlg(kVerifyTemplate, context, nullptr) {}

    const char16_t* get_ClassKeyText() const override { return u"CVerifyDlg"; }
    HRESULT get_DialogId(int* out) override;

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
};
