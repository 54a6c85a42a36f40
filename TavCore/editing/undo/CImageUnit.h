// An image added to or removed from an image list; a redo replaces the unit's image by the new entry.
#pragma once

#include "TavCore/editing/undo/CUndoUnit.h"
#include "platform/com/unknown.h"

class CImageUnit : public CUndoUnit {
public:
    using CUndoUnit::CUndoUnit;
    HRESULT get_String(const char16_t** text) override;
    HRESULT reverse_Action() override;
    HRESULT forward_Action() override;
};
