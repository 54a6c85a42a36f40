// The threaded transform stream: a transformation that reads a whole input stream and writes an output
// stream runs on a worker thread, while the caller writes the input and the output flows on into the target.
// The two threads meet only in a ring pump. A derived class supplies the transformation.
#pragma once

#include "platform/win/ownedhandle.h"
#include "streams/RingBufferStream.h"
#include "streams/RingPump.h"

namespace streams {

class CThreadedTransformStream : public CFilterStream {
public:
    // Runs on the worker thread: reads `input` to its end and writes the result to `output`.
    using TransformFunction = HRESULT (*)(IStream* input, IStream* output, void* data);

    // Feeds the transformation and moves its output on. S_OK when a byte was taken; E_FAIL when none was (no
    // run goes on, or the transformation takes nothing more).
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;
    // Ends any run, starts a new one and passes the reset on.
    HRESULT reset_Stream(IStream* target) override;
    // Ends the run (the input ends, the rest of the output reaches the target) and passes the close on. A
    // transformation that failed is reported here, after the target was closed.
    HRESULT close_Stream() override;

protected:
    // size: the capacity of each ring (0 means 512).
    CThreadedTransformStream(IStream* target, ULONG size);
    ~CThreadedTransformStream() override;

    // The transformation of the next run and its user data.
    virtual HRESULT get_Transform(TransformFunction* function, void** data) = 0;
    // Ends a run that goes on. A derived class whose transformation uses its members calls this in its own
    // destructor, before those members go.
    void finish();

private:
    HRESULT start();
    // The pump's delivery: the transformation's output into the target.
    HRESULT deliver(const BYTE* data, ULONG count, ULONG* taken);

    CRingPump pump_;
    ComPtr<CRingBufferStream> input_;
    ComPtr<CRingBufferStream> output_;
    win::COwnedHandle worker_;
    bool running_ = false;
    // The result of the last transformation, once its worker has ended.
    HRESULT result_ = S_OK;
};

}  // namespace streams
