// The modal edit-person dialog (template 8800): the edit-person page (kind 19) above OK, "Übernehmen" and
// Cancel. "Übernehmen" applies and stays open, OK applies and closes, Cancel asks first when something was
// changed.
#pragma once

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IFamilyTree.h"
#include "model/IPerson.h"

inline constexpr UINT kEditPersonTemplate = 8800;

class CEditPersonDlg : public CEditDlg {
public:
    static constexpr int kPage = 8359, kTakeOver = 12321;

    CEditPersonDlg(IPerson* person, IFamilyTree* tree, IUnknown* context, HWND parent);
    ~CEditPersonDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"EditPersonDlg"; }
    // A change reported from the page enables "Übernehmen"; the state back at unchanged disables it.
    HRESULT set_Modified(BOOL flag, IUnknown* reporter, LONG_PTR arg) override;
    // The page's text.
    HRESULT get_String(const char16_t** text) override;

    // The configure and display entry for a tree: the person among the object and the other object is
    // edited; E_INVALIDARG without a tree or a person. S_OK when the dialog closed with OK.
    static HRESULT Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnDestroy() override;
    bool PreTranslateMessage(ui::KeyMsg& key) override;

private:
    HRESULT take_Over();

    ComPtr<IPerson> person_;
    ComPtr<IFamilyTree> tree_;
    ComPtr<IUnknown> context_;
};
