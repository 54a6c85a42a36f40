/*
 * Hands tasks from any thread to the UI thread through one queue under a mutex. A wake-up through
 * wx leads to drain, which runs the tasks one by one outside the lock.
 */
#include "platform/ui/UiDispatcher.h"

#include <wx/app.h>

#include "platform/ui/App.h"

namespace ui {

UiDispatcher& UiDispatcher::instance() {
    static UiDispatcher dispatcher;
    return dispatcher;
}

// Without an application object the task just stays queued for a later wake-up or drain.
void UiDispatcher::schedule() {
    // Call with mutex_ held. One wake-up drains everything queued until then.
    if (scheduled_ || !wxTheApp) return;
    scheduled_ = true;
    wxTheApp->CallAfter([this] { drain(); });
}

void UiDispatcher::post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    queue_.push_back(std::move(task));
    schedule();
}

bool UiDispatcher::run_Sent(const std::function<void()>& task, std::stop_token stop) {
    if (is_UiThread()) {
        // Keep the order: what was posted before runs first.
        drain();
        task();
        return true;
    }
    // Shared with the queued function, which may outlive a sender that gave up.
    auto sent = std::make_shared<Sent>();
    {
        std::lock_guard lock(mutex_);
        if (stopped_ || !wxTheApp) return false;
        queue_.push_back([sent, &task] {
            {
                std::lock_guard started(sent->mutex);
                if (sent->dropped) return;  // the sender gave up: `task` is gone
                sent->started = true;
            }
            task();
            std::lock_guard done(sent->mutex);
            sent->finished = true;
            sent->done.notify_all();
        });
        waiting_.push_back(sent);
        schedule();
    }
    bool finished;
    {
        std::unique_lock lock(sent->mutex);
        sent->done.wait(lock, stop, [&] { return sent->finished || sent->dropped; });
        if (!sent->finished) {
            // A task that runs already is waited for; one that has not started never will.
            if (sent->started) {
                // The task refers to the sender's local variables, so returning while it runs
                // would leave it with dead references.
                sent->done.wait(lock, [&] { return sent->finished; });
            } else {
                sent->dropped = true;
            }
        }
        finished = sent->finished;
    }
    std::lock_guard lock(mutex_);
    std::erase(waiting_, sent);
    return finished;
}

void UiDispatcher::drain() {
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            // Cleared before the task runs, so a post made meanwhile asks for a new wake-up.
            scheduled_ = false;
            if (queue_.empty()) return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        task();
    }
}

void UiDispatcher::stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    queue_.clear();
    for (auto& sent : waiting_) {
        // Locks are taken in the order mutex_, then the sender's; run_Sent releases its own before
        // taking mutex_ again, or the two could deadlock.
        std::lock_guard done(sent->mutex);
        sent->dropped = true;
        sent->done.notify_all();
    }
}

}  // namespace ui
