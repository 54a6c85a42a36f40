// The parents dialog (kind 18, template 8863): the father and the mother of one person, chosen from the
// proposal of a parents creator and shown in a persons page. Its commands change only its parents set
// (CParentsSet); the host reads the set with get_Object(IPersonManager) and links it.
#pragma once

#include <memory>

#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/parentsdlg/CParentsSet.h"
#include "model/IParentsSelection.h"
#include "model/ISelection.h"

inline constexpr UINT kParentsTemplate = 8863;

class CParentsDlg : public CEditDlg {
public:
    static constexpr int kMenuButton = 8355, kPersons = 8352, kLabel = 8556;
    static constexpr UINT kMenu = 9064;
    static constexpr UINT kNewFather = 16727, kNewMother = 16728, kNewParent = 16424, kFindParent = 16723,
                          kRemoveParent = 16405;

    explicit CParentsDlg(IUnknown* context);
    ~CParentsDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"ParentsDlg"; }
    // A parents creator among the objects is taken: its child and its proposal, shown.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    // IPersonManager: the parents set; IPerson: the child; else the dialog's own faces.
    HRESULT get_Object(REFIID iid, void** out) override;
    using CEditDlg::get_Object;
    // The persons page's validation, then the person checker over (father, mother, child).
    HRESULT Validate(IUnknown* report, LONG* flags) override;
    using CEditDlg::Validate;

    // The persons page shows the set.
    HRESULT show_Parents(IPersonManager* set);
    // A new set from the creator's proposal; without a creator the dialog is cleared (E_FAIL).
    HRESULT set_Parents(IParentsSelection* creator);
    // The person joins the set as father or mother (by its sex); E_FAIL without a set.
    HRESULT add_Parent(IPerson* person);
    // Every person of the manager leaves the set.
    HRESULT remove_Parents(IPersonManager* persons);
    // The selection of the persons page.
    HRESULT get_Selected(REFIID iid, void** out);

    CParentsSet* parents() const { return parents_.Get(); }
    IPerson* child() const { return child_.Get(); }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;

private:
    class Selection;
    void add_Commands();
    void clear_Dialog();
    // Creates a person with the edit manager's operation and adds it; nothing changes when none was made.
    void add_Made(HRESULT made, IPerson* person);
    IUnknown* context_Object();

    ParentsAnchor anchor_;
    ComPtr<CParentsSet> parents_;
    ComPtr<IPerson> child_;
    std::unique_ptr<Selection> selection_;
    ComPtr<IUnknown> context_;
};
