// The family tree a model object belongs to. Persons and families are not counted, so views over their data
// hold the tree, which owns them.
#pragma once

#include "platform/com/ComPtr.h"

// The owner itself when it is a tree, else its root; null when it has none.
com::ComPtr<IUnknown> owning_Tree(IUnknown* owner);
