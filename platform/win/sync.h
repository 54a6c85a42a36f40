// Synchronisation: critical sections, events, mutexes, waiting for objects and interlocked operations.
#pragma once

#include <atomic>
#include <mutex>
#include <type_traits>

#include "platform/win/types.h"

inline constexpr DWORD INFINITE = 0xFFFFFFFF;
inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_ABANDONED_0 = 0x80;
inline constexpr DWORD WAIT_TIMEOUT = 258;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;
// The exit code of a process or thread that is still running.
inline constexpr DWORD STILL_ACTIVE = 259;

// A recursive lock owned by one thread at a time. The member constructs and destroys the lock, so
// InitializeCriticalSection and DeleteCriticalSection only mark the lifetime Windows code spells out.
struct CRITICAL_SECTION {
    std::recursive_mutex mutex;
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

inline void InitializeCriticalSection(LPCRITICAL_SECTION) {}
inline BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION, DWORD) {
    return TRUE;
}
inline void DeleteCriticalSection(LPCRITICAL_SECTION) {}
inline void EnterCriticalSection(LPCRITICAL_SECTION section) {
    section->mutex.lock();
}
inline BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
    return section->mutex.try_lock() ? TRUE : FALSE;
}
inline void LeaveCriticalSection(LPCRITICAL_SECTION section) {
    section->mutex.unlock();
}

namespace win {

// Holds a critical section for the life of a scope.
class CCriticalSectionLock {
public:
    explicit CCriticalSectionLock(CRITICAL_SECTION& section) : section_(section) {
        EnterCriticalSection(&section_);
    }
    ~CCriticalSectionLock() { LeaveCriticalSection(&section_); }
    CCriticalSectionLock(const CCriticalSectionLock&) = delete;
    CCriticalSectionLock& operator=(const CCriticalSectionLock&) = delete;

private:
    CRITICAL_SECTION& section_;
};

}  // namespace win

// Events: manual-reset events stay signalled until ResetEvent; auto-reset events release one waiter and
// reset. A name makes the object shared within the process: creating an existing name returns a new handle to
// it with the last error ERROR_ALREADY_EXISTS (ERROR_INVALID_HANDLE when the name belongs to another kind).
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCWSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Mutexes: recursive, owned by the thread whose wait acquired them. A named one is also a lock file
// "<name>.lock" in $XDG_RUNTIME_DIR held while the mutex lives, so other processes see the name: creating a
// name another process holds answers ERROR_ALREADY_EXISTS too. Waits and ownership stay inside the process.
HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCWSTR name);
// Fails with ERROR_NOT_OWNER when the calling thread does not own the mutex.
BOOL ReleaseMutex(HANDLE mutex);

// Waiting for events, mutexes, processes and threads. A wait for all objects acquires them together.
// Results: WAIT_OBJECT_0 + index, WAIT_TIMEOUT, or WAIT_FAILED with the last error set (an invalid or
// unwaitable handle: ERROR_INVALID_HANDLE; no handles, more than MAXIMUM_WAIT_OBJECTS, or the same object
// twice in a wait for all: ERROR_INVALID_PARAMETER).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// Closes a handle of any kind the layer hands out (files, pipes, processes, threads, events, mutexes, file
// mappings). Pseudo handles close without effect.
BOOL CloseHandle(HANDLE handle);
// Another handle to the same object within this process (the only process handles can be passed to).
inline constexpr DWORD DUPLICATE_CLOSE_SOURCE = 0x1;
inline constexpr DWORD DUPLICATE_SAME_ACCESS = 0x2;
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD access,
                     BOOL inherit, DWORD options);

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();

// Interlocked operations on 32- and 64-bit integers and pointers; each returns what Windows returns
// (the new value for Increment/Decrement, the previous value for the others).
template <class T>
concept InterlockedInteger = std::is_integral_v<T> &&(sizeof(T) == 4 || sizeof(T) == 8);

template <InterlockedInteger T>
T InterlockedIncrement(volatile T* target) {
    return std::atomic_ref<T>(*const_cast<T*>(target)).fetch_add(1) + 1;
}
template <InterlockedInteger T>
T InterlockedDecrement(volatile T* target) {
    return std::atomic_ref<T>(*const_cast<T*>(target)).fetch_sub(1) - 1;
}
template <InterlockedInteger T>
T InterlockedExchange(volatile T* target, T value) {
    return std::atomic_ref<T>(*const_cast<T*>(target)).exchange(value);
}
template <InterlockedInteger T>
T InterlockedExchangeAdd(volatile T* target, T value) {
    return std::atomic_ref<T>(*const_cast<T*>(target)).fetch_add(value);
}
template <InterlockedInteger T>
T InterlockedCompareExchange(volatile T* target, T exchange, T comparand) {
    std::atomic_ref<T>(*const_cast<T*>(target)).compare_exchange_strong(comparand, exchange);
    return comparand;
}
inline PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value) {
    return std::atomic_ref<PVOID>(*const_cast<PVOID*>(target)).exchange(value);
}
inline PVOID InterlockedCompareExchangePointer(PVOID volatile* target, PVOID exchange, PVOID comparand) {
    std::atomic_ref<PVOID>(*const_cast<PVOID*>(target)).compare_exchange_strong(comparand, exchange);
    return comparand;
}
