// A person made or removed: undone through the tree's root family.
#pragma once

#include "TavCore/editing/undo/CUndoUnit.h"
#include "platform/com/unknown.h"

struct IFamilyTree;

class CPersonAddUnit : public CUndoUnit {
public:
    using CUndoUnit::CUndoUnit;
    HRESULT get_String(const char16_t** text) override;
    HRESULT reverse_Action() override;
    HRESULT forward_Action() override;
    HRESULT get_Tree(IUnknown* object, IFamilyTree** out) override;
};
