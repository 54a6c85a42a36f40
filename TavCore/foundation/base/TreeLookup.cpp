/*
 * Climbs from an object through IParentLink until something answers IFamilyTree; a tree passed in
 * is found before any parent is asked. The tree comes back with the reference QueryInterface
 * added, which the caller must release.
 */
#include "TavCore/foundation/base/TreeLookup.h"

#include "model/IFamilyTree.h"
#include "model/IParentLink.h"
#include "platform/com/ComPtr.h"

namespace core {

namespace {

// Parent chains are short; the limit only guards against a cycle.
constexpr int kMaxDepth = 64;

}  // namespace

HRESULT find_Tree(IFamilyTree** out, IUnknown* object) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IUnknown> current = object;
    // At most 64 objects are tried: the start and 63 ancestors.
    for (int depth = 0; current && depth < kMaxDepth; ++depth) {
        if (SUCCEEDED(current->QueryInterface(IID_PPV_ARGS(out))) && *out) return S_OK;
        ComPtr<IParentLink> link;
        ComPtr<IUnknown> parent;
        if (FAILED(current->QueryInterface(IID_PPV_ARGS(&link))) || FAILED(link->get_Parent(&parent))) break;
        current = parent;
    }
    *out = nullptr;
    return E_FAIL;
}

HRESULT find_TreeOf(IFamilyTree** out, std::initializer_list<IUnknown*> objects) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // Null objects are passed over, so a caller may list candidates it does not have.
    for (IUnknown* object : objects)
        if (object && SUCCEEDED(find_Tree(out, object))) return S_OK;
    return E_FAIL;
}

}  // namespace core
