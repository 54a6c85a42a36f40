// A URI manager over one resolver and one encoder, each held with a reference.
#pragma once

#include "TavCommon/settings/IUriManager.h"
#include "platform/com/ComObject.h"

namespace common {

// IUnknown, IUriResolver and IUriManager give the manager; IUriEncoder is reached only as its base.
class CUriManager final : public com::ComObject<IUriManager> {
public:
    CUriManager(IUriResolver* resolver, IUriEncoder* encoder);

    // Passed on unchanged; E_POINTER when the manager has no resolver or encoder.
    HRESULT resolve_Sink(IOutputSink** out, const char16_t* path, const char16_t* base) override;
    HRESULT resolve_Source(IInputSource** out, const char16_t* path, const char16_t* base) override;
    HRESULT encode_Link(char16_t* buffer, int* length, const char16_t* path, const char16_t* base) override;

private:
    ~CUriManager() override = default;

    ComPtr<IUriResolver> resolver_;
    ComPtr<IUriEncoder> encoder_;
};

}  // namespace common
