// Work that runs either on the calling thread or on a worker thread of a runner: a task begins, executes and
// ends; while it executes it asks its host whether a stop was requested. A worker changes windows only
// through the UI dispatcher's send, given the host's stop token, so a stop never waits on the UI thread.
//
//     auto runner = std::make_unique<tavdlgx::CTaskRunner>();
//     runner->run(task.Get());   // back once the task has begun (or ended)
//     runner->stop();            // on the UI thread: stop, then wait while running its queued work
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

#include "platform/com/ComPtr.h"
#include "platform/com/unknown.h"

namespace tavdlgx {

// The code a task ends with when it saw a stop.
inline constexpr HRESULT kTaskStopped = 157;

class ITaskHost {
public:
    virtual bool stop_Requested() const = 0;
    // What the task hands the dispatcher's send, so that a stop ends a wait on the UI thread.
    virtual std::stop_token stop_Token() const = 0;

protected:
    ~ITaskHost() = default;
};

struct ITask : IUnknown {
    TAV_INTERFACE(ITask, IUnknown, "3FD485B5-6664-41B7-95F0-3FC8CC6ED269")
    // A failure ends the run before execute.
    virtual HRESULT begin() = 0;
    // Host null: on the calling thread, never stopped.
    virtual HRESULT execute(ITaskHost* host) = 0;
    virtual HRESULT end() = 0;
};

// begin, execute and end on the calling thread; the first failure is the result and ends the run.
HRESULT run_Task(ITask* task);

class CTaskRunner final : public ITaskHost {
public:
    CTaskRunner() = default;
    // Stops a task still running.
    ~CTaskRunner();
    CTaskRunner(const CTaskRunner&) = delete;
    CTaskRunner& operator=(const CTaskRunner&) = delete;

    // Starts the task on a worker thread and returns begin's result once it has answered; after a failed
    // begin the worker has ended. A task still running is stopped first; E_INVALIDARG without a task.
    HRESULT run(ITask* task);
    // Requests the stop and waits for the worker; on the UI thread the dispatcher's queued work runs
    // meanwhile. S_OK, also when nothing runs.
    HRESULT stop();
    // Waits for the worker as stop does, without requesting a stop.
    HRESULT wait();
    bool is_Running() const { return running_; }
    // The result of the last run: that of a failed begin, else that of execute (S_OK before).
    HRESULT last_Result() const { return result_; }

    bool stop_Requested() const override { return stop_.stop_requested(); }
    std::stop_token stop_Token() const override { return stop_.get_token(); }

private:
    void join();

    // The run's stop, made before its worker starts: the worker asks it while the member that holds the
    // worker is still being assigned.
    std::stop_source stop_;
    std::jthread worker_;
    std::mutex mutex_;
    std::condition_variable ended_;
    std::atomic<bool> running_ = false;
    std::atomic<HRESULT> result_ = S_OK;
};

}  // namespace tavdlgx
