// The frame of every edit operation: the tree it works on, the relation linker and the record that each of
// the linker's checks writes into, and the result the operation leaves, with the faces, identity and count of
// the command (CEditCommandOf); a kind's arguments are set through its command face or, for the kinds whose
// face has none, through the operation class reached with operation_Of.
#pragma once

#include "model/IDataChecker.h"
#include "model/IEditCommandImpl.h"
#include "model/IFamilyTree.h"
#include "model/IValidationResults.h"
#include "platform/com/ComPtr.h"
#include "platform/com/LeanObject.h"

namespace edit {

// The work every edit operation shares; the operation classes derive from CEditCommandOf, which adds the
// faces.
class CEditOperation {
public:
    virtual ~CEditOperation() = default;

    // IEditCommand: Execute runs the edit with the address of an undo out-parameter (or 0).
    HRESULT Execute(LONG_PTR argument);
    // The result asked for iid; kinds without a result answer S_OK and a null out.
    HRESULT query_Result(REFIID iid, void** out, LONG_PTR extra);
    HRESULT run_Step(LONG_PTR first, LONG_PTR second) { return S_OK; }

    // IEditCommandImpl
    HRESULT set_Tree(IUnknown* tree);
    HRESULT get_Linker(IDataChecker** out);
    HRESULT new_Record(IValidationResults** out);

    // Runs the edit. undo, when not null, receives the operation that reverses it, null from kinds that
    // offer none.
    virtual HRESULT run(IEditCommandImpl** undo) = 0;

    IFamilyTree* tree() const { return tree_.Get(); }

protected:
    explicit CEditOperation(bool hasResult = false) : hasResult_(hasResult) {}

    void set_Result(IUnknown* result) { result_ = result; }
    // What query_Result hands out for a kind with a result: the result asked for iid.
    virtual HRESULT give_Result(REFIID iid, void** out);
    // A new message list for one check of the linker.
    template <class Check>
    HRESULT check_WithLinker(Check check);

private:
    ComPtr<IFamilyTree> tree_;
    ComPtr<IUnknown> result_;
    const bool hasResult_;
};

// An edit operation with its command face Face, which answers its class IID and is the identity, and the
// implementation face IEditCommandImpl beside it; one count for both. Slots 3 to 5 of both faces are one
// operation each.
template <class Face>
class CEditCommandOf : public com::LeanObject<Face, IEditCommandImpl>, public CEditOperation {
public:
    HRESULT Execute(LONG_PTR argument) override { return CEditOperation::Execute(argument); }
    HRESULT query_Result(REFIID iid, void** out, LONG_PTR extra) override {
        return CEditOperation::query_Result(iid, out, extra);
    }
    HRESULT run_Step(LONG_PTR first, LONG_PTR second) override {
        return CEditOperation::run_Step(first, second);
    }
    HRESULT set_Tree(IUnknown* tree) override { return CEditOperation::set_Tree(tree); }
    HRESULT get_Linker(IDataChecker** out) override { return CEditOperation::get_Linker(out); }
    HRESULT new_Record(IValidationResults** out) override { return CEditOperation::new_Record(out); }

protected:
    explicit CEditCommandOf(bool hasResult = false) : CEditOperation(hasResult) {}
};

template <class Check>
HRESULT CEditOperation::check_WithLinker(Check check) {
    ComPtr<IDataChecker> linker;
    HRESULT hr = get_Linker(&linker);
    if (FAILED(hr)) return hr;
    ComPtr<IValidationResults> record;
    hr = new_Record(&record);
    if (FAILED(hr)) return hr;
    LONG flags = 0;
    hr = check(linker.Get(), &flags, record.Get());
    // Findings (S_FALSE) do not stop the edit; the dialogs show them.
    return FAILED(hr) ? hr : S_OK;
}

// The object's interface; null for a null object or one that does not answer it.
template <class Face>
ComPtr<Face> as(IUnknown* object) {
    ComPtr<Face> face;
    if (object) object->QueryInterface(IID_PPV_ARGS(&face));
    return face;
}

// True when both objects are there and have one identity.
bool same_Object(IUnknown* a, IUnknown* b);

// The operation class behind an edit command's face; null for other objects.
template <class Operation>
Operation* operation_Of(IUnknown* command) {
    if (!command) return nullptr;
    ComPtr<IEditCommandImpl> impl;
    if (FAILED(command->QueryInterface(IID_PPV_ARGS(&impl))) || !impl) return nullptr;
    return dynamic_cast<Operation*>(impl.Get());
}

}  // namespace edit
