// The ring buffer between the caller's thread and the worker threads of the process and transform streams.
#include <algorithm>
#include <cstring>
#include <new>

#include "streams/processes.h"

namespace streams {

namespace {

HANDLE new_AutoResetEvent() {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!event) throw E_FAIL;
    return event;
}

}  // namespace

CRingBuffer::CRingBuffer(ULONG capacity) : capacity_(capacity), free_(capacity) {
    if (capacity == 0) throw E_INVALIDARG;
    data_.reset(new (std::nothrow) BYTE[capacity]);
    if (!data_) throw E_OUTOFMEMORY;
    dataWritten_.reset(new_AutoResetEvent());
    dataRead_.reset(new_AutoResetEvent());
    changed_.reset(new_AutoResetEvent());
}

CRingBuffer::~CRingBuffer() = default;

ULONG CRingBuffer::copy_In(ULONG pos, const BYTE* data, ULONG count) {
    const ULONG first = std::min(count, capacity_ - pos);
    std::memcpy(data_.get() + pos, data, first);
    if (first == count) return pos + count;
    std::memcpy(data_.get(), data + first, count - first);
    return count - first;
}

ULONG CRingBuffer::copy_Out(ULONG pos, BYTE* data, ULONG count) {
    const ULONG first = std::min(count, capacity_ - pos);
    std::memcpy(data, data_.get() + pos, first);
    if (first == count) return pos + count;
    std::memcpy(data + first, data_.get(), count - first);
    return count - first;
}

bool CRingBuffer::write(const void* data, ULONG count, ULONG* written, bool block) {
    const BYTE* bytes = static_cast<const BYTE*>(data);
    ULONG done = 0;
    std::unique_lock lock(lock_);
    while (done < count && !closed_) {
        if (free_ == 0) {
            if (!block) break;
            // The reader signals dataRead after taking bytes; a signal given before this wait stays set.
            lock.unlock();
            WaitForSingleObject(dataRead_.get(), INFINITE);
            lock.lock();
            continue;
        }
        const ULONG k = std::min(free_, count - done);
        writePos_ = copy_In(writePos_, bytes + done, k);
        used_ += k;
        free_ -= k;
        done += k;
        SetEvent(dataWritten_.get());
        SetEvent(changed_.get());
    }
    if (written) *written = done;
    return true;
}

bool CRingBuffer::read(void* data, ULONG count, ULONG* got, bool block) {
    BYTE* bytes = static_cast<BYTE*>(data);
    ULONG done = 0;
    std::unique_lock lock(lock_);
    while (done < count) {
        if (used_ == 0) {
            if (closed_ || !block) break;
            lock.unlock();
            WaitForSingleObject(dataWritten_.get(), INFINITE);
            lock.lock();
            continue;
        }
        const ULONG k = std::min(used_, count - done);
        readPos_ = copy_Out(readPos_, bytes + done, k);
        used_ -= k;
        free_ += k;
        done += k;
        SetEvent(dataRead_.get());
        SetEvent(changed_.get());
    }
    if (got) *got = done;
    return true;
}

void CRingBuffer::close() {
    std::lock_guard lock(lock_);
    closed_ = true;
    SetEvent(dataWritten_.get());
    SetEvent(dataRead_.get());
    SetEvent(changed_.get());
}

void CRingBuffer::reset() {
    std::lock_guard lock(lock_);
    readPos_ = writePos_ = used_ = 0;
    free_ = capacity_;
    closed_ = false;
    ResetEvent(dataWritten_.get());
    ResetEvent(dataRead_.get());
    ResetEvent(changed_.get());
}

bool CRingBuffer::is_Closed() const {
    std::lock_guard lock(lock_);
    return closed_;
}

ULONG CRingBuffer::get_Used() const {
    std::lock_guard lock(lock_);
    return used_;
}

}  // namespace streams
