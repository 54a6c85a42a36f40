/*
 * Passes Read, Write, reset_Stream and close_Stream on to the held stream. While none is held, a
 * refusing substitute takes its place, so the filter base has a target in both states. CopyTo
 * pulls its data through this object's own Read, so a derived stream that overrides Read decides
 * what gets copied.
 */
#include "Pixelon/services/tools/ToolStream.h"

#include <algorithm>

#include "platform/com/ComObject.h"

namespace pixelon {

namespace {

// The target while no stream is held: every forwarded operation answers E_POINTER.
class CNoHeldStream final : public streams::CStreamBase {
public:
    HRESULT Read(void*, ULONG, ULONG*) override { return E_POINTER; }
    HRESULT Write(const void*, ULONG, ULONG*) override { return E_POINTER; }
    HRESULT reset_Stream(IStream*) override { return E_POINTER; }
    HRESULT close_Stream() override { return E_POINTER; }

protected:
    bool answers_Resettable() const override { return true; }
};

ComPtr<IStream> target_For(IResettableStream* held) {
    if (held) return ComPtr<IStream>(held);
    return com::make_object<CNoHeldStream>();
}

}  // namespace

// The pointer from target_For is gone once the base constructor returns; from then on the filter's
// reference keeps the target alive.
CToolStream::CToolStream(IResettableStream* held) : CFilterStream(target_For(held).Get()), held_(held) {}

void CToolStream::set_Held(IResettableStream* held) {
    set_Target(target_For(held).Get());
    held_ = held;
}

HRESULT CToolStream::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                            ULARGE_INTEGER* written) {
    if (!target) return STG_E_INVALIDPOINTER;
    BYTE block[1024];
    ULONGLONG totalRead = 0, totalWritten = 0;
    HRESULT hr = S_OK;
    while (totalRead < count.QuadPart) {
        // Compared in 64 bits before narrowing, so a huge count still asks for 1024.
        const ULONG want = static_cast<ULONG>(std::min<ULONGLONG>(sizeof(block), count.QuadPart - totalRead));
        ULONG got = 0;
        hr = Read(block, want, &got);
        // With count 3000 over 2500 bytes, the fourth read gives 0 and ends the copy with S_OK.
        if (FAILED(hr) || got == 0) break;
        totalRead += got;
        ULONG put = 0;
        hr = target->Write(block, got, &put);
        totalWritten += put;
        if (FAILED(hr) || put < got) break;
    }
    if (read) read->QuadPart = totalRead;
    if (written) written->QuadPart = totalWritten;
    return FAILED(hr) ? hr : S_OK;
}

}  // namespace pixelon
