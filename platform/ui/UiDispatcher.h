// Work for the UI thread from any thread: post runs a task later, send runs it and waits. Tasks run in the
// order they were given, posted and sent alike.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <type_traits>

namespace ui {

class UiDispatcher {
public:
    static UiDispatcher& instance();

    // Queues the task and wakes the UI thread. Dropped once the toolkit has stopped.
    void post(std::function<void()> task);

    // Runs f on the UI thread (at once when called there) and returns its result; nothing (nullopt, or false
    // for a void f) when the stop token fires or the toolkit stops first.
    template <class F>
    auto send(F&& f, std::stop_token stop = {}) {
        using R = std::invoke_result_t<F>;
        if constexpr (std::is_void_v<R>) {
            return run_Sent([&] { f(); }, stop);
        } else {
            std::optional<R> result;
            run_Sent([&] { result.emplace(f()); }, stop);
            return result;
        }
    }

    // On the UI thread: runs every queued task.
    void drain();
    // The toolkit has ended: queued and later tasks are dropped, waiting senders return.
    void stop();

private:
    struct Sent {
        std::mutex mutex;
        std::condition_variable_any done;
        bool started = false;
        bool finished = false;
        bool dropped = false;
    };

    bool run_Sent(const std::function<void()>& task, std::stop_token stop);
    void schedule();

    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    std::deque<std::shared_ptr<Sent>> waiting_;
    bool stopped_ = false;
    bool scheduled_ = false;
};

}  // namespace ui
