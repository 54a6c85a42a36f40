// The base of the streams that drive outside tools: a resettable stream over one held resettable stream.
// Read, Write, reset_Stream and close_Stream go to the held stream (E_POINTER while there is none); CopyTo
// reads this stream in 1024-byte pieces into the destination; every other IStream operation answers
// E_NOTIMPL.
#pragma once

#include "platform/com/ComObject.h"
#include "streams/streams.h"

namespace pixelon {

class CToolStream : public com::ComObject<IResettableStream> {
public:
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) override;
    HRESULT Commit(DWORD) override { return E_NOTIMPL; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }
    HRESULT reset_Stream(IStream* target) override;
    HRESULT close_Stream() override;

protected:
    explicit CToolStream(IResettableStream* held = nullptr) : held_(held) {}

    IResettableStream* get_Held() const { return held_.Get(); }
    void set_Held(IResettableStream* held) { held_ = held; }

private:
    ComPtr<IResettableStream> held_;
};

}  // namespace pixelon
