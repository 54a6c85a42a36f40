// A view of the events of a person or family (tabs or a table): it turns to the event of a type.
#pragma once

#include "platform/com/unknown.h"

struct IEventView : IUnknown {
    TAV_INTERFACE(IEventView, IUnknown, "C5F94282-D933-4368-A9A2-F3087F1D4A6E")
    // Shows the first event whose type has the GEDCOM tag (any case).
    virtual HRESULT select_Tab(const char16_t* tag) = 0;
};

inline constexpr const IID& IID_IEventView = IEventView::tav_iid;
