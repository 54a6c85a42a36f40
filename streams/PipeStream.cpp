// A stream over an anonymous pipe of its own: what is written comes back out of Read. Reading an empty pipe
// waits, so one thread writes while another reads.
#include "platform/win/file.h"
#include "platform/win/process.h"
#include "platform/win/sync.h"
#include "streams/Guard.h"
#include "streams/StreamBase.h"

namespace streams {

namespace {

class CPipeStream final : public CStreamBase {
public:
    explicit CPipeStream(ULONG size) : size_(size) {
        if (!CreatePipe(&read_, &write_, nullptr, size)) throw E_FAIL;
    }
    ~CPipeStream() override {
        CloseHandle(read_);
        CloseHandle(write_);
    }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        DWORD got = 0;
        BOOL ok = count == 0 || ReadFile(read_, buffer, count, &got, nullptr);
        if (read) *read = ok ? got : 0;
        return ok ? S_OK : E_FAIL;
    }

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        DWORD put = 0;
        BOOL ok = count == 0 || WriteFile(write_, buffer, count, &put, nullptr);
        if (written) *written = ok ? put : 0;
        return ok ? S_OK : E_FAIL;
    }

    // A new pipe of the same size, not a view of this one.
    HRESULT Clone(IStream** out) override { return make_Export<CPipeStream>(out, size_); }

private:
    ULONG size_;
    HANDLE read_ = nullptr;
    HANDLE write_ = nullptr;
};

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" HRESULT CreateInstancePipe(IStream** out, ULONG size) {
    return make_Export<CPipeStream>(out, size);
}
