// The person list dialog (template 8894): a set of persons in the persons page (kind 11) above OK and
// Cancel. DisplayObjectW opens it for a person set; the merged person list dialog shows its entries in it.
#pragma once

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IFamilyTree.h"
#include "model/IPersonManager.h"

inline constexpr UINT kShowPersonsTemplate = 8894;

class CShowPersonsDlg : public CEditDlg {
public:
    static constexpr int kPersons = 8577;
    static constexpr int kPersonsKind = 11;

    CShowPersonsDlg(IPersonManager* persons, IFamilyTree* tree, IUnknown* context, HWND parent);
    ~CShowPersonsDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"ShowPersonsDlg"; }

    // DisplayObjectW's entry for a person set: the first of object and other that is a person set
    // (E_INVALIDARG without one) and the first that is a tree (E_FAIL without one). S_OK however the dialog
    // ended.
    static HRESULT Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

protected:
    bool OnInitDialog() override;
    bool PreTranslateMessage(ui::KeyMsg& key) override;

private:
    ComPtr<IPersonManager> persons_;
    ComPtr<IFamilyTree> tree_;
};
