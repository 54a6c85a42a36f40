// The operations on partnerships: a partner family is made or found, a partnership is dissolved, and a
// partner is replaced by another person.
#pragma once

#include "TavCore/editing/CEditCommandKind.h"
#include "TavCore/editing/CEditOperation.h"
#include "model/IEditCommand7.h"
#include "model/IEditCommand8.h"
#include "model/IObjectEditCommand.h"
#include "model/IPerson.h"

namespace edit {

// (person, partner): after the linker's check, the family of the two, found or made; (person): the person's
// new family with a new partner. The family is the result.
class CPartnerFamily : public CEditCommandOf<IObjectEditCommand> {
public:
    CPartnerFamily() : CEditCommandOf(true) {}
    void set_Partners(IPerson* person, IPerson* partner);
    void set_Person(IPerson* person);
    HRESULT run(IEditCommandImpl** undo) override;

private:
    ComPtr<IPerson> person_;
    ComPtr<IPerson> partner_;
    int form_ = 0;
};
using CPartnerFamilyKind = CEditCommandKind<CPartnerFamily, IObjectEditCommand>;

// (person, partner): the family of the two leaves the tree; partners and children are detached from it.
class CDissolvePartners : public CEditCommandOf<IEditCommand7> {
public:
    void set_Partners(IPerson* person, IPerson* partner);
    HRESULT run(IEditCommandImpl** undo) override;

private:
    ComPtr<IPerson> person_;
    ComPtr<IPerson> partner_;
};
using CDissolvePartnersKind = CEditCommandKind<CDissolvePartners, IEditCommand7>;

// (person, partner, other person): the linker checks the person with the other person (the man first; a sex
// other than 2 counts as man), then the other person takes the partner's place in the person's family with
// the partner.
class CReplacePartner : public CEditCommandOf<IEditCommand8> {
public:
    void set_Persons(IPerson* person, IPerson* partner, IPerson* other);
    HRESULT run(IEditCommandImpl** undo) override;

private:
    ComPtr<IPerson> person_;
    ComPtr<IPerson> partner_;
    ComPtr<IPerson> other_;
};
using CReplacePartnerKind = CEditCommandKind<CReplacePartner, IEditCommand8>;

}  // namespace edit
