// IServiceProvider: asks an object for a service it can reach, by service id and interface.
#pragma once

#include "platform/com/ComPtr.h"

struct IServiceProvider : IUnknown {
    TAV_INTERFACE(IServiceProvider, IUnknown, "6D5140C1-7436-11CE-8034-00AA006009FA")
    virtual HRESULT QueryService(REFGUID service, REFIID iid, void** out) = 0;

    // Typed forms: provider->QueryService(SID_Something, &pInterface), also with a ComPtr.
    template <class Q>
    HRESULT QueryService(REFGUID service, Q** out) {
        return QueryService(service, com::iid_of<Q>, reinterpret_cast<void**>(out));
    }
    template <class P>
    HRESULT QueryService(REFGUID service, com::ComPtrRef<P> out) {
        return QueryService(service, com::iid_from_pp(out), com::void_pp(out));
    }
};

inline constexpr const IID& IID_IServiceProvider = IServiceProvider::tav_iid;
