/*
 * Runs a function on a detached std::thread and stands for it with an object that handles refer
 * to. start_Thread shares that object between the new thread and its handle, and returns only
 * after run has stored the thread id. The start, the suspension and the end are all passed on
 * under the one lock from wait_Lock: gate_ serves the first two, wake_Waiters the last.
 */
#include "platform/win/thread.h"

#include <functional>
#include <system_error>
#include <thread>

#include "platform/win/error.h"
#include "platform/win/handle.h"

using namespace win::detail;

namespace {

class CThreadObject final : public CWaitable {
public:
    explicit CThreadObject(bool suspended) : suspendCount_(suspended ? 1 : 0) {}

    bool is_Signaled(DWORD) const override { return exited_; }

    // Runs on the new thread: reports its id, waits while suspended, runs, and signals its end.
    void run(const std::function<DWORD()>& body) {
        {
            std::unique_lock lock(wait_Lock());
            // The id is published before the wait for resumption; the other way round,
            // start_Thread would never return for a suspended thread. The wait releases the lock,
            // so resume can take it.
            threadId_ = GetCurrentThreadId();
            gate_.notify_all();
            gate_.wait(lock, [this] { return suspendCount_ == 0; });
        }
        // The body runs without the lock, so get_ExitCode and resume are not held up while it
        // works.
        DWORD code = body();
        std::lock_guard lock(wait_Lock());
        exitCode_ = code;
        exited_ = true;
        wake_Waiters();
    }

    DWORD wait_Started() {
        std::unique_lock lock(wait_Lock());
        gate_.wait(lock, [this] { return threadId_ != 0; });
        return threadId_;
    }

    DWORD resume() {
        std::lock_guard lock(wait_Lock());
        DWORD previous = suspendCount_;
        // The count starts at 0 or 1 and only falls: for a suspended thread the first call returns
        // 1 and frees it, later calls return 0 and change nothing.
        if (suspendCount_ > 0 && --suspendCount_ == 0) gate_.notify_all();
        return previous;
    }

    DWORD get_ExitCode() const {
        std::lock_guard lock(wait_Lock());
        // A body that itself returns STILL_ACTIVE cannot be told from a running one by this value.
        return exited_ ? exitCode_ : STILL_ACTIVE;
    }

private:
    std::condition_variable gate_;
    DWORD suspendCount_;
    DWORD threadId_ = 0;
    DWORD exitCode_ = 0;
    bool exited_ = false;
};

}  // namespace

namespace win {

HANDLE start_Thread(std::function<DWORD()> body, DWORD flags, DWORD* threadId) {
    auto object = std::make_shared<CThreadObject>((flags & CREATE_SUSPENDED) != 0);
    try {
        // The thread holds its object, so it can end after every handle is closed.
        std::thread([object, body = std::move(body)] { object->run(body); }).detach();
    } catch (const std::system_error&) {
        SetLastError(ERROR_NO_SYSTEM_RESOURCES);
        return nullptr;
    }
    DWORD id = object->wait_Started();
    if (threadId) *threadId = id;
    return insert_Handle(std::move(object));
}

}  // namespace win

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD flags, LPDWORD threadId) {
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return win::start_Thread([start, parameter] { return start(parameter); }, flags, threadId);
}

std::uintptr_t _beginthreadex(void*, unsigned, unsigned (*start)(void*), void* argument, unsigned flags,
                              unsigned* threadId) {
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Starts at 0, so after a failed start the caller's threadId receives 0.
    DWORD id = 0;
    HANDLE handle =
        win::start_Thread([start, argument] { return static_cast<DWORD>(start(argument)); }, flags, &id);
    if (threadId) *threadId = id;
    return reinterpret_cast<std::uintptr_t>(handle);
}

DWORD ResumeThread(HANDLE thread) {
    auto object = find_Object<CThreadObject>(thread);
    return object ? object->resume() : static_cast<DWORD>(-1);
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
    auto object = find_Object<CThreadObject>(thread);
    if (!object) return FALSE;
    if (!exitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *exitCode = object->get_ExitCode();
    return TRUE;
}
