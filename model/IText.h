// An editable text of an object.
#pragma once

#include "platform/com/unknown.h"

struct IText : IUnknown {
    TAV_INTERFACE(IText, IUnknown, "2BA595A6-3192-4877-89A2-0D3A8D0CD4E2")
    // The object's own buffer.
    virtual HRESULT get_Text(const char16_t** text) = 0;
    // Null stores the empty text.
    [[nodiscard]] virtual HRESULT put_Text(const char16_t* text) = 0;
};

inline constexpr const IID& IID_IText = IText::tav_iid;
