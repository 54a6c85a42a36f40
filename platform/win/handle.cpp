/*
 * Maps handle values to shared kernel objects and lets threads wait for those that can be
 * signalled. The table has its own mutex, held only for a single insert, lookup or removal.
 * Waiting uses a second, process-wide mutex: a waiting thread registers its condition variable
 * with each object, and wake_Waiters makes it check their states again.
 */
#include "platform/win/handle.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "platform/win/sync.h"

namespace win::detail {

namespace {

struct HandleTable {
    std::mutex lock;
    std::unordered_map<std::uintptr_t, std::shared_ptr<CKernelObject>> objects;
    std::uintptr_t next = 1;
};

HandleTable& table() {
    // Never destroyed: handles may still be closed by static destructors of other modules.
    static auto* handles = new HandleTable;
    return *handles;
}

std::uintptr_t key_Of(HANDLE handle) {
    return reinterpret_cast<std::uintptr_t>(handle);
}

}  // namespace

HANDLE insert_Handle(std::shared_ptr<CKernelObject> object) {
    HandleTable& handles = table();
    std::lock_guard guard(handles.lock);
    // Multiples of four as on Windows; far below the pseudo handles at the top of the range.
    std::uintptr_t key = handles.next++ << 2;
    handles.objects.emplace(key, std::move(object));
    return reinterpret_cast<HANDLE>(key);
}

std::shared_ptr<CKernelObject> find_Object(HANDLE handle) {
    HandleTable& handles = table();
    std::lock_guard guard(handles.lock);
    auto it = handles.objects.find(key_Of(handle));
    if (it == handles.objects.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The caller gets a share of its own, so the object survives if another thread closes the
    // handle meanwhile.
    return it->second;
}

std::shared_ptr<CKernelObject> remove_Handle(HANDLE handle) {
    HandleTable& handles = table();
    std::lock_guard guard(handles.lock);
    auto it = handles.objects.find(key_Of(handle));
    if (it == handles.objects.end()) return nullptr;
    // Moved out so that the object's destructor can't run under the table's mutex, where closing
    // another handle would deadlock.
    auto object = std::move(it->second);
    handles.objects.erase(it);
    return object;
}

std::mutex& wait_Lock() {
    static auto* lock = new std::mutex;
    return *lock;
}

void CWaitable::wake_Waiters() {
    // One notification is enough, as each condition variable belongs to a single waiting thread.
    for (std::condition_variable* waiter : waiters_)
        waiter->notify_one();
}

void CWaitable::remove_Waiter(std::condition_variable* waiter) {
    waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), waiter), waiters_.end());
}

DWORD wait_Objects(const std::vector<std::shared_ptr<CWaitable>>& objects, bool all, DWORD milliseconds) {
    using Clock = std::chrono::steady_clock;
    const DWORD self = GetCurrentThreadId();
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    std::condition_variable waiter;
    bool registered = false;

    std::unique_lock lock(wait_Lock());
    // The condition variable lives on this stack, so every return must first take its address out
    // of the objects.
    auto unregister = [&] {
        if (registered)
            for (const auto& object : objects)
                object->remove_Waiter(&waiter);
    };
    for (;;) {
        if (all) {
            // Nothing is acquired until all are signalled; check and acquisition happen under one
            // hold of the lock.
            bool ready = std::all_of(objects.begin(), objects.end(),
                                     [&](const auto& object) { return object->is_Signaled(self); });
            if (ready) {
                for (const auto& object : objects)
                    object->on_Acquired(self);
                unregister();
                return WAIT_OBJECT_0;
            }
        } else {
            // The lowest signalled index wins, and only that object is acquired.
            for (std::size_t i = 0; i < objects.size(); ++i) {
                if (objects[i]->is_Signaled(self)) {
                    objects[i]->on_Acquired(self);
                    unregister();
                    return WAIT_OBJECT_0 + static_cast<DWORD>(i);
                }
            }
        }
        // Tested after the states, so a timeout of 0 still checks once.
        if (milliseconds == 0 || (milliseconds != INFINITE && Clock::now() >= deadline)) {
            unregister();
            return WAIT_TIMEOUT;
        }
        // Registered before the lock is released by waiting, so a signal can't slip in between
        // unnoticed.
        if (!registered) {
            for (const auto& object : objects)
                object->add_Waiter(&waiter);
            registered = true;
        }
        if (milliseconds == INFINITE)
            waiter.wait(lock);
        else
            waiter.wait_until(lock, deadline);
    }
}

}  // namespace win::detail
