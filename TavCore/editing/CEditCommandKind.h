// One kind of edit command over one of the edit operations (edit/). The operation holds the command's
// arguments, does the edit and serves the command's two faces (CEditCommandOf); the kind is the final class
// that the factory makes.
#pragma once

#include <new>
#include <type_traits>

#include "TavCore/editing/CEditOperation.h"
#include "model/IEditCommandImpl.h"
#include "model/IFamilyTree.h"
#include "platform/com/ComPtr.h"

// Operation derives from edit::CEditCommandOf<Face>; the kind is the class made.
template <class Operation, class Face>
class CEditCommandKind final : public Operation {
    static_assert(std::is_base_of_v<edit::CEditCommandOf<Face>, Operation>, "the operation serves its face");

public:
    template <class... Args>
    explicit CEditCommandKind(Args&&... args) : Operation(std::forward<Args>(args)...) {}

private:
    ~CEditCommandKind() override = default;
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
