// The source search: a text and whether case matters, and the sources of a container that match it.
#pragma once

#include "platform/com/unknown.h"

struct ISourceable;

struct ISourceSearch : IUnknown {
    TAV_INTERFACE(ISourceSearch, IUnknown, "973E27EC-4899-484C-9977-0E7F7531F9C4")
    virtual HRESULT get_Text(const char16_t** text) = 0;
    virtual HRESULT get_MatchCase(BYTE* flag) = 0;
    // Null stores the empty text.
    [[nodiscard]] virtual HRESULT put_Text(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT put_MatchCase(BYTE flag) = 0;
    // The sources of the container whose text matches "*text*".
    virtual HRESULT filter_Sources(IUnknown* container, ISourceable** out) = 0;
};

inline constexpr const IID& IID_ISourceSearch = ISourceSearch::tav_iid;
