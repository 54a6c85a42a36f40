/*
 * Wraps a newly opened output file in a COM stream. create_PageFileStream opens the file and hands
 * the handle to the stream, which writes through it and closes it when it is destroyed.
 */
#include "TavCore/html/PageFileStream.h"

#include "platform/com/ComPtr.h"
#include "platform/win/file.h"
#include "platform/win/sync.h"
#include "streams/StreamBase.h"

namespace core {

namespace {

class CPageFileStream final : public streams::CStreamBase {
public:
    explicit CPageFileStream(HANDLE file) : file_(file) {}
    ~CPageFileStream() override { CloseHandle(file_); }

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        DWORD put = 0;
        const BOOL ok = WriteFile(file_, buffer, count, &put, nullptr);
        if (written) *written = ok ? put : 0;
        // A short write counts as a failure too, though written still tells how many bytes went
        // out.
        return ok && put == count ? S_OK : STG_E_CANTSAVE;
    }

private:
    HANDLE file_;
};

}  // namespace

HRESULT create_PageFileStream(IStream** out, const char16_t* path) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!path || !*path) return E_INVALIDARG;
    HANDLE file = win::create_OutputFile(path);
    if (file == INVALID_HANDLE_VALUE) return E_FAIL;
    *out = com::make_object<CPageFileStream>(file).Detach();
    return S_OK;
}

}  // namespace core
