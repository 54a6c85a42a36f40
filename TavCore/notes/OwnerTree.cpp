/*
 * Finds the family tree of an object: the object itself if it answers IFamilyTree, else its
 * IParentLink root, else null.
 */
#include "TavCore/notes/OwnerTree.h"

#include "TavCore/model/IFamilyTree.h"
#include "TavCore/model/IParentLink.h"

com::ComPtr<IUnknown> owning_Tree(IUnknown* owner) {
    ComPtr<IFamilyTree> tree;
    ComPtr<IParentLink> link;
    if (owner && FAILED(owner->QueryInterface(IID_PPV_ARGS(&tree))) &&
        SUCCEEDED(owner->QueryInterface(IID_PPV_ARGS(&link))))
        link->get_Root(&tree);
    return tree;
}
