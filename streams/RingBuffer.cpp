/*
 * Moves bytes through a fixed block used as a circle: both positions advance modulo the capacity,
 * and used_ tells a full ring from an empty one, since the positions are equal in both cases.
 * Callers copy with read and write, or work in the block itself through wait_Readable and consume,
 * or wait_Writable and commit. The monitor's lock guards this state, and the _Locked methods
 * expect it to be held already.
 */
#include "streams/RingBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/com/hresult.h"

namespace streams {

CRingBuffer::CRingBuffer(ULONG capacity, std::shared_ptr<CRingMonitor> monitor)
    : capacity_(capacity), monitor_(monitor ? std::move(monitor) : std::make_shared<CRingMonitor>()) {
    // consume and commit take positions modulo the capacity even when they move nothing, so 0
    // would divide by zero there.
    if (capacity == 0) throw E_INVALIDARG;
    data_.reset(new (std::nothrow) BYTE[capacity]);
    if (!data_) throw E_OUTOFMEMORY;
}

CRingBuffer::~CRingBuffer() = default;

ULONG CRingBuffer::put_Locked(const BYTE* data, ULONG count) {
    if (closed_) return 0;
    // With a capacity of 8, writePos_ 6, used_ 3 and 5 bytes offered, k is 5: two bytes go to 6
    // and 7, three to 0 to 2, and writePos_ ends at 3.
    const ULONG k = std::min(count, capacity_ - used_);
    if (k == 0) return 0;
    // The part up to the end of the block first, the rest from its start.
    const ULONG first = std::min(k, capacity_ - writePos_);
    std::memcpy(data_.get() + writePos_, data, first);
    std::memcpy(data_.get(), data + first, k - first);
    writePos_ = (writePos_ + k) % capacity_;
    used_ += k;
    readers_.notify();
    monitor_->notify();
    return k;
}

ULONG CRingBuffer::take_Locked(BYTE* data, ULONG count) {
    const ULONG k = std::min(count, used_);
    if (k == 0) return 0;
    const ULONG first = std::min(k, capacity_ - readPos_);
    std::memcpy(data, data_.get() + readPos_, first);
    std::memcpy(data + first, data_.get(), k - first);
    readPos_ = (readPos_ + k) % capacity_;
    used_ -= k;
    writers_.notify();
    monitor_->notify();
    return k;
}

void CRingBuffer::close_Locked() {
    closed_ = true;
    readers_.notify();
    writers_.notify();
    monitor_->notify();
}

bool CRingBuffer::write(const void* data, ULONG count, ULONG* written, bool block) {
    const BYTE* bytes = static_cast<const BYTE*>(data);
    ULONG done = 0;
    auto lock = monitor_->lock();
    while (done < count && !closed_) {
        done += put_Locked(bytes + done, count - done);
        if (done == count || !block) break;
        // The wait gives up the lock, so a reader can make room; a write larger than the ring goes
        // in piece by piece this way.
        writers_.wait(lock, [this] { return closed_ || used_ < capacity_; });
    }
    if (written) *written = done;
    return true;
}

bool CRingBuffer::read(void* data, ULONG count, ULONG* got, bool block) {
    ULONG done = 0;
    auto lock = monitor_->lock();
    if (count > 0 && block) readers_.wait(lock, [this] { return closed_ || used_ > 0; });
    done = take_Locked(static_cast<BYTE*>(data), count);
    if (got) *got = done;
    return true;
}

std::span<BYTE> CRingBuffer::wait_Readable() {
    auto lock = monitor_->lock();
    readers_.wait(lock, [this] { return closed_ || used_ > 0; });
    // Capacity 8, readPos_ 6 and used_ 5 give the two bytes at 6 and 7; the three from 0 come with
    // the next call, after consume(2).
    return {data_.get() + readPos_, std::min(used_, capacity_ - readPos_)};
}

void CRingBuffer::consume(ULONG count) {
    auto lock = monitor_->lock();
    // Without the limit, used_ is unsigned and would wrap below zero.
    count = std::min(count, used_);
    readPos_ = (readPos_ + count) % capacity_;
    used_ -= count;
    writers_.notify();
    monitor_->notify();
}

std::span<BYTE> CRingBuffer::wait_Writable() {
    auto lock = monitor_->lock();
    writers_.wait(lock, [this] { return closed_ || used_ < capacity_; });
    if (closed_) return {};
    return {data_.get() + writePos_, std::min(capacity_ - used_, capacity_ - writePos_)};
}

void CRingBuffer::commit(ULONG count) {
    auto lock = monitor_->lock();
    if (closed_) return;
    count = std::min(count, capacity_ - used_);
    writePos_ = (writePos_ + count) % capacity_;
    used_ += count;
    readers_.notify();
    monitor_->notify();
}

void CRingBuffer::close() {
    auto lock = monitor_->lock();
    close_Locked();
}

void CRingBuffer::reset() {
    auto lock = monitor_->lock();
    readPos_ = writePos_ = used_ = 0;
    closed_ = false;
}

bool CRingBuffer::is_Closed() const {
    auto lock = monitor_->lock();
    return closed_;
}

ULONG CRingBuffer::get_Used() const {
    auto lock = monitor_->lock();
    return used_;
}

}  // namespace streams
