// A clock of the test's own for window timers: while it lives, SetTimer starts no wx timer, and advance
// moves the clock, firing every timer that falls due in time order.
#pragma once

#include <chrono>
#include <vector>

#include "platform/ui/TimerService.h"

namespace ui::testing {

class FakeTimers : public TimerService {
public:
    FakeTimers();
    ~FakeTimers() override;

    void advance(std::chrono::milliseconds time);
    // The timers running now.
    std::size_t get_Count() const { return timers_.size(); }

    void start(HWND window, UINT_PTR id, UINT ms) override;
    bool stop(HWND window, UINT_PTR id) override;
    void stop_All(HWND window) override;

private:
    struct Timer {
        HWND window;
        UINT_PTR id;
        std::chrono::milliseconds period;
        std::chrono::milliseconds due;
    };
    std::vector<Timer> timers_;
    std::chrono::milliseconds now_{0};
    TimerService* before_;
};

}  // namespace ui::testing
