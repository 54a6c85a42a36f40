/*
 * Carries what the edit commands share: the binding to a tree, the start of a run with an optional
 * undo slot, and the hand-out of the result. A command is bound with set_Tree first, because
 * get_Linker and new_Record reach their objects through that tree and fail without it. Execute
 * then calls the kind's run, and query_Result serves what run left behind.
 */
#include "TavCore/editing/CEditOperation.h"

#include "model/IObjectFactory.h"

namespace edit {

HRESULT CEditOperation::Execute(LONG_PTR argument) {
    auto* undo = reinterpret_cast<IEditCommandImpl**>(argument);
    // Cleared before the run, so the caller reads null after a failure or from a kind that sets no
    // undo.
    if (undo) *undo = nullptr;
    return run(undo);
}

HRESULT CEditOperation::query_Result(REFIID iid, void** out, LONG_PTR) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    return hasResult_ ? give_Result(iid, out) : S_OK;
}

HRESULT CEditOperation::give_Result(REFIID iid, void** out) {
    return result_ ? result_->QueryInterface(iid, out) : E_FAIL;
}

HRESULT CEditOperation::set_Tree(IUnknown* tree) {
    // The old tree goes first: after a failed rebinding the operation is unbound, not still
    // working on the previous tree.
    tree_ = nullptr;
    if (!tree) return E_INVALIDARG;
    return tree->QueryInterface(IID_PPV_ARGS(&tree_));
}

HRESULT CEditOperation::get_Linker(IDataChecker** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!tree_) return E_FAIL;
    ComPtr<IUnknown> component;
    HRESULT hr = tree_->get_Component(2, &component);
    if (FAILED(hr)) return hr;
    return component ? component->QueryInterface(IID_PPV_ARGS(out)) : E_FAIL;
}

HRESULT CEditOperation::new_Record(IValidationResults** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IObjectFactory> factory;
    if (!tree_ || FAILED(tree_->QueryInterface(IID_PPV_ARGS(&factory)))) return E_FAIL;
    ComPtr<IUnknown> record;
    HRESULT hr = factory->create_Object(com::iid_of<IValidationResults>, &record);
    if (FAILED(hr)) return hr;
    return record ? record->QueryInterface(IID_PPV_ARGS(out)) : E_FAIL;
}

// Two faces of one object can have different addresses. COM promises one pointer per object only
// for IUnknown, so both are asked for it before comparing.
bool same_Object(IUnknown* a, IUnknown* b) {
    if (!a || !b) return false;
    ComPtr<IUnknown> first, second;
    if (FAILED(a->QueryInterface(IID_PPV_ARGS(&first))) || FAILED(b->QueryInterface(IID_PPV_ARGS(&second))))
        return false;
    return first == second;
}

}  // namespace edit
