// Window timers: SetTimer/KillTimer of a window over one service of the process, wx timers by default and a
// fake clock in tests. A timer fires WM_TIMER (OnTimer) at its window every period until it is killed or
// its window goes.
#pragma once

#include "platform/win/types.h"

namespace ui {

class TimerService {
public:
    virtual ~TimerService() = default;

    // The service timers use now.
    static TimerService& current();
    // Puts another service in place (null: the wx timers again); the one before.
    static TimerService* install(TimerService* service);

    // Starts the window's timer `id`, replacing one of the same id.
    virtual void start(HWND window, UINT_PTR id, UINT ms) = 0;
    // False when the window had no such timer.
    virtual bool stop(HWND window, UINT_PTR id) = 0;
    virtual void stop_All(HWND window) = 0;

protected:
    // Delivers one tick; false when the window is gone (the service then drops the timer).
    static bool fire(HWND window, UINT_PTR id);
};

}  // namespace ui
