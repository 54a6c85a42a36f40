/*
 * Compares the thread list of win::list_ProcessThreads with threads whose state the test controls.
 * One worker is led through its states in order: it spins, then sleeps on a condition variable,
 * then ends. find_Thread looks up its entry in a fresh list, and wait_For repeats that, because
 * the listed state may lag behind the change that causes it.
 */
#include "platform/win/threadfacts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// Empty when no thread has this id. The entry is copied out, as the list ends with this function.
std::optional<win::ProcessThread> find_Thread(DWORD id) {
    const auto threads = win::list_ProcessThreads();
    const auto found = std::find_if(threads.begin(), threads.end(),
                                    [id](const win::ProcessThread& thread) { return thread.id == id; });
    return found == threads.end() ? std::nullopt : std::optional(*found);
}

// The thread's entry once `done` holds for it, or the last one seen when two seconds passed first.
template <class Done>
std::optional<win::ProcessThread> wait_For(DWORD id, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    std::optional<win::ProcessThread> seen = find_Thread(id);
    // done gets the optional itself and must cope with an empty one.
    while (!done(seen) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        seen = find_Thread(id);
    }
    return seen;
}

TEST(ThreadFacts, ListsThreadsRunningSleepingAndGone) {
    // The asking thread runs.
    const auto self = find_Thread(static_cast<DWORD>(::gettid()));
    ASSERT_TRUE(self);
    EXPECT_TRUE(self->busy);

    // A thread that spins is busy, one that waits for a signal sleeps, and an ended one is not listed.
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> spin{true};
    bool stop = false;
    // 0 means that the worker has not yet stored its id.
    std::atomic<DWORD> id{0};
    std::thread worker([&] {
        id = static_cast<DWORD>(::gettid());
        // The empty loop keeps the thread on the processor until spin is cleared.
        while (spin) {
        }
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stop; });
    });
    while (!id)
        std::this_thread::yield();

    auto spinning = find_Thread(id);
    ASSERT_TRUE(spinning);
    EXPECT_TRUE(spinning->busy);

    spin = false;
    auto sleeping = wait_For(id, [](const auto& t) { return t && !t->busy; });
    ASSERT_TRUE(sleeping);
    EXPECT_FALSE(sleeping->busy);

    {
        // Setting stop under the mutex keeps the wake-up from falling between the worker's check
        // and its sleep.
        std::lock_guard lock(mutex);
        stop = true;
    }
    wake.notify_one();
    worker.join();
    // Polled even after the join, in case the entry outlives it briefly.
    EXPECT_FALSE(wait_For(id, [](const auto& t) { return !t; }));

    const auto threads = win::list_ProcessThreads();
    EXPECT_TRUE(std::is_sorted(threads.begin(), threads.end(),
                               [](const auto& a, const auto& b) { return a.id < b.id; }));
}

}  // namespace
