// The person chart page (kind 54, template 8914): the person's text above the chart dialog rooted at that
// person. Given only a family tree, it shows the chart of the tree's first person.
#pragma once

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IFamilyTree.h"
#include "model/IPerson.h"
#include "platform/ui/StandardCommands.h"

inline constexpr UINT kTreeGraphicsTemplate = 8914;
inline constexpr UINT kTreeGraphicsMenu = 9100;

class CTreeGraphicsDlg : public CEditDlg {
public:
    static constexpr int kCaption = 8570, kChart = 8441, kMenuButton = 8355;
    static constexpr UINT kFind = ui::commands::kEditFind;

    explicit CTreeGraphicsDlg(IUnknown* context);
    ~CTreeGraphicsDlg() override;

    const char16_t* get_ClassKeyText() const override { return u"TreeGraphicsDlg"; }
    HRESULT get_MenuId(int* out) override;

    // IEditDialog: the person of the first object, else of the second; the tree likewise; without a person
    // the tree's first one. The answer is the chart dialog's.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;

    HRESULT show(IPerson* person, IFamilyTree* tree);
    // E_INVALIDARG for a null tree, and none is kept.
    HRESULT keep_Tree(IFamilyTree* tree);
    // Item 1 of the tree's persons: E_FAIL (and null) for none, E_INVALIDARG without IPersonManager.
    static HRESULT first_Person(IPerson** out, IFamilyTree* tree);
    IFamilyTree* kept_Tree() const { return tree_.Get(); }
    HRESULT chart_Dialog(IEditDialog** out);

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    ComPtr<IFamilyTree> tree_;
    ComPtr<IUnknown> context_;
};
