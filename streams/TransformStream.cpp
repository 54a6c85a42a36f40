/*
 * Puts a transformation that pulls its input behind a stream that is pushed to. A reset starts a
 * worker on the function from get_Transform; Write then feeds the pump's input ring, the function
 * works on the two ring streams, and deliver hands its output to the target. finish ends the run
 * and fetches the worker's result, which close_Stream reports. The constructor starts nothing, so
 * a reset must come before the first Write.
 */
#include "streams/TransformStream.h"

#include <utility>

#include "platform/com/coinit.h"
#include "platform/win/thread.h"
#include "streams/Buffers.h"
#include "streams/Guard.h"
#include "streams/StreamLog.h"

namespace streams {

CThreadedTransformStream::CThreadedTransformStream(IStream* target, ULONG size)
    : CFilterStream(target),
      pump_(size ? size : kDefaultBufferSize,
            {[this](const BYTE* data, ULONG count, ULONG* taken) { return deliver(data, count, taken); }}),
      input_(com::make_object<CRingBufferStream>(pump_.get_Input(), true)),
      output_(com::make_object<CRingBufferStream>(pump_.get_Output(0), true)) {}

// The worker uses pump_ through the captured this, so it must end before the members go.
CThreadedTransformStream::~CThreadedTransformStream() {
    finish();
}

HRESULT CThreadedTransformStream::deliver(const BYTE* data, ULONG count, ULONG* taken) {
    // The qualified call leads to the target; the class's own Write would feed the output back in
    // as input.
    HRESULT hr = CFilterStream::Write(data, count, taken);
    if (FAILED(hr)) log_Failure(hr);
    return hr;
}

HRESULT CThreadedTransformStream::start() {
    pump_.reset();
    TransformFunction function = nullptr;
    void* data = nullptr;
    HRESULT hr = get_Transform(&function, &data);
    if (FAILED(hr) || !function) {
        pump_.abort();
        return FAILED(hr) ? hr : E_FAIL;
    }
    // The worker holds both ring streams for as long as it runs.
    worker_.reset(win::start_Thread([this, input = input_, output = output_, function, data]() -> DWORD {
        const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        const HRESULT result = function(input.Get(), output.Get(), data);
        // Both sides see the end: the caller's Write stops feeding, its drain sees the last output.
        pump_.end_Input();
        pump_.end_Output(0);
        // Only a successful initialisation may be balanced by this call.
        if (initialised) CoUninitialize();
        return static_cast<DWORD>(result);
    }));
    if (!worker_) {
        pump_.abort();
        return E_FAIL;
    }
    result_ = S_OK;
    running_ = true;
    return S_OK;
}

HRESULT CThreadedTransformStream::Write(const void* buffer, ULONG count, ULONG* written) {
    if (written) *written = 0;
    if (!running_) return E_FAIL;
    if (count > 0 && !buffer) return STG_E_INVALIDPOINTER;
    return pump_.write(buffer, count, written);
}

void CThreadedTransformStream::finish() {
    if (!running_) return;
    pump_.finish();
    // The pump is finished first, since a worker still waiting for input would never end. The exit
    // code is the function's result only once the thread has ended.
    WaitForSingleObject(worker_.get(), INFINITE);
    DWORD code = 0;
    if (GetExitCodeThread(worker_.get(), &code)) result_ = static_cast<HRESULT>(code);
    worker_.reset();
    running_ = false;
}

HRESULT CThreadedTransformStream::reset_Stream(IStream* target) {
    return guard([&] {
        finish();
        HRESULT hr = start();
        if (FAILED(hr)) return log_Failure(hr);
        return reset_Target(target);
    });
}

HRESULT CThreadedTransformStream::close_Stream() {
    return guard([&] {
        finish();
        const HRESULT closed = close_Target();
        if (FAILED(result_)) {
            // Taking the result out reports a failure once; it goes before the code of the close.
            const HRESULT failure = std::exchange(result_, S_OK);
            return log_Failure(failure);
        }
        return closed;
    });
}

}  // namespace streams
