// One kind of edit command over one of the edit operations (edit/). The operation holds the command's
// arguments and does the edit; its table is the implementation face (IEditCommandImpl). The kind adds the
// identity: the command face that answers its class IID, the reference count and creation. Slots 3 to 5 of
// both faces are one operation each.
#pragma once

#include <atomic>
#include <new>
#include <type_traits>

#include "model/IEditCommandImpl.h"
#include "model/IFamilyTree.h"
#include "platform/com/ComPtr.h"

// Operation derives from edit::CEditOperation and from its command face Face.
template <class Operation, class Face>
class CEditCommandKind final : public Operation {
    static_assert(std::is_base_of_v<Face, Operation>, "the operation implements its command face");

public:
    template <class... Args>
    explicit CEditCommandKind(Args&&... args) : Operation(std::forward<Args>(args)...) {}

    // IUnknown and the class IID answer the command face, IEditCommandImpl the implementation face.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == com::iid_of<Face>)
            *out = static_cast<Face*>(this);
        else if (iid == com::iid_of<IEditCommandImpl>)
            *out = static_cast<IEditCommandImpl*>(this);
        else
            *out = nullptr;
        if (!*out) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override {
        const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) delete this;
        return left;
    }

    // One overrider for the slots both faces share.
    HRESULT Execute(LONG_PTR argument) override { return Operation::CEditOperation::Execute(argument); }
    HRESULT query_Result(REFIID iid, void** out, LONG_PTR extra) override {
        return Operation::CEditOperation::query_Result(iid, out, extra);
    }
    HRESULT run_Step(LONG_PTR first, LONG_PTR second) override {
        return Operation::CEditOperation::run_Step(first, second);
    }

private:
    ~CEditCommandKind() override = default;

    std::atomic<ULONG> refs_{0};
};

// A new command of the kind with the caller's one reference, bound to no tree.
template <class Kind, class... Args>
HRESULT new_EditCommand(ComPtr<Kind>& out, Args&&... args) {
    Kind* made = new (std::nothrow) Kind(std::forward<Args>(args)...);
    if (!made) return E_OUTOFMEMORY;
    out = made;
    return S_OK;
}

// A new command of the kind bound to the tree, with the caller's one reference.
template <class Kind>
HRESULT new_BoundCommand(IFamilyTree* tree, ComPtr<Kind>& out) {
    HRESULT hr = new_EditCommand(out);
    if (SUCCEEDED(hr)) hr = out->set_Tree(tree);
    if (FAILED(hr)) out = nullptr;
    return hr;
}

// Makes the command kind of the class IID, binds it to the tree (set_Tree) and hands out the command face
// asked for the class IID; a class IID of no kind makes nothing and answers E_FAIL.
HRESULT create_EditCommand(REFIID clsid, void** out, IUnknown* tree);
