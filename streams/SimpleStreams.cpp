// Streams that produce or swallow bytes: the null stream, the random stream and the byte input stream.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/text/text.h"
#include "streams/Guard.h"
#include "streams/StreamBase.h"

namespace streams {

namespace {

// A sink and an empty source in one. Write looks at neither pointer and reports the whole count as
// taken, so copies into it run to the end.
class CNullStream final : public CStreamBase {
public:
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        if (read) *read = 0;
        // S_FALSE with zero bytes marks the end of the stream; the buffer is left as it was.
        return S_FALSE;
    }
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        if (written) *written = count;
        return S_OK;
    }
};

// Gives length bytes and then ends. The bytes come from std::rand, whose state is shared by the
// whole process, so the same seed and call order repeat them.
class CRandomStream final : public CStreamBase {
public:
    explicit CRandomStream(ULONG length) : length_(length), left_(length) {}

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        ULONG k = std::min(left_, count);
        // Checked before left_ changes, so a refused read uses up nothing.
        if (k > 0 && !buffer) return STG_E_INVALIDPOINTER;
        BYTE* bytes = static_cast<BYTE*>(buffer);
        // The Windows runtime's generator gave 15 bits; the bytes spread over 0 to 255.
        for (ULONG i = 0; i < k; ++i)
            bytes[i] = static_cast<BYTE>(MulDiv(255, std::rand() & 0x7FFF, 32767));
        left_ -= k;
        if (read) *read = k;
        // A short read is still S_OK. With length 10 and reads of 8, the calls give 8, then 2,
        // then 0 with S_FALSE; asking for 0 bytes is S_OK even at the end.
        return count == 0 || k > 0 ? S_OK : S_FALSE;
    }

    HRESULT Stat(STATSTG* stat, DWORD flags) override {
        if (!stat) return STG_E_INVALIDPOINTER;
        *stat = STATSTG{};
        stat->type = STGTY_STREAM;
        // The full length, not what is left to read.
        stat->cbSize.QuadPart = length_;
        return S_OK;
    }

private:
    ULONG length_;
    ULONG left_;
};

// Reads a caller's block, which must outlive the stream.
class CByteInputStream final : public CStreamBase {
public:
    CByteInputStream(const void* data, ULONG length)
        : data_(static_cast<const BYTE*>(data)), length_(length) {}

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        // pos_ never passes length_, so the unsigned difference cannot wrap.
        ULONG k = std::min(length_ - pos_, count);
        if (k > 0 && !buffer) return STG_E_INVALIDPOINTER;
        if (k > 0) std::memcpy(buffer, data_ + pos_, k);
        pos_ += k;
        if (read) *read = k;
        // The end shows as zero bytes with S_OK, so callers must look at the count.
        return S_OK;
    }

private:
    const BYTE* data_;
    ULONG length_;
    ULONG pos_ = 0;
};

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" {

HRESULT CreateNullStream(IStream** out) {
    return make_Export<CNullStream>(out);
}

HRESULT CreateRandomStream(IStream** out, ULONG length) {
    return make_Export<CRandomStream>(out, length);
}

HRESULT CreateByteInputStream(IStream** out, const void* data, ULONG length) {
    // A null block is accepted with length 0 and makes an empty stream. The refusal clears *out
    // itself because make_Export is not reached.
    if (!data && length > 0) {
        if (out) *out = nullptr;
        return E_INVALIDARG;
    }
    return make_Export<CByteInputStream>(out, data, length);
}

}  // extern "C"
