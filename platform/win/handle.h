// Kernel objects behind HANDLE values: files, pipes, processes, threads, events, mutexes, find listings and
// file mappings. A handle is a key into one process-wide table, so a stale or foreign value is refused with
// ERROR_INVALID_HANDLE instead of being dereferenced. Several handles may share one object (DuplicateHandle,
// the thread handle of a process); the object goes when its last handle is closed and nobody else holds it.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win/error.h"

namespace win::detail {

class CKernelObject {
public:
    virtual ~CKernelObject() = default;
};

// Adds a handle for the object; never returns null or a pseudo handle.
HANDLE insert_Handle(std::shared_ptr<CKernelObject> object);
// The object of a handle, or null (the last error is then ERROR_INVALID_HANDLE).
std::shared_ptr<CKernelObject> find_Object(HANDLE handle);
template <class T>
std::shared_ptr<T> find_Object(HANDLE handle);
// Takes the handle out of the table and returns its object (null for an unknown handle).
std::shared_ptr<CKernelObject> remove_Handle(HANDLE handle);

// The pseudo handles of the calling process and thread.
inline HANDLE const kCurrentProcess = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
inline HANDLE const kCurrentThread = reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));

// An object a thread can wait for. Its state is read and changed only under wait_Lock(); whoever makes it
// signalled calls wake_Waiters() before giving the lock up.
class CWaitable : public CKernelObject {
public:
    // Whether a wait by the given thread would be satisfied now.
    virtual bool is_Signaled(DWORD threadId) const = 0;
    // A wait by the thread was satisfied: auto-reset events reset, mutexes take their owner.
    virtual void on_Acquired(DWORD threadId) {}

    void wake_Waiters();
    void add_Waiter(std::condition_variable* waiter) { waiters_.push_back(waiter); }
    void remove_Waiter(std::condition_variable* waiter);

private:
    std::vector<std::condition_variable*> waiters_;
};

std::mutex& wait_Lock();

// Waits for any (all = false) or all of the objects; returns WAIT_OBJECT_0 + index, WAIT_TIMEOUT.
DWORD wait_Objects(const std::vector<std::shared_ptr<CWaitable>>& objects, bool all, DWORD milliseconds);

template <class T>
std::shared_ptr<T> find_Object(HANDLE handle) {
    auto object = std::dynamic_pointer_cast<T>(find_Object(handle));
    if (!object) SetLastError(ERROR_INVALID_HANDLE);
    return object;
}

}  // namespace win::detail
