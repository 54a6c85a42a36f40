// One object that both resolves links to streams and encodes paths as links: an IUriResolver with an
// IUriEncoder face directly behind it. A holder reaches the encoder by converting the manager to its
// IUriEncoder base (static_cast), not through QueryInterface, which does not answer IUriEncoder. The
// object's identity (IUnknown) is its resolver face.
#pragma once

#include "streams/storages.h"

struct IUriManager : IUriResolver, IUriEncoder {
    TAV_INTERFACE(IUriManager, IUriResolver, "9C6D3EA0-4AC6-4439-9969-B97B87FFC821")
    // The interface derives from IUnknown twice (through the resolver and the encoder): declared again so
    // that calls through the manager name one function, which an implementation's one override serves.
    HRESULT QueryInterface(REFIID iid, void** out) override = 0;
    ULONG AddRef() override = 0;
    ULONG Release() override = 0;
    template <class Q>
    HRESULT QueryInterface(Q** out) {
        return QueryInterface(com::iid_of<Q>, reinterpret_cast<void**>(out));
    }
};

inline constexpr const IID& IID_IUriManager = IUriManager::tav_iid;
