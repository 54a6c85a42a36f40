// The frame of every edit operation: the tree it works on, the relation linker and the record that each of
// the linker's checks writes into, and the result the operation leaves. The command kinds
// (commands/CEditCommandKind.h) add identity and counting; a kind's arguments are set through its command
// face or, for the kinds whose face has none, through the operation class reached with operation_Of.
#pragma once

#include "model/IDataChecker.h"
#include "model/IEditCommandImpl.h"
#include "model/IFamilyTree.h"
#include "model/IValidationResults.h"
#include "platform/com/ComPtr.h"

namespace edit {

class CEditOperation : public IEditCommandImpl {
public:
    // IEditCommand: Execute runs the edit with the address of an undo out-parameter (or 0).
    HRESULT Execute(LONG_PTR argument) override;
    // The result asked for iid; kinds without a result answer S_OK and a null out.
    HRESULT query_Result(REFIID iid, void** out, LONG_PTR extra) override;
    HRESULT run_Step(LONG_PTR first, LONG_PTR second) override { return S_OK; }

    // IEditCommandImpl
    HRESULT set_Tree(IUnknown* tree) override;
    HRESULT get_Linker(IDataChecker** out) override;
    HRESULT new_Record(IValidationResults** out) override;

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
