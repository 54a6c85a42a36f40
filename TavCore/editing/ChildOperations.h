// The operations on the children of a family: a new or an existing person becomes a child, a child is taken
// out, and the composites that check their objects and then run one of these.
#pragma once

#include "TavCore/editing/CEditCommandKind.h"
#include "TavCore/editing/CEditOperation.h"
#include "model/IDelegatingCommand.h"
#include "model/IEditCommand10.h"
#include "model/IEditCommand11.h"
#include "model/IFamily.h"
#include "model/IObjectLinkCommand.h"
#include "model/IObjectPairCommand.h"
#include "model/IPerson.h"

namespace edit {

// (family, sex): the family makes a new child; (family, person): after the linker's check the person
// becomes a child of the family. The child is the result.
class CChildOperation : public CEditCommandOf<IObjectPairCommand> {
public:
    CChildOperation() : CEditCommandOf(true) {}
    HRESULT set_Objects(IUnknown* family, IUnknown* person) override;
    HRESULT set_Value(IUnknown* family, LONG_PTR sex) override;
    HRESULT run(IEditCommandImpl** undo) override;

private:
    ComPtr<IFamily> family_;
    ComPtr<IPerson> person_;
    LONG sex_ = 0;
    // 1 (family, sex), 2 (family, person); 0 before a setter ran
    int form_ = 0;
};
using CChildKind = CEditCommandKind<CChildOperation, IObjectPairCommand>;

// (family, person): the family gives up the child.
class CChildRemoval : public CEditCommandOf<IObjectLinkCommand> {
public:
    HRESULT set_Objects(IUnknown* family, IUnknown* person) override;
    HRESULT run(IEditCommandImpl** undo) override;

private:
    ComPtr<IFamily> family_;
    ComPtr<IPerson> person_;
};
using CChildRemovalKind = CEditCommandKind<CChildRemoval, IObjectLinkCommand>;

// (object, family, sex) or (object, family, person): refused with E_FAIL when the object is the family or
// the person; otherwise a child operation on the same tree does the edit. Its child is the result.
class CDelegatingChild : public CEditCommandOf<IDelegatingCommand> {
public:
    CDelegatingChild() : CEditCommandOf(true) {}
    void set_Value(IUnknown* object, IUnknown* family, LONG sex);
    void set_Objects(IUnknown* object, IUnknown* family, IUnknown* person);
    HRESULT run(IEditCommandImpl** undo) override;

private:
    ComPtr<IUnknown> object_;
    ComPtr<IUnknown> family_;
    ComPtr<IUnknown> person_;
    LONG sex_ = 0;
    int form_ = 0;
};
using CDelegatingChildKind = CEditCommandKind<CDelegatingChild, IDelegatingCommand>;

// (family, person, object): refused with E_FAIL when two of them are one object; otherwise a child removal.
class CCheckedChildRemoval : public CEditCommandOf<IEditCommand10> {
public:
    void set_Objects(IUnknown* family, IUnknown* person, IUnknown* object);
    HRESULT run(IEditCommandImpl** undo) override;

private:
    ComPtr<IUnknown> family_;
    ComPtr<IUnknown> person_;
    ComPtr<IUnknown> object_;
};
using CCheckedChildRemovalKind = CEditCommandKind<CCheckedChildRemoval, IEditCommand10>;

// (three objects): would run the three-argument twin of the child removal, which is not built; it answers
// E_NOTIMPL once its objects are given.
class CTripleChildRemoval : public CEditCommandOf<IEditCommand11> {
public:
    void set_Objects(IUnknown* first, IUnknown* second, IUnknown* third);
    HRESULT run(IEditCommandImpl** undo) override;

private:
    ComPtr<IUnknown> objects_[3];
};
using CTripleChildRemovalKind = CEditCommandKind<CTripleChildRemoval, IEditCommand11>;

}  // namespace edit
