// A person and the father and mother proposed for it: the model of the new-parents command.
#pragma once

#include "model/IConfigurable.h"
#include "model/IEditDialog.h"
#include "model/IParentsSelection.h"
#include "model/IPersonManager.h"
#include "model/ISelection.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

struct IPerson;
namespace core {
class CFamilyTree;
}  // namespace core

class CParentsSelection
    : public com::ComObject<IParentsSelection, IPersonManager, IEditDialog, ISelection, IConfigurable> {
public:
    explicit CParentsSelection(core::CFamilyTree* tree);
    ~CParentsSelection() override;

    // IParentsSelection
    HRESULT set_Person(IPerson* person) override;
    HRESULT get_Person(IPerson** out) override;
    HRESULT get_Parents(IPerson** father, IPerson** mother) override;

    // IPersonManager: a new collection of the parents that are set, father first.
    HRESULT get_Persons(IObjectCollection** out) override;

    // IEditDialog
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT is_Modified() override;
    HRESULT validate() override;
    HRESULT apply() override;
    HRESULT reset() override;

    // ISelection
    HRESULT get_Selected(REFIID iid, void** out) override;

    // IConfigurable: nothing is stored; Configure shows the parents dialog.
    bool load_Settings(IProperties* store) override { return false; }
    bool save_Settings(IProperties* store) override { return false; }
    bool Configure(HWND owner, IUnknown* other, LONG_PTR context) override;

private:
    com::ComPtr<IPerson> father_;
    com::ComPtr<IPerson> mother_;
    com::ComPtr<IPerson> person_;
    // no reference
    core::CFamilyTree* tree_;
};

HRESULT create_ParentsSelection(core::CFamilyTree* tree, IParentsSelection** out);
