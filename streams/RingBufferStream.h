// A stream over a ring buffer: Read takes from the ring, Write puts into it.
#pragma once

#include "streams/processes.h"

namespace streams {

class CRingBufferStream final : public CStreamBase {
public:
    // A blocking stream waits until all bytes moved or the ring was closed.
    CRingBufferStream(ULONG capacity, bool block);

    // Blocking, or on a closed ring: S_OK when a byte moved, else S_FALSE. Non-blocking on an open ring:
    // S_OK when all bytes moved, else E_PENDING.
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;

    CRingBuffer& get_Ring() { return ring_; }

private:
    HRESULT result_Of(ULONG moved, ULONG count) const;

    CRingBuffer ring_;
    const bool block_;
};

}  // namespace streams
