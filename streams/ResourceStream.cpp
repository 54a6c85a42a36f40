// A read-only stream over a resource of a loaded module.
#include <algorithm>
#include <cstring>

#include "platform/resources/resources.h"
#include "streams/Guard.h"
#include "streams/StreamBase.h"
#include "streams/StreamLog.h"

namespace streams {

namespace {

// Reads straight from the module's memory without a copy. It holds no reference to the module, so
// the module must stay loaded for as long as the stream lives.
class CWin32ResourceStream final : public CStreamBase {
public:
    CWin32ResourceStream(HGLOBAL loaded, const BYTE* data, ULONGLONG size)
        : loaded_(loaded), data_(data), size_(size) {}
    ~CWin32ResourceStream() override { FreeResource(loaded_); }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        if (read) *read = 0;
        // The end is tested before the buffer, so a read there gives S_FALSE even with a null
        // buffer. With 10 bytes and the position at 8, a read of 5 copies 2 and returns S_OK, and
        // the next one returns S_FALSE.
        if (position_ >= size_) return S_FALSE;
        // Compared in 64 bits; the result is at most count, so the cast loses nothing.
        ULONG k = static_cast<ULONG>(std::min<ULONGLONG>(count, size_ - position_));
        if (k > 0 && !buffer) return STG_E_INVALIDPOINTER;
        std::memcpy(buffer, data_ + position_, k);
        position_ += k;
        if (read) *read = k;
        return S_OK;
    }

    // The resource is read-only memory.
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        if (written) *written = 0;
        return STG_E_ACCESSDENIED;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
        LONGLONG base;
        switch (origin) {
            case STREAM_SEEK_SET:
                base = 0;
                break;
            case STREAM_SEEK_CUR:
                base = static_cast<LONGLONG>(position_);
                break;
            case STREAM_SEEK_END:
                base = static_cast<LONGLONG>(size_);
                break;
            default:
                return E_INVALIDARG;
        }
        LONGLONG target = base + move.QuadPart;
        // Keeps the position between 0 and the size. In a resource of 100 bytes, 20 past the end
        // gives 100, and 30 back from 10 gives 0. Negative targets are sorted out before the cast,
        // which would make them huge unsigned numbers.
        position_ = target < 0 ? 0 : std::min(static_cast<ULONGLONG>(target), size_);
        if (newPosition) newPosition->QuadPart = position_;
        return S_OK;
    }

    HRESULT Stat(STATSTG* stat, DWORD flags) override {
        if (!stat) return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        // The name stays null from the zeroed structure, whatever the flags ask for, so the caller
        // has no string to free.
        stat->type = STGTY_STREAM;
        stat->cbSize.QuadPart = size_;
        return S_OK;
    }

    // The rest of the resource (at most count bytes) in one write.
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) override {
        if (!target) return STG_E_INVALIDPOINTER;
        // Three limits apply: the request, the bytes left and the 32-bit length that Write takes.
        // With 1000 bytes, the position at 900 and a request for 500, k is 100.
        ULONG k = static_cast<ULONG>(
            std::min<ULONGLONG>({count.QuadPart, size_ - std::min(position_, size_), 0xFFFFFFFFu}));
        ULONG put = 0;
        HRESULT hr = target->Write(data_ + std::min(position_, size_), k, &put);
        position_ += k;
        // The two counts can differ: read is what was offered to the target, written is what the
        // target reported.
        if (read) read->QuadPart = k;
        if (written) written->QuadPart = put;
        return hr;
    }

private:
    HGLOBAL loaded_;
    const BYTE* data_;
    ULONGLONG size_;
    ULONGLONG position_ = 0;
};

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" HRESULT CreateStreamOnResourceW(IStream** out, HMODULE module, const char16_t* name,
                                           const char16_t* type) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    HRSRC found = FindResourceW(module, name, type);
    // Each step runs only if the one before succeeded, so the single test of data below covers a
    // failed find, load or lock.
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!data) return streams::log_Failure(E_FAIL);
    return make_Export<CWin32ResourceStream>(out, loaded, data, ULONGLONG(SizeofResource(module, found)));
}
