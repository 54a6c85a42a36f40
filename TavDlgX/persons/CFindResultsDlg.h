// All steps of a person search (kind 56, template 8823): one root item per step in a tree, and the selected
// step in an embedded search result dialog (kind 55). set_Objects takes an IFindResults, such as a finder.
#pragma once

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IFindResults.h"

class wxTreeCtrl;

inline constexpr UINT kFindResultsTemplate = 8823;

class CFindResultsDlg : public CEditDlg {
public:
    static constexpr int kTreeLabel = 8625, kTree = 8624, kStepLabel = 8626, kStep = 8623;

    explicit CFindResultsDlg(IUnknown* context);
    ~CFindResultsDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"FindResultsDlg"; }
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;

    void enable_Controls(bool enable);
    void update_Enabled();
    HRESULT show_Result(IFindResult* result);
    HRESULT fill_Tree(IFindResults* results);
    void clear_Content();

    wxTreeCtrl* tree() const;

protected:
    bool OnInitDialog() override;
    void OnDestroy() override;
    bool PreTranslateMessage(ui::KeyMsg& key) override;

private:
    IUnknown* context_Object();

    ComPtr<IFindResults> results_;
    ComPtr<IUnknown> context_;
};
