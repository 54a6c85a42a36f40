// The tree's checking pass: the person and family rules for every person of the tree.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

namespace core {
class CFamilyTree;
}

// Reports to the reporter's IValidationResults (none reports nothing) under a progress section of the tree
// and ORs the severity bits found into *flags. E_INVALIDARG for a null reporter or flags.
HRESULT validate_Tree(core::CFamilyTree& tree, IUnknown* reporter, LONG* flags);
