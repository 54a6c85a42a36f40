/*
 * Keeps repeating timers in a map ordered by window and id, and turns each tick into a WM_TIMER
 * message sent to the window. A tick that finds its window gone stops its own timer. Callers reach
 * the service through current, which prefers an installed one to the wx timers.
 */
#include "platform/ui/TimerService.h"

#include <wx/app.h>
#include <wx/timer.h>

#include <map>
#include <memory>
#include <utility>

#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/messages.h"

namespace ui {

namespace {

class WxTimers : public TimerService {
public:
    void start(HWND window, UINT_PTR id, UINT ms) override {
        // Retires a timer of the same id first; overwriting its map entry could delete it in the
        // middle of its own tick.
        stop(window, id);
        auto timer = std::make_shared<Timer>(*this, window, id);
        timers_[{window, id}] = timer;
        timer->Start(static_cast<int>(ms > 0 ? ms : 1));
    }

    bool stop(HWND window, UINT_PTR id) override {
        auto found = timers_.find({window, id});
        if (found == timers_.end()) return false;
        retire(std::move(found->second));
        timers_.erase(found);
        return true;
    }

    void stop_All(HWND window) override {
        // Keys sort by window first, so a window's timers lie side by side from id 0 on.
        for (auto it = timers_.lower_bound({window, 0}); it != timers_.end() && it->first.first == window;) {
            retire(std::move(it->second));
            it = timers_.erase(it);
        }
    }

private:
    class Timer : public wxTimer {
    public:
        Timer(WxTimers& owner, HWND window, UINT_PTR id) : owner_(owner), window_(window), id_(id) {}
        void Notify() override {
            if (!fire(window_, id_)) owner_.stop(window_, id_);
        }

    private:
        WxTimers& owner_;
        HWND window_;
        UINT_PTR id_;
    };

    // A timer may be stopped from its own tick: it is deleted once the tick is over.
    static void retire(std::shared_ptr<Timer> timer) {
        timer->Stop();
        // The empty call holds a reference until the event loop runs it.
        if (wxTheApp) wxTheApp->CallAfter([timer] {});
    }

    std::map<std::pair<HWND, UINT_PTR>, std::shared_ptr<Timer>> timers_;
};

TimerService* g_installed = nullptr;

}  // namespace

TimerService& TimerService::current() {
    static WxTimers timers;
    return g_installed ? *g_installed : timers;
}

// Only the pointer changes: running timers stay with the service that started them.
TimerService* TimerService::install(TimerService* service) {
    TimerService* before = g_installed;
    g_installed = service;
    return before;
}

bool TimerService::fire(HWND window, UINT_PTR id) {
    if (!window_Of(window)) return false;
    SendMessage(window, WM_TIMER, id, 0);
    return true;
}

}  // namespace ui
