#include "streams/TransformStream.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "platform/com/coinit.h"
#include "streams/Buffers.h"
#include "streams/Guard.h"
#include "streams/StreamLog.h"

namespace streams {

CThreadedTransformStream::CThreadedTransformStream(IStream* target, ULONG size)
    : CFilterStream(target), size_(size ? size : kDefaultBufferSize) {
    input_ = com::make_object<CRingBufferStream>(size_, true);
    output_ = com::make_object<CRingBufferStream>(size_, true);
    drainBlock_.reset(new (std::nothrow) BYTE[3 * std::size_t(size_)]);
    if (!drainBlock_) throw E_OUTOFMEMORY;
}

CThreadedTransformStream::~CThreadedTransformStream() {
    finish();
}

HRESULT CThreadedTransformStream::start() {
    input_->get_Ring().reset();
    output_->get_Ring().reset();
    TransformFunction function = nullptr;
    void* data = nullptr;
    HRESULT hr = get_Transform(&function, &data);
    if (FAILED(hr)) return hr;
    if (!function) return E_FAIL;
    // The worker holds both ring streams for as long as it runs.
    worker_.reset(win::start_Thread([input = input_, output = output_, function, data]() -> DWORD {
        const bool initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
        const HRESULT result = function(input.Get(), output.Get(), data);
        // Both sides see the end: the caller's Write stops feeding, its drain sees the last output.
        input->get_Ring().close();
        output->get_Ring().close();
        if (initialised) CoUninitialize();
        return static_cast<DWORD>(result);
    }));
    if (!worker_) return E_FAIL;
    waiting_ = 0;
    taken_ = 0;
    result_ = S_OK;
    running_ = true;
    return S_OK;
}

ULONG CThreadedTransformStream::drain(bool block) {
    ULONG got = 0;
    output_->get_Ring().read(drainBlock_.get() + waiting_, 3 * size_ - waiting_, &got, block);
    waiting_ += got;
    if (waiting_ > 0) {
        ULONG written = 0;
        HRESULT hr = CFilterStream::Write(drainBlock_.get(), waiting_, &written);
        if (FAILED(hr)) {
            STREAMS_LOG_FAILURE("CThreadedTransformStream::drain", hr);
            waiting_ = 0;
        } else {
            written = std::min(written, waiting_);
            waiting_ -= written;
            std::memmove(drainBlock_.get(), drainBlock_.get() + written, waiting_);
        }
    }
    taken_ += got;
    return got;
}

HRESULT CThreadedTransformStream::Write(const void* buffer, ULONG count, ULONG* written) {
    if (written) *written = 0;
    if (!running_) return E_FAIL;
    if (count > 0 && !buffer) return STG_E_INVALIDPOINTER;
    const BYTE* bytes = static_cast<const BYTE*>(buffer);
    CRingBuffer& input = input_->get_Ring();
    ULONG taken = 0;
    while (taken < count) {
        ULONG put = 0;
        input.write(bytes + taken, count - taken, &put, false);
        taken += put;
        const ULONG moved = drain(false);
        if (put > 0 || moved > 0) continue;
        // The transformation has ended and takes nothing more.
        if (input.is_Closed()) break;
        const HANDLE waits[] = {input.get_Changed(), output_->get_Ring().get_Changed()};
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_FAILED) break;
    }
    if (written) *written = taken;
    return S_OK;
}

void CThreadedTransformStream::finish() {
    if (!running_) return;
    input_->get_Ring().close();
    for (;;) {
        const ULONG before = waiting_;
        const ULONG got = drain(true);
        if (got == 0 && (waiting_ == 0 || waiting_ == before)) break;
    }
    output_->get_Ring().close();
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
        if (FAILED(hr)) return STREAMS_LOG_FAILURE("CThreadedTransformStream::reset_Stream", hr);
        return reset_Target(target);
    });
}

HRESULT CThreadedTransformStream::close_Stream() {
    return guard([&] {
        finish();
        const HRESULT closed = close_Target();
        if (FAILED(result_)) {
            const HRESULT failure = std::exchange(result_, S_OK);
            return STREAMS_LOG_FAILURE("CThreadedTransformStream::close_Stream", failure);
        }
        return closed;
    });
}

}  // namespace streams
