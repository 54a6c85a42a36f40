/*
 * Asks the owner for the tree interface first and follows its parent link to the root only if that
 * fails.
 */
#include "TavCore/record/notes/OwnerTree.h"

#include "model/IFamilyTree.h"
#include "model/IParentLink.h"

com::ComPtr<IUnknown> owning_Tree(IUnknown* owner) {
    ComPtr<IFamilyTree> tree;
    ComPtr<IParentLink> link;
    if (owner && FAILED(owner->QueryInterface(IID_PPV_ARGS(&tree))) &&
        SUCCEEDED(owner->QueryInterface(IID_PPV_ARGS(&link))))
        link->get_Root(&tree);
    return tree;
}
