// Timers, mouse capture, the libraries' application objects and the wait that keeps windows drawn.
#include <gtest/gtest.h>

#include "platform/ui/App.h"
#include "platform/ui/ModuleApp.h"
#include "platform/ui/services.h"
#include "platform/ui/testing/FakeTimers.h"
#include "platform/ui/testing/testing.h"
#include "platform/ui/tests/probe_window.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using ui::testing::pump;
using ui::testing::pump_Until;
using uitest::ProbeWindow;

struct Shown {
    Shown() : frame(new wxFrame(nullptr, wxID_ANY, "runtime")), panel(new wxPanel(frame)) {
        frame->Show();
        pump();
    }
    ~Shown() {
        frame->Destroy();
        pump();
    }
    wxFrame* frame;
    wxPanel* panel;
};

// A long task pumps after every record; pumps close together leave the toolkit alone, but never an event
// that is waiting in the queue.
TEST(Pump, QueuedEventsAreHandledByEveryPumpHoweverClose) {
    ui::IGuiServices* gui = TavGetGuiServices();
    ASSERT_TRUE(gui && gui->start());
    pump();
    int handled = 0;
    for (int round = 1; round <= 3; ++round) {
        wxTheApp->CallAfter([&] { ++handled; });
        gui->pump();
        EXPECT_EQ(handled, round);
    }
}

// While the program waits for work elsewhere, before its loop runs, a window it shows is drawn and the idle
// pass runs as in a loop; what the user typed meanwhile waits for the loop.
TEST(DrawWhile, DrawsAndIdlesWhileTheUsersInputWaits) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "drawn");
    auto* panel = new wxPanel(frame);
    int painted = 0, idled = 0, typed = 0;
    panel->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
        wxPaintDC dc(panel);
        ++painted;
    });
    // Idle handlers that leave a pump's passes alone (the bars' fits) see a loop that is not yielding.
    bool waiting = false, looping = true;
    frame->Bind(wxEVT_IDLE, [&](wxIdleEvent& event) {
        const wxEventLoopBase* loop = wxEventLoopBase::GetActive();
        if (waiting) {
            ++idled;
            looping = looping && loop && !loop->IsYielding();
        }
        event.Skip();
    });
    panel->Bind(wxEVT_CHAR, [&](wxKeyEvent&) { ++typed; });
    frame->Show();
    auto* key = new wxKeyEvent(wxEVT_CHAR);
    key->SetEventObject(panel);
    panel->GetEventHandler()->QueueEvent(key);
    const auto limit = std::chrono::steady_clock::now() + 30s;
    {
        // As in the program's start-up, before its loop runs: no loop is active.
        wxEventLoopActivator none(nullptr);
        waiting = true;
        ui::draw_While([&] {
            std::this_thread::sleep_for(1ms);
            return !(painted && idled) && std::chrono::steady_clock::now() < limit;
        });
        waiting = false;
    }
    EXPECT_GT(painted, 0);
    EXPECT_GT(idled, 0);
    EXPECT_TRUE(looping);
    EXPECT_EQ(typed, 0);
    EXPECT_TRUE(pump_Until([&] { return typed > 0; }));
    EXPECT_EQ(typed, 1);
    frame->Destroy();
    pump();
}

TEST(Timers, AFakeClockFiresEveryPeriodUntilTheTimerIsKilled) {
    Shown shown;
    ui::testing::FakeTimers timers;
    ProbeWindow probe(shown.panel);
    constexpr UINT_PTR kBlink = 0x707267;
    EXPECT_EQ(probe.SetTimer(kBlink, 500), kBlink);
    timers.advance(499ms);
    EXPECT_TRUE(probe.ticks.empty());
    timers.advance(1101ms);  // 500, 1000, 1500
    EXPECT_EQ(probe.ticks, (std::vector<UINT_PTR>{kBlink, kBlink, kBlink}));
    probe.timer = [&](UINT_PTR id) {
        if (probe.ticks.size() == 4) probe.KillTimer(id);
    };
    timers.advance(5000ms);
    EXPECT_EQ(probe.ticks.size(), 4u);
    EXPECT_FALSE(probe.KillTimer(kBlink));
    EXPECT_EQ(timers.get_Count(), 0u);
}

TEST(Timers, AWindowsTimersEndWithIt) {
    Shown shown;
    ui::testing::FakeTimers timers;
    auto* panel = new wxPanel(shown.frame);
    ProbeWindow probe(panel);
    probe.SetTimer(1, 100);
    probe.SetTimer(2, 100);
    EXPECT_EQ(timers.get_Count(), 2u);
    panel->Destroy();
    EXPECT_EQ(timers.get_Count(), 0u);
    timers.advance(1000ms);
    EXPECT_TRUE(probe.ticks.empty());
}

TEST(Timers, TheToolkitsTimersTickToo) {
    Shown shown;
    ProbeWindow probe(shown.panel);
    probe.SetTimer(7, 10);
    EXPECT_TRUE(pump_Until([&] { return probe.ticks.size() >= 2; }));
    probe.KillTimer(7);
    EXPECT_EQ(probe.ticks.front(), 7u);
}

// What the toolkit does when the system takes the mouse away: its grab ends, then wx tells the windows.
struct CaptureThief : wxWindow {
    static void take(wxWindow* holder) {
        (holder->*(&CaptureThief::DoReleaseMouse))();
        NotifyCaptureLost();
    }
};

TEST(MouseCapture, LosingTheCaptureCallsOnCancelMode) {
    Shown shown;
    ProbeWindow probe(shown.panel);
    probe.SetCapture();
    EXPECT_TRUE(shown.panel->HasCapture());
    CaptureThief::take(shown.panel);
    EXPECT_EQ(probe.cancelModes, 1);
    EXPECT_FALSE(shown.panel->HasCapture());
    // A window that goes while it captures lets the mouse go first.
    auto* other = new wxPanel(shown.frame);
    auto held = std::make_unique<ProbeWindow>(other);
    held->SetCapture();
    other->Destroy();
    EXPECT_EQ(wxWindow::GetCapture(), nullptr);
}

TEST(CommandUI, FrameMenusDisableWhatNobodyHandlesAndDisabledCommandsNeverRun) {
    Shown shown;
    auto* menu = new wxMenu;
    menu->Append(ui::WxIds::to_Wx(57603), "Speichern");
    menu->Append(ui::WxIds::to_Wx(57604), "Speichern unter");
    menu->AppendCheckItem(ui::WxIds::to_Wx(59392), "Symbolleiste");
    auto* bar = new wxMenuBar;
    bar->Append(menu, "Datei");
    shown.frame->SetMenuBar(bar);
    ProbeWindow frame(shown.frame);
    frame.enable_CommandUI();
    int saved = 0;
    bool locked = false;
    frame.commands().on(57603, [&] { ++saved; });
    frame.commands().on_update(57603, [&](ui::CmdUI& state) { state.Enable(!locked); });
    frame.commands().on(59392, [] {});
    frame.commands().on_update(59392, [](ui::CmdUI& state) { state.SetCheck(1); });
    auto* pane = new wxPanel(shown.frame);
    shown.frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    // Windows that are no commands keep their state.
    EXPECT_TRUE(shown.frame->IsEnabled());
    EXPECT_TRUE(pane->IsEnabled());
    EXPECT_TRUE(bar->IsEnabled(ui::WxIds::to_Wx(57603)));
    EXPECT_FALSE(bar->IsEnabled(ui::WxIds::to_Wx(57604)));
    EXPECT_TRUE(bar->IsChecked(ui::WxIds::to_Wx(59392)));
    // What a menu click or an accelerator sends: it runs only while the command is enabled.
    auto choose = [&](int id) {
        wxCommandEvent event(wxEVT_MENU, ui::WxIds::to_Wx(id));
        event.SetEventObject(shown.frame);
        shown.frame->GetEventHandler()->ProcessEvent(event);
    };
    choose(57603);
    locked = true;
    choose(57603);
    EXPECT_EQ(saved, 1);
}

class LoggingApp : public ui::ModuleApp {
public:
    LoggingApp(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

protected:
    bool InitInstance() override {
        log_.push_back("init " + name_);
        return true;
    }
    int ExitInstance() override {
        log_.push_back("exit " + name_);
        return 0;
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

TEST(ModuleApp, StartsAtTheFirstEntryAndEndsInReverseOrder) {
    std::vector<std::string> log;
    LoggingApp controls("controls", log), dialogs("dialogs", log), unused("unused", log);
    EXPECT_TRUE(dialogs.enter());
    EXPECT_TRUE(controls.enter());
    EXPECT_TRUE(dialogs.enter());
    ui::ModuleApp::exit_All();
    EXPECT_EQ(log,
              (std::vector<std::string>{"init dialogs", "init controls", "exit controls", "exit dialogs"}));
    EXPECT_FALSE(dialogs.is_Started());
}

}  // namespace
