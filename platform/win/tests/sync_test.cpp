/*
 * Exercises the Win32 events, mutexes, critical sections, interlocked operations and thread
 * handles with real threads. A wait with timeout 0 serves as a probe of an object's state, and on
 * an auto-reset event a successful probe also uses the signal up, so the order of the probes
 * matters. Where a test shows that something does not happen, it first sleeps about 20 ms to give
 * the other thread time to do it. The named mutex test also swaps XDG_RUNTIME_DIR for a temporary
 * folder, so that it can look at the lock files.
 */
#include "platform/win/sync.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/testing/TempFolder.h"
#include "platform/win/error.h"
#include "platform/win/thread.h"
#include "platform/win/time.h"

namespace {

// Events that close themselves at the end of a test.
class Events {
public:
    // The handle stays owned by this object, so a test must not close it as well. The named-event
    // test reads the last error right after this call, so nothing that changes it may follow
    // CreateEventW here.
    HANDLE add(bool manual, bool signaled, const char16_t* name = nullptr) {
        handles_.push_back(CreateEventW(nullptr, manual, signaled, name));
        return handles_.back();
    }
    // Threads that wait on these events must be joined before this runs.
    ~Events() {
        for (HANDLE h : handles_)
            CloseHandle(h);
    }

private:
    std::vector<HANDLE> handles_;
};

TEST(WinEvents, ManualEventsStaySetAutoEventsReleaseOneWaiter) {
    Events events;
    HANDLE manual = events.add(true, false);
    HANDLE automatic = events.add(false, true);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    SetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    // The second wait succeeds too, because a wait leaves a manual-reset event set.
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    ResetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 10), WAIT_TIMEOUT);

    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    // The event was created set, and the wait before this one took that signal.
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);

    // Two threads wait on one auto-reset event: each SetEvent lets exactly one through.
    std::atomic<int> passed{0};
    // The comma makes the count rise only after the wait has returned.
    std::thread a([&] { WaitForSingleObject(automatic, INFINITE), ++passed; });
    std::thread b([&] { WaitForSingleObject(automatic, INFINITE), ++passed; });
    SetEvent(automatic);
    while (passed.load() < 1)
        Sleep(1);
    // One thread is through by now; the pause gives the other time to slip past on the same
    // signal, which the next check would show.
    Sleep(20);
    EXPECT_EQ(passed.load(), 1);
    // This comes only after the first signal was taken. Two calls in a row could set an event that
    // is already set, and one thread would then wait forever.
    SetEvent(automatic);
    a.join();
    b.join();
    EXPECT_EQ(passed.load(), 2);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);
}

TEST(WinEvents, WaitForAnyAndAll) {
    // When several events are set, a wait for any reports the lowest index and resets that event
    // alone. In the second row events 1 and 2 are set, the result is WAIT_OBJECT_0 + 1, and event
    // 2 is still set afterwards.
    const struct {
        bool waitAll;
        bool first, second, third;  // initial states of three auto-reset events
        DWORD result;
        bool firstAfter, secondAfter, thirdAfter;
    } cases[] = {
        {false, false, false, false, WAIT_TIMEOUT, false, false, false},
        {false, false, true, true, WAIT_OBJECT_0 + 1, false, false, true},
        {false, true, true, true, WAIT_OBJECT_0, false, true, true},
        // A wait for all takes nothing until it can take everything.
        {true, true, false, true, WAIT_TIMEOUT, true, false, true},
        {true, true, true, true, WAIT_OBJECT_0, false, false, false},
    };
    for (const auto& c : cases) {
        // Each case needs fresh events, because the wait and the probes after it reset the ones
        // they find set.
        Events events;
        HANDLE handles[] = {events.add(false, c.first), events.add(false, c.second),
                            events.add(false, c.third)};
        EXPECT_EQ(WaitForMultipleObjects(3, handles, c.waitAll, 5), c.result);
        EXPECT_EQ(WaitForSingleObject(handles[0], 0) == WAIT_OBJECT_0, c.firstAfter);
        EXPECT_EQ(WaitForSingleObject(handles[1], 0) == WAIT_OBJECT_0, c.secondAfter);
        EXPECT_EQ(WaitForSingleObject(handles[2], 0) == WAIT_OBJECT_0, c.thirdAfter);
    }
}

TEST(WinEvents, WaitForAllWakesWhenTheLastOneIsSet) {
    Events events;
    // The first event is set from the start, so the wait depends on the second one alone.
    HANDLE handles[] = {events.add(true, true), events.add(false, false)};
    std::thread setter([&] {
        // The pause lets the main thread block first, so that the wait has to be woken rather than
        // succeed at once.
        Sleep(20);
        SetEvent(handles[1]);
    });
    EXPECT_EQ(WaitForMultipleObjects(2, handles, TRUE, INFINITE), WAIT_OBJECT_0);
    setter.join();
}

TEST(WinEvents, BadWaitsFail) {
    Events events;
    HANDLE event = events.add(true, true);
    // A wait for all refuses a list that names the same handle twice, even though the event is set
    // and the wait could otherwise succeed.
    HANDLE twice[] = {event, event};
    EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(WaitForMultipleObjects(0, twice, FALSE, 0), WAIT_FAILED);
    // Created outside Events, since the test closes it itself and a second close would follow
    // otherwise.
    HANDLE stale = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    CloseHandle(stale);
    EXPECT_EQ(WaitForSingleObject(stale, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetEvent(stale));
}

TEST(WinEvents, NamesShareOneObjectWithinTheProcess) {
    Events events;
    HANDLE first = events.add(true, false, u"tav-test-event");
    // Both calls return a valid handle, so only the last error tells a caller whether the object
    // is new. It therefore has to be cleared on success.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    HANDLE second = events.add(false, true, u"tav-test-event");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    ASSERT_NE(second, nullptr);
    // Each handle is closed on its own, though both lead to the same event.
    EXPECT_NE(first, second);
    SetEvent(second);
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
    // Events and mutexes share one set of names, so a name in use by an event cannot be opened as
    // a mutex.
    EXPECT_EQ(CreateMutexW(nullptr, FALSE, u"tav-test-event"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(WinMutexes, RecursiveOwnershipByOneThread) {
    // TRUE makes this thread the owner at once, with a hold count of 1. The wait that follows
    // raises it to 2, so two releases are needed before another thread can enter.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // the owner enters again
    // releasedByOther starts as TRUE so that the check below fails unless ReleaseMutex really
    // returned FALSE.
    DWORD other = 0, releasedByOther = TRUE, error = 0;
    std::thread([&] {
        other = WaitForSingleObject(mutex, 10);
        releasedByOther = ReleaseMutex(mutex);
        // The last error belongs to the thread that made the call, so it has to be read in here
        // and carried out.
        error = GetLastError();
    }).join();
    EXPECT_EQ(other, WAIT_TIMEOUT);
    EXPECT_FALSE(releasedByOther);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_NOT_OWNER));

    std::atomic<bool> taken{false};
    std::thread waiter([&] {
        WaitForSingleObject(mutex, INFINITE);
        taken = true;
        ReleaseMutex(mutex);
    });
    // The count falls from 2 to 1, and the waiter must stay blocked.
    EXPECT_TRUE(ReleaseMutex(mutex));
    Sleep(20);
    EXPECT_FALSE(taken.load());  // still held once
    EXPECT_TRUE(ReleaseMutex(mutex));
    waiter.join();
    EXPECT_TRUE(taken.load());
    // The waiter has released the mutex and nobody owns it now, so its former owner is refused as
    // well.
    EXPECT_FALSE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

TEST(WinCriticalSections, RecursiveAndExclusive) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    BOOL otherEntered = TRUE;
    // The try must come back with FALSE instead of blocking, or the join would never return.
    std::thread([&] { otherEntered = TryEnterCriticalSection(&section); }).join();
    EXPECT_FALSE(otherEntered);
    // Two entries by this thread need two leaves; with one missing, the threads below would block
    // forever.
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);

    // A plain long on purpose: only the section keeps the increments apart. Without it some would
    // be lost and the sum would fall short of 4 * 5000.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                win::CCriticalSectionLock lock(section);
                ++counter;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 20000);
    DeleteCriticalSection(&section);
}

TEST(WinInterlocked, OperationsReturnWhatTheOriginalReturns) {
    // Increment and decrement return the new value, the exchanges return the old one. The value
    // runs 5, 6, 5, 9, 12 and, after the compare that matches, 1.
    volatile LONG value = 5;
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    EXPECT_EQ(InterlockedExchange(&value, 9), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 9);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 0), 12);  // no match: unchanged
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 12), 12);
    EXPECT_EQ(value, 1);
    int target = 0;
    PVOID volatile pointer = nullptr;
    // The pointer is null and matches the comparand, so &target is stored; the exchange below then
    // hands it back.
    EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, &target, nullptr), nullptr);
    EXPECT_EQ(InterlockedExchangePointer(&pointer, nullptr), &target);

    volatile ULONG references = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
                InterlockedIncrement(&references);
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(references, 80000u);
}

DWORD return_Parameter(LPVOID parameter) {
    // The parameter comes back as the exit code, cut to 32 bits, so the 7 passed in below can be
    // traced through the thread.
    return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(parameter));
}

TEST(WinThreads, HandlesSignalTheEndAndGiveTheExitCode) {
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, return_Parameter, reinterpret_cast<LPVOID>(7), 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());
    // The exit code is final only once the handle is signaled, so the wait has to come first.
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 7u);
    CloseHandle(thread);

    unsigned runtimeId = 0;
    // The handle comes back as an integer with 0 for failure, hence the casts below.
    auto handle = _beginthreadex(
        nullptr, 0, [](void*) -> unsigned { return 3; }, nullptr, 0, &runtimeId);
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(WaitForSingleObject(reinterpret_cast<HANDLE>(handle), INFINITE), WAIT_OBJECT_0);
    GetExitCodeThread(reinterpret_cast<HANDLE>(handle), &code);
    EXPECT_EQ(code, 3u);
    CloseHandle(reinterpret_cast<HANDLE>(handle));
}

TEST(WinThreads, SuspendedThreadsWaitForResume) {
    // Static because the thread function is a lambda without captures, as a plain function pointer
    // requires. It is reset on the next line because it would keep its value if the test ran again
    // in the same process.
    static std::atomic<bool> ran;
    ran = false;
    // Manual-reset, so that the thread's own wait does not use up the signal that the wait for all
    // needs later.
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID event) -> DWORD {
            ran = true;
            return WaitForSingleObject(static_cast<HANDLE>(event), INFINITE);
        },
        event, CREATE_SUSPENDED, nullptr);
    Sleep(20);
    EXPECT_FALSE(ran.load());
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, STILL_ACTIVE);
    // The return value is the suspend count before the call: 1 from CREATE_SUSPENDED, then 0 for a
    // thread that already runs.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(ResumeThread(thread), 0u);
    // Threads and events wait together.
    HANDLE both[] = {thread, event};
    // Neither can be signaled yet: the event is unset and the thread is blocked on it.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 10), WAIT_TIMEOUT);
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    // An ended thread's handle stays signaled, so it can be waited on again.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ran.load());
    CloseHandle(thread);
    CloseHandle(event);
    EXPECT_EQ(ResumeThread(thread), static_cast<DWORD>(-1));
}

// A named mutex shows itself to other processes as a lock file in the runtime folder; a name cannot point
// the file elsewhere, and a holder in another process (here: another open of the file) answers
// ERROR_ALREADY_EXISTS.
TEST(WinMutexes, NamedMutexHoldsALockFileOthersSee) {
    tavtest::TempFolder folder;
    const char* before = std::getenv("XDG_RUNTIME_DIR");
    // A copy is needed, because setenv may invalidate the pointer that getenv returned.
    const std::string saved = before ? before : "";
    setenv("XDG_RUNTIME_DIR", folder.path().c_str(), 1);

    HANDLE first = CreateMutexW(nullptr, FALSE, u"{6889DFBA-3F51-485E-AAEE-572884E8B0DB}");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    const std::string lock = folder.path("{6889DFBA-3F51-485E-AAEE-572884E8B0DB}.lock");
    EXPECT_TRUE(std::filesystem::exists(lock));
    // Closed before the next part, so that the ERROR_ALREADY_EXISTS there comes from the lock on
    // the file and not from a mutex still open in this process.
    CloseHandle(first);

    int other = ::open(lock.c_str(), O_RDWR);
    ASSERT_GE(other, 0);
    // flock ties a lock to the open file and not to the process, which lets this descriptor play
    // the other process. Even a shared lock counts as a holder.
    ASSERT_EQ(::flock(other, LOCK_SH), 0);
    HANDLE second = CreateMutexW(nullptr, FALSE, u"{6889DFBA-3F51-485E-AAEE-572884E8B0DB}");
    // A name already in use elsewhere is no failure: the caller still gets a handle.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    CloseHandle(second);
    ::close(other);

    HANDLE escaping = CreateMutexW(nullptr, FALSE, u"../x/y");
    ASSERT_NE(escaping, nullptr);
    // Each '/' in the name becomes '_', which keeps the file inside the runtime folder.
    EXPECT_TRUE(std::filesystem::exists(folder.path(".._x_y.lock")));
    CloseHandle(escaping);

    // A variable that was not set must be removed again, since an empty value is not the same as
    // none.
    if (before)
        setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
