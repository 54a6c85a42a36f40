/*
 * Turns the byte counts of a ring into stream results: Read and Write check the pointer, let the
 * ring move the bytes in the stream's blocking mode, and leave the HRESULT to result_Of.
 */
#include "streams/RingBufferStream.h"

namespace streams {

CRingBufferStream::CRingBufferStream(ULONG capacity, bool block)
    : ring_(std::make_shared<CRingBuffer>(capacity)), block_(block) {}

CRingBufferStream::CRingBufferStream(std::shared_ptr<CRingBuffer> ring, bool block)
    : ring_(std::move(ring)), block_(block) {}

HRESULT CRingBufferStream::result_Of(ULONG moved, ULONG count) const {
    if (count == 0) return S_OK;
    if (block_ || ring_->is_Closed()) return moved > 0 ? S_OK : S_FALSE;
    // A move of 4 out of 10 bytes gives E_PENDING although 4 bytes did move, so the caller has to
    // look at the count as well.
    return moved < count ? E_PENDING : S_OK;
}

HRESULT CRingBufferStream::Read(void* buffer, ULONG count, ULONG* read) {
    if (read) *read = 0;
    if (count > 0 && !buffer) return STG_E_INVALIDPOINTER;
    ULONG got = 0;
    ring_->read(buffer, count, &got, block_);
    if (read) *read = got;
    return result_Of(got, count);
}

HRESULT CRingBufferStream::Write(const void* buffer, ULONG count, ULONG* written) {
    if (written) *written = 0;
    if (count > 0 && !buffer) return STG_E_INVALIDPOINTER;
    ULONG put = 0;
    ring_->write(buffer, count, &put, block_);
    if (written) *written = put;
    return result_Of(put, count);
}

}  // namespace streams
