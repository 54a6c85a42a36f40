// One object that both resolves links to streams and encodes paths as links: an IUriResolver with an
// IUriEncoder face directly behind it. A holder reaches the encoder by converting the manager to its
// IUriEncoder base (static_cast), not through QueryInterface, which does not answer IUriEncoder. The
// object's identity (IUnknown) is its resolver face.
#pragma once

#include "streams/storages.h"

struct IUriManager : IUriResolver, IUriEncoder {
    TAV_INTERFACE(IUriManager, IUriResolver, "9C6D3EA0-4AC6-4439-9969-B97B87FFC821")
    TAV_ONE_UNKNOWN()
};

inline constexpr const IID& IID_IUriManager = IUriManager::tav_iid;
