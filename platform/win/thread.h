// Threads with handles that can be waited for.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/win/sync.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID parameter);

// The thread (or process) starts suspended until ResumeThread.
inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;

// Starts a thread; its handle is signalled when the thread has ended, and its exit code is the routine's
// result. The stack size is the system's default. ERROR_NO_SYSTEM_RESOURCES when no thread can be made.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, LPDWORD threadId);
// The runtime's thread start: the same as CreateThread, the handle returned as a number (0 on failure).
std::uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned (*start)(void*), void* argument,
                              unsigned flags, unsigned* threadId);
// Returns the previous suspend count (0 for a running thread), or (DWORD)-1 for an invalid handle.
DWORD ResumeThread(HANDLE thread);
// STILL_ACTIVE while the thread runs.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

namespace win {

// Starts a thread that runs `body`, which it owns from the start, so the caller need not wait for it to copy
// anything. The handle is as CreateThread's; the exit code is the body's result.
HANDLE start_Thread(std::function<DWORD()> body, DWORD flags = 0, DWORD* threadId = nullptr);

}  // namespace win
