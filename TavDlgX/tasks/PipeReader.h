// Bytes that a producer writes on a worker thread, read on the calling thread through a small buffer that
// the two hand over in turns: the producer never runs more than one buffer ahead of the reader.
//
//     ComPtr<tavdlgx::IPipeReader> pipe;
//     tavdlgx::create_PipeReader(&pipe, job, 0);   // the job starts producing at once
//     while (SUCCEEDED(pipe->Read(bytes, sizeof bytes, &read))) consume(bytes, read);
//
// Releasing the reader ends a producer still writing and waits for its thread.
#pragma once

#include "platform/com/unknown.h"

namespace tavdlgx {

// The producer's side; valid for the time of produce.
class IPipeWriter {
public:
    // Blocks while the buffer is full. written receives count, also when the reader went away meanwhile.
    virtual HRESULT Write(const void* bytes, ULONG count, ULONG* written) = 0;

protected:
    ~IPipeWriter() = default;
};

struct IPipeJob : IUnknown {
    TAV_INTERFACE(IPipeJob, IUnknown, "3D6C50A6-E06A-4293-9903-4EC1040E7BA6")
    // Writes the whole output; runs on the pipe's worker thread.
    virtual HRESULT produce(IPipeWriter* writer) = 0;
};

struct IPipeReader : IUnknown {
    TAV_INTERFACE(IPipeReader, IUnknown, "EA524B4F-8055-47B0-B186-27B41E2AACCF")
    // Waits until bytes are there and copies up to count of them; read receives how many. E_FAIL once
    // everything has been read and the producer has returned.
    virtual HRESULT Read(void* buffer, ULONG count, ULONG* read) = 0;
};

// Starts the job on a worker thread behind a buffer of bufferSize bytes (0: 500). E_INVALIDARG for a null out
// or job.
HRESULT create_PipeReader(IPipeReader** out, IPipeJob* job, ULONG bufferSize);

}  // namespace tavdlgx
