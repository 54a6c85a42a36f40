// Edit command over an object and a text; slot 4 hands out the object.
#pragma once

#include "model/IEditCommand.h"

struct ITextObjectCommand : IEditCommand {
    TAV_INTERFACE(ITextObjectCommand, IUnknown, "0BFF0923-44CB-48F3-A11D-B0A359FB47B1")
    // Null stores the empty text.
    [[nodiscard]] virtual HRESULT set_ObjectText(IUnknown* object, const char16_t* text) = 0;
};

inline constexpr const IID& IID_ITextObjectCommand = ITextObjectCommand::tav_iid;
