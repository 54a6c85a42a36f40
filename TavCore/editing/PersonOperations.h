// The operations on persons: a new person through a person creator, and the exchange of sex over a person's
// partner component.
#pragma once

#include "TavCore/editing/CEditCommandKind.h"
#include "TavCore/editing/CEditOperation.h"
#include "TavCore/people/sets/CPersonSet.h"
#include "model/IExchangeSexCommand.h"
#include "model/IPerson.h"
#include "model/IPersonCreator.h"
#include "model/IPersonOfCommand.h"

namespace edit {

// (person creator), optional: the creator makes a new person, the result. Without one the tree's person
// creator (its component of kind 0) is used and kept.
class CNewPerson : public CEditCommandOf<IPersonOfCommand> {
public:
    CNewPerson() : CEditCommandOf(true) {}
    HRESULT set_Object(IUnknown* creator) override;
    HRESULT get_Person(IPerson** out) override;
    HRESULT run(IEditCommandImpl** undo) override;

private:
    ComPtr<IPersonCreator> creator_;
};
using CNewPersonKind = CEditCommandKind<CNewPerson, IPersonOfCommand>;

// (person, follow partners 0 or 1): every person concerned gets the other sex (1 and 2 swap, anything else
// becomes 0). With partners followed the persons concerned are the person's whole partner component, so
// every family keeps partners of opposite sex. The undo operation exchanges the same persons again.
class CExchangeSex : public CEditCommandOf<IExchangeSexCommand> {
public:
    CExchangeSex() : CEditCommandOf(true) {}
    HRESULT set_Person(IPerson* person, LONG follow) override;
    // The persons concerned, computed once until the arguments change.
    HRESULT get_Persons(IPersonManager** out) override;
    HRESULT run(IEditCommandImpl** undo) override;

protected:
    // The result is the operation itself.
    HRESULT give_Result(REFIID iid, void** out) override;

private:
    HRESULT collect();

    ComPtr<IPerson> person_;
    bool follow_ = false;
    ComPtr<CPersonSet> persons_;
};
using CExchangeSexKind = CEditCommandKind<CExchangeSex, IExchangeSexCommand>;

}  // namespace edit
