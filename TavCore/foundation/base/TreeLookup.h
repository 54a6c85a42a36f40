// The family tree an object of the model belongs to, found through the object itself or its parents.
#pragma once

#include <initializer_list>

#include "platform/com/unknown.h"

struct IFamilyTree;

namespace core {

// S_OK with the tree when the object is a tree or one of its parents is; E_FAIL (out null) otherwise.
HRESULT find_Tree(IFamilyTree** out, IUnknown* object);
// find_Tree on each object in order until one succeeds; E_FAIL when none does or the list is empty.
HRESULT find_TreeOf(IFamilyTree** out, std::initializer_list<IUnknown*> objects);

}  // namespace core
