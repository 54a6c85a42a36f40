// The bounded byte queue through which worker threads and the caller's thread hand bytes to each other.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <span>

#include "platform/win/types.h"

namespace streams {

// Where threads wait for a condition under a ring's lock; a notification wakes nobody when nobody waits.
class CWaitPoint {
public:
    template <class Ready>
    void wait(std::unique_lock<std::mutex>& lock, Ready ready) {
        while (!ready()) {
            ++waiting_;
            changed_.wait(lock);
            --waiting_;
        }
    }
    void notify() {
        if (waiting_ > 0) changed_.notify_all();
    }

private:
    std::condition_variable changed_;
    int waiting_ = 0;
};

// The lock that one or more rings share, and the wait point of a thread that watches them all: it is
// notified of every change of any of them.
class CRingMonitor {
public:
    std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }
    // Waits, with the lock held, until ready() holds.
    template <class Ready>
    void wait(std::unique_lock<std::mutex>& lock, Ready ready) {
        watchers_.wait(lock, ready);
    }
    // After a change, with the lock held.
    void notify() { watchers_.notify(); }

private:
    std::mutex mutex_;
    CWaitPoint watchers_;
};

// A blocking read returns as soon as the ring holds a byte (or has been closed and emptied); a blocking
// write waits until all bytes went in or the ring was closed. Bytes written before close can still be read.
class CRingBuffer {
public:
    // Throws E_INVALIDARG for a capacity of 0 and E_OUTOFMEMORY when the block cannot be made. Rings given
    // one monitor share its lock.
    explicit CRingBuffer(ULONG capacity, std::shared_ptr<CRingMonitor> monitor = nullptr);
    virtual ~CRingBuffer();
    CRingBuffer(const CRingBuffer&) = delete;
    CRingBuffer& operator=(const CRingBuffer&) = delete;

    // Always true; *written and *got (when given) count the bytes moved. A closed buffer takes nothing, and
    // a read of a closed, empty buffer returns at once with 0.
    bool write(const void* data, ULONG count, ULONG* written, bool block);
    bool read(void* data, ULONG count, ULONG* got, bool block);
    // No more data will come; wakes every waiting reader and writer.
    void close();
    // Empty and open again. Only while no other thread uses the buffer.
    void reset();

    // For the one reader and the one writer of a ring who move bytes between its block and a file without a
    // copy: the contiguous bytes there are to read, or the contiguous room there is to write, waiting while
    // there are none and the ring is open (empty at the end). consume and commit give back how much of it was
    // used; bytes committed to a closed ring are dropped.
    std::span<BYTE> wait_Readable();
    void consume(ULONG count);
    std::span<BYTE> wait_Writable();
    void commit(ULONG count);

    bool is_Closed() const;
    // Bytes waiting to be read.
    ULONG get_Used() const;
    ULONG get_Capacity() const { return capacity_; }
    CRingMonitor& get_Monitor() const { return *monitor_; }

    // The same with the monitor's lock held by the caller.
    ULONG put_Locked(const BYTE* data, ULONG count);
    ULONG take_Locked(BYTE* data, ULONG count);
    void close_Locked();
    bool is_Closed_Locked() const { return closed_; }
    ULONG get_Used_Locked() const { return used_; }
    ULONG get_Free_Locked() const { return capacity_ - used_; }

private:
    const ULONG capacity_;
    std::unique_ptr<BYTE[]> data_;
    ULONG readPos_ = 0;
    ULONG writePos_ = 0;
    ULONG used_ = 0;
    bool closed_ = false;
    const std::shared_ptr<CRingMonitor> monitor_;
    // The ring's own readers wait for bytes, its writers for room.
    CWaitPoint readers_, writers_;
};

}  // namespace streams
