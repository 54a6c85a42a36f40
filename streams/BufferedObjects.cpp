/*
 * These COM objects put the byte buffers between a caller and a reader, writer or stream. The text
 * objects convert between units of two bytes and the buffers' byte counts. Failures arrive in two
 * ways: the reader and writer ask their buffer with get_Error, while the output buffer of the
 * stream throws an HRESULT that has to be caught here.
 */
#include "streams/BufferedObjects.h"

#include <algorithm>

#include "streams/Guard.h"

namespace streams {

namespace {
// Units per call stay below 2^31 so that their byte count fits a ULONG.
constexpr ULONG kMaxUnits = 0x7FFFFFF0;
}  // namespace

HRESULT CBufferedReader::Read(char16_t* buffer, ULONG count, ULONG* read) {
    ULONG dummy = 0;
    if (!read) read = &dummy;
    *read = 0;
    if (count == 0) return S_OK;
    if (!buffer) return E_POINTER;
    // A count above the cap is served in part, and the caller learns from read how far it got.
    ULONG bytes = buffer_.read(reinterpret_cast<BYTE*>(buffer), std::min(count, kMaxUnits) * 2);
    if (bytes >= 2) {
        *read = bytes / 2;
        return S_OK;
    }
    return FAILED(buffer_.get_Error()) ? buffer_.get_Error() : S_FALSE;
}

// The cast gives null for a target with nothing to finish. The raw pointer stays valid because
// buffer_ holds a reference to the same object.
CBufferedWriter::CBufferedWriter(IWriter* target, ULONG size)
    : buffer_(target, size), finisher_(dynamic_cast<CFinishingWriter*>(target)) {}

CBufferedWriter::~CBufferedWriter() {
    close();
}

HRESULT CBufferedWriter::Write(const char16_t* text, ULONG count, ULONG* written) {
    ULONG dummy = 0;
    if (!written) written = &dummy;
    *written = 0;
    if (count == 0) return S_OK;
    if (!text) return E_POINTER;
    // New text after a close makes the next close, or the destructor, flush and finish again.
    closed_ = false;
    ULONG bytes = buffer_.write(reinterpret_cast<const BYTE*>(text), std::min(count, kMaxUnits) * 2);
    // E_FAIL covers a target that took nothing but reported no failure.
    if (bytes < 2) return FAILED(buffer_.get_Error()) ? buffer_.get_Error() : E_FAIL;
    *written = bytes / 2;
    return S_OK;
}

HRESULT CBufferedWriter::close() {
    if (closed_) return S_OK;
    // Set before the work, so that a second close, such as the destructor's, does not finish the
    // document twice. It returns S_OK even if the first one failed.
    closed_ = true;
    buffer_.clear_Error();
    buffer_.flush_All();
    HRESULT hr = buffer_.get_Error();
    // The finisher runs after the flush, since its held text belongs behind the buffered text. It
    // runs even when the flush failed, and the first failure is the one returned.
    if (finisher_) {
        HRESULT finished = finisher_->finish_Writing();
        if (SUCCEEDED(hr)) hr = finished;
    }
    return hr;
}

CBufferedStream::CBufferedStream(IStream* target, ULONG size)
    : CFilterStream(target), in_(get_Target(), size), out_(get_Target(), size) {}

CBufferedStream::~CBufferedStream() {
    // An exception leaving a destructor would end the program. The failure is lost here, so
    // callers who need it use close_Stream first.
    try {
        out_.flush_All();
    } catch (HRESULT) {
    }
}

HRESULT CBufferedStream::Read(void* buffer, ULONG count, ULONG* read) {
    ULONG dummy = 0;
    if (!read) read = &dummy;
    *read = 0;
    if (count == 0) return S_OK;
    if (!buffer) return STG_E_INVALIDPOINTER;
    *read = in_.read(static_cast<BYTE*>(buffer), count);
    if (*read > 0) return S_OK;
    return FAILED(in_.get_Error()) ? in_.get_Error() : S_FALSE;
}

HRESULT CBufferedStream::Write(const void* buffer, ULONG count, ULONG* written) {
    ULONG dummy = 0;
    if (!written) written = &dummy;
    *written = 0;
    if (count == 0) return S_OK;
    if (!buffer) return STG_E_INVALIDPOINTER;
    // out_ throws when the target fails, and written then stays 0.
    return guard([&] {
        *written = out_.write(static_cast<const BYTE*>(buffer), count);
        return *written > 0 ? S_OK : E_FAIL;
    });
}

HRESULT CBufferedStream::reset_Stream(IStream* target) {
    in_.clear();
    out_.clear();
    return reset_Target(target);
}

HRESULT CBufferedStream::close_Stream() {
    HRESULT hr = guard([&] {
        out_.flush_All();
        return S_OK;
    });
    // A failed flush leaves the target open. The buffer has dropped its bytes by then, so a second
    // call goes on to the close.
    if (FAILED(hr)) return hr;
    return close_Target();
}

}  // namespace streams

using namespace streams;

extern "C" {

HRESULT CreateBufferedStream(IResettableStream** out, IStream* target, ULONG size) {
    return make_Export<CBufferedStream>(out, target, size ? size : kDefaultBufferSize);
}

HRESULT CreateBufferedWriter(IWriter** out, IWriter* target, ULONG size) {
    // COutBufferOnIWriter calls its target without a null test, so null is turned away before one
    // is built.
    if (!target) {
        if (out) *out = nullptr;
        return E_INVALIDARG;
    }
    return make_Export<CBufferedWriter>(out, target, even_BufferSize(size));
}

}  // extern "C"
