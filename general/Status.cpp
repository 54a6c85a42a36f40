// IStatus: the status window of the general library, in the GUI layer's UI thread or, without a display,
// as state that writes its message lines to the log.
#include <chrono>
#include <new>

#include "general/GuiBridge.h"
#include "general/IStatus.h"
#include "general/StatusWindow.h"
#include "platform/resources/resources.h"

namespace general {

namespace {

// An address within this library, to find its module.
const char kInThisLibrary = 0;

// Without a display: commands run at once in the caller's thread.
class CHeadlessHost : public IStatusHost {
public:
    void send(std::function<void()> task) override { task(); }
    void post(std::function<void()> task) override { task(); }
    std::unique_ptr<ui::IStatusView> new_View(ui::IStatusEvents*) override { return nullptr; }
};

// With a display: commands run in the UI thread. A creator that is the UI thread runs them at once and lets
// the window handle its events at most every 100 ms, so Cancel works while it is busy.
class CGuiHost : public IStatusHost {
public:
    explicit CGuiHost(ui::IGuiServices* gui) : gui_(gui) {}

    void send(std::function<void()> task) override {
        if (gui_->is_UiThread()) {
            task();
            pump();
        } else {
            gui_->send(std::move(task));
        }
    }
    void post(std::function<void()> task) override {
        if (gui_->is_UiThread()) {
            task();
            pump();
        } else {
            gui_->post(std::move(task));
        }
    }
    std::unique_ptr<ui::IStatusView> new_View(ui::IStatusEvents* events) override {
        // The icons are this library's.
        return gui_->new_StatusView(events, res::module_Of(&kInThisLibrary));
    }

private:
    void pump() {
        auto now = std::chrono::steady_clock::now();
        if (now - lastPump_ < std::chrono::milliseconds(100)) return;
        lastPump_ = now;
        gui_->pump();
    }

    ui::IGuiServices* gui_;
    std::chrono::steady_clock::time_point lastPump_ = std::chrono::steady_clock::now();
};

class CStatus : public IStatus {
public:
    explicit CStatus(std::unique_ptr<CStatusWindow> window) : window_(std::move(window)) {}

    void release() override { delete this; }
    int is_Canceled() override { return window_ ? window_->is_Canceled() : 0; }
    int set_Texts(LPCWSTR line1, LPCWSTR line2) override {
        return window_ ? window_->set_Texts(line1, line2) : 0;
    }
    int add_Progress(int id, int lower, int upper, LPCWSTR caption) override {
        return window_ ? window_->add_Progress(id, lower, upper, caption) : 0;
    }
    int remove_Progress(int id) override {
        return window_ ? window_->remove_Item(id, StatusItemKind::Progress) : 0;
    }
    int set_Range(int id, int lower, int upper) override {
        return window_ ? window_->set_Range(id, lower, upper) : 0;
    }
    int set_Position(int id, int position) override {
        return window_ ? window_->set_Position(id, position) : 0;
    }
    int step_Position(int id) override { return window_ ? window_->step_Position(id) : 0; }
    int add_MessageList(int id, LPCWSTR) override { return window_ ? window_->add_MessageList(id) : 0; }
    int add_Message(int id, LPCWSTR line) override { return window_ ? window_->add_Message(id, line) : 0; }
    int remove_MessageList(int id) override {
        return window_ ? window_->remove_Item(id, StatusItemKind::MessageList) : 0;
    }
    int set_Title(LPCWSTR text) override { return window_ ? window_->set_Title(text) : 0; }

private:
    std::unique_ptr<CStatusWindow> window_;
};

std::unique_ptr<IStatusHost> make_Host() {
    if (ui::IGuiServices* gui = get_Gui()) return std::make_unique<CGuiHost>(gui);
    return std::make_unique<CHeadlessHost>();
}

}  // namespace

}  // namespace general

extern "C" TAV_EXPORT IStatus* NewStatus() {
    std::unique_ptr<general::CStatusWindow> window;
    try {
        window = std::make_unique<general::CStatusWindow>(general::make_Host());
    } catch (...) {
        // Without its window the object answers 0 to everything.
    }
    return new (std::nothrow) general::CStatus(std::move(window));
}
