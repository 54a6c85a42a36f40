#include "Addinyard/progress/Progress.h"

#include <atomic>
#include <chrono>
#include <memory>

#include "Addinyard/progress/CProgressThread.h"
#include "general/GuiBridge.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "platform/ui/UiDispatcher.h"
#include "platform/ui/services.h"

namespace addinyard::progress {

namespace {

// Shared by the run's thread and the window: each is one word written by one side.
std::atomic<bool> g_abort{false};
std::unique_ptr<CProgressThread> g_window;
CProgressDlg* g_bar = nullptr;  // the window's bar while it is shown
long long g_startTime = 0;
int g_lastSeconds = -1;

long long now_Milliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() + 1;
}

// a * b / c rounded half away from zero, in 64 bits (MulDiv's rule without its 32-bit product limit).
long long mul_Div(long long a, long long b, long long c) {
    if (c == 0) return -1;
    const long long product = a * b;
    const long long half = (c < 0 ? -c : c) / 2;
    return ((product < 0) != (c < 0) ? product - half : product + half) / c;
}

template <class Task>
void on_Window(Task task) {
    ui::UiDispatcher::instance().send(task);
}

void open_Window() {
    // Without a display there is no window; the run goes on without one.
    if (!general::get_Gui()) return;
    on_Window([] {
        if (g_window) return;
        g_window = std::make_unique<CProgressThread>(g_abort);
        g_window->show(true);
        g_bar = &g_window->dialog();
    });
    g_lastSeconds = -1;
}

}  // namespace

std::uint8_t test_Abort() {
    return g_abort ? 1 : 0;
}

void report_Progress(std::int32_t done, std::int32_t total) {
    // The window (and the caller's own windows) stay alive while the filter works on this thread.
    if (ui::IGuiServices* gui = general::get_Gui(); gui && gui->is_UiThread()) gui->pump();
    const long long now = now_Milliseconds();
    if (g_startTime <= 0 || done <= 0) {
        g_startTime = now;
        return;
    }
    open_Window();
    if (!g_bar) return;
    const int position = int(mul_Div(done, 100, total));
    const int seconds = int(mul_Div(now - g_startTime, static_cast<long long>(total) - done,
                                    static_cast<long long>(done) * 1000));
    on_Window([&] {
        if (!g_bar) return;
        g_bar->set_Position(position);
        if (seconds != g_lastSeconds) {
            g_bar->set_Text(text::format(u"still %d seconds remaining", seconds));
            g_lastSeconds = seconds;
        }
    });
}

void close_Window(bool show) {
    if (g_bar) {
        on_Window([show] {
            if (!g_window) return;
            g_window->show(show);
            if (!show) {
                g_bar = nullptr;
                g_window.reset();
            }
        });
    }
    g_startTime = 0;
}

CProgressThread* current_Window() {
    return g_window.get();
}

}  // namespace addinyard::progress
