// The URI manager and the link of a resolved stream.
#pragma once

#include "TavCommon/settings/IUriManager.h"
#include "platform/win/export.h"

// An object that keeps a link text.
struct ILink : IUnknown {
    TAV_INTERFACE(ILink, IUnknown, "3A8A6343-3488-46E4-94F8-06222E77D715")
    virtual HRESULT set_Link(const char16_t* link) = 0;
};

extern "C" {

// A manager over the resolver and the encoder, with one reference; null and E_INVALIDARG when it cannot be
// made.
TAV_EXPORT HRESULT CreateUriManager(IUriManager** out, IUriResolver* resolver, IUriEncoder* encoder);
// A manager over the stream library's standard resolver and encoder on the base (null: none). A failing
// factory is logged and returned, and *out is left as it was.
TAV_EXPORT HRESULT CreateStdUriManager(IUriManager** out, const char16_t* base);
// Stores the stream's path, encoded against the base, in the link; the first failure is logged and returned.
TAV_EXPORT HRESULT SetLink(ILink* link, IResolvedStream* stream, IUriEncoder* encoder, const char16_t* base);

}  // extern "C"
