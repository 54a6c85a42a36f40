#include "TavDlgX/tasks/TaskRunner.h"

#include <chrono>
#include <future>

#include "platform/com/coinit.h"
#include "platform/ui/App.h"
#include "platform/ui/UiDispatcher.h"

namespace tavdlgx {

HRESULT run_Task(ITask* task) {
    if (!task) return E_INVALIDARG;
    HRESULT hr = task->begin();
    if (FAILED(hr)) return hr;
    hr = task->execute(nullptr);
    // End is not called after a failure.
    if (FAILED(hr)) return hr;
    return task->end();
}

CTaskRunner::~CTaskRunner() {
    stop();
}

HRESULT CTaskRunner::run(ITask* task) {
    if (!task) return E_INVALIDARG;
    // One task at a time: an earlier one is stopped first.
    stop();
    running_ = true;
    result_ = S_OK;
    std::promise<HRESULT> begun;
    std::future<HRESULT> answer = begun.get_future();
    stop_ = std::stop_source();
    worker_ =
        std::jthread([this, task = ComPtr<ITask>(task), begun = std::move(begun)](std::stop_token) mutable {
            // The worker is an apartment of its own.
            HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_SPEED_OVER_MEMORY);
            const bool initialized = SUCCEEDED(hr);
            if (initialized) hr = task->begin();
            if (FAILED(hr)) result_ = hr;
            begun.set_value(hr);
            if (SUCCEEDED(hr)) {
                result_ = task->execute(this);
                task->end();
            }
            task.Reset();
            if (initialized) CoUninitialize();
            std::lock_guard lock(mutex_);
            running_ = false;
            ended_.notify_all();
        });
    const HRESULT started = answer.get();
    // A task that did not begin is over when run returns.
    if (FAILED(started)) join();
    return started;
}

HRESULT CTaskRunner::stop() {
    if (worker_.joinable()) stop_.request_stop();
    join();
    return S_OK;
}

HRESULT CTaskRunner::wait() {
    join();
    return S_OK;
}

void CTaskRunner::join() {
    if (!worker_.joinable()) return;
    if (ui::is_UiThread()) {
        // The worker may be waiting for the UI thread: run what it queued until it has ended.
        std::unique_lock lock(mutex_);
        while (running_) {
            lock.unlock();
            ui::UiDispatcher::instance().drain();
            lock.lock();
            ended_.wait_for(lock, std::chrono::milliseconds(2), [this] { return !running_; });
        }
    }
    worker_.join();
    // What the worker posted last (its end message) arrives before the caller goes on.
    if (ui::is_UiThread()) ui::UiDispatcher::instance().drain();
}

}  // namespace tavdlgx
