// A URI manager over one resolver and one encoder, each held with a reference.
#pragma once

#include <atomic>

#include "TavCommon/IUriManager.h"
#include "platform/com/ComPtr.h"

namespace common {

class CUriManager final : public IUriManager {
public:
    CUriManager(IUriResolver* resolver, IUriEncoder* encoder);
    CUriManager(const CUriManager&) = delete;
    CUriManager& operator=(const CUriManager&) = delete;

    // IUnknown, IUriResolver and IUriManager give the manager; IUriEncoder is reached only as its base.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // Passed on unchanged; E_POINTER when the manager has no resolver or encoder.
    HRESULT resolve_Sink(IOutputSink** out, const char16_t* path, const char16_t* base) override;
    HRESULT resolve_Source(IInputSource** out, const char16_t* path, const char16_t* base) override;
    HRESULT encode_Link(char16_t* buffer, int* length, const char16_t* path, const char16_t* base) override;

private:
    ~CUriManager() = default;

    std::atomic<ULONG> refs_{0};
    ComPtr<IUriResolver> resolver_;
    ComPtr<IUriEncoder> encoder_;
};

}  // namespace common
