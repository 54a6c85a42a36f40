/*
 * Takes the timer service's place while it lives and puts the former one back at the end. Due
 * times are absolute on a clock that starts at zero and moves only in `advance`, so ticks come in
 * a repeatable order.
 */
#include "platform/ui/testing/FakeTimers.h"

#include <algorithm>

namespace ui::testing {

FakeTimers::FakeTimers() : before_(TimerService::install(this)) {}

FakeTimers::~FakeTimers() {
    TimerService::install(before_);
}

void FakeTimers::start(HWND window, UINT_PTR id, UINT ms) {
    // A second start with the same window and id replaces the first, and its period begins anew.
    stop(window, id);
    // A period of 0 would never move the due time on, and `advance` would loop forever.
    const std::chrono::milliseconds period(ms > 0 ? ms : 1);
    timers_.push_back({window, id, period, now_ + period});
}

bool FakeTimers::stop(HWND window, UINT_PTR id) {
    return std::erase_if(timers_, [&](const Timer& t) { return t.window == window && t.id == id; }) > 0;
}

void FakeTimers::stop_All(HWND window) {
    std::erase_if(timers_, [&](const Timer& t) { return t.window == window; });
}

void FakeTimers::advance(std::chrono::milliseconds time) {
    const auto end = now_ + time;
    for (;;) {
        // The timer due first; a tick may start or kill timers, so look again each time.
        auto next = std::min_element(timers_.begin(), timers_.end(),
                                     [](const Timer& a, const Timer& b) { return a.due < b.due; });
        if (next == timers_.end() || next->due > end) break;
        now_ = next->due;
        // Due time and ids are settled before firing, because a tick may change the vector and
        // invalidate `next`. With a period of 10, advancing 25 from zero fires at 10 and 20 and
        // leaves 30 due.
        next->due += next->period;
        const HWND window = next->window;
        const UINT_PTR id = next->id;
        if (!fire(window, id)) stop(window, id);
    }
    now_ = end;
}

}  // namespace ui::testing
