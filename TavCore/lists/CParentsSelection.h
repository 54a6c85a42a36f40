// A person and the father and mother proposed for it: the model of the new-parents command.
#pragma once

#include "TavCore/model/IConfigurable.h"
#include "TavCore/model/IEditDialog.h"
#include "TavCore/model/IParentsSelection.h"
#include "TavCore/model/IPersonManager.h"
#include "TavCore/model/ISelection.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

class CFamilyTree;
struct IPerson;

// The persons are held by counted references but the tree by a plain pointer, so the tree must
// outlive this object wherever its methods use it.
class CParentsSelection
    : public com::ComObject<IParentsSelection, IPersonManager, IEditDialog, ISelection, IConfigurable> {
public:
    explicit CParentsSelection(CFamilyTree* tree);
    // Defined outside the header, since releasing the person pointers needs the complete IPerson,
    // which is just declared above.
    ~CParentsSelection() override;

    // IParentsSelection
    HRESULT set_Person(IPerson* person) override;
    HRESULT get_Person(IPerson** out) override;
    HRESULT get_Parents(IPerson** father, IPerson** mother) override;

    // IEditDialog
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT is_Modified() override;
    HRESULT validate() override;
    HRESULT apply() override;
    HRESULT reset() override;

    // ISelection
    HRESULT get_Selected(REFIID iid, void** out) override;

private:
    // Holding a reference keeps a proposed parent alive until it is replaced here or this object
    // is destroyed.
    com::ComPtr<IPerson> father_;
    com::ComPtr<IPerson> mother_;
    com::ComPtr<IPerson> person_;
    // no reference
    CFamilyTree* tree_;
};

// Hands out the IParentsSelection face, so callers need not know the class.
HRESULT create_ParentsSelection(CFamilyTree* tree, IParentsSelection** out);
