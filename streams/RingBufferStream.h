// A stream over a ring buffer: Read takes from the ring, Write puts into it.
#pragma once

#include <memory>

#include "streams/RingBuffer.h"
#include "streams/StreamBase.h"

namespace streams {

class CRingBufferStream final : public CStreamBase {
public:
    // A ring of its own. A blocking stream's Read waits for a byte, its Write until all bytes moved or the
    // ring was closed.
    CRingBufferStream(ULONG capacity, bool block);
    // A ring shared with others, such as one of a pump.
    CRingBufferStream(std::shared_ptr<CRingBuffer> ring, bool block);

    // Blocking, or on a closed ring: S_OK when a byte moved, else S_FALSE. Non-blocking on an open ring:
    // S_OK when all bytes moved, else E_PENDING.
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;

    CRingBuffer& get_Ring() { return *ring_; }

private:
    HRESULT result_Of(ULONG moved, ULONG count) const;

    const std::shared_ptr<CRingBuffer> ring_;
    const bool block_;
};

}  // namespace streams
