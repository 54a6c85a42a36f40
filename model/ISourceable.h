// A container of the sources one owner cites, keyed by source number.
#pragma once

#include "platform/com/unknown.h"

struct ISource;

struct ISourceable : IUnknown {
    TAV_INTERFACE(ISourceable, IUnknown, "53A9D9DD-396E-49D7-8E42-4AFEB6A3FDC4")
    [[nodiscard]] virtual HRESULT add_Source(ISource* source) = 0;
    [[nodiscard]] virtual HRESULT remove_Source(LONG number) = 0;
    virtual HRESULT get_Source(LONG number, ISource** out) = 0;
    virtual HRESULT get_Sources(IUnknown** out) = 0;
    // S_OK when the container holds no source.
    virtual HRESULT is_Empty() = 0;
};

inline constexpr const IID& IID_ISourceable = ISourceable::tav_iid;
