// Edit command over objects and a text; slot 4 asks the first object, then the second.
#pragma once

#include "model/IEditCommand.h"

struct ITextObjectPairCommand : IEditCommand {
    TAV_INTERFACE(ITextObjectPairCommand, IUnknown, "E9E099BF-6BAC-436B-BB29-037A867E91A7")
    // Null stores the empty text.
    [[nodiscard]] virtual HRESULT set_ObjectText(IUnknown* object, const char16_t* text) = 0;
};

inline constexpr const IID& IID_ITextObjectPairCommand = ITextObjectPairCommand::tav_iid;
