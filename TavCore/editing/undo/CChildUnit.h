// A child added to or removed from a family.
#pragma once

#include "TavCore/editing/undo/CUndoUnit.h"
#include "platform/com/unknown.h"

class CChildUnit : public CUndoUnit {
public:
    using CUndoUnit::CUndoUnit;
    HRESULT get_String(const char16_t** text) override;
    HRESULT reverse_Action() override;
    HRESULT forward_Action() override;
};
