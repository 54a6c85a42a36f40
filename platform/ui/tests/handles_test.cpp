// Window handles, control ids and the message emulation under Xvfb.
#include <gtest/gtest.h>

#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Notify.h"
#include "platform/ui/UiDispatcher.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/messages.h"
#include "platform/ui/testing/testing.h"
#include "platform/ui/tests/probe_window.h"
#include "platform/win/registered_names.h"

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using ui::testing::pump;
using ui::testing::pump_Until;
using uitest::ProbeWindow;

// A frame that goes with the test.
struct Frame {
    Frame() : frame(new wxFrame(nullptr, wxID_ANY, "handles")) {}
    ~Frame() {
        // wx deletes a frame later, from the event loop, so without the pump it would outlive its
        // test.
        frame->Destroy();
        pump();
    }
    wxFrame* frame;
};

std::uint32_t slot_Of(HWND window) {
    // Keeps the low 32 bits, the part two handles share when they use the same slot. With 64-bit
    // handles, 0x100000005 and 0x200000005 both give 5 and still differ as handles.
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(window) & 0xFFFFFFFFu);
}

TEST(WindowHandles, ADestroyedWindowsHandleIsRefusedAlsoAfterItsSlotIsReused) {
    Frame top;
    auto* panel = new wxPanel(top.frame, wxID_ANY);
    ProbeWindow probe(panel);
    int answered = 0;
    // Answers with the running count, so the first send gives 1, and a message that slipped
    // through later would leave the count above 1.
    probe.on_message(WM_USER + 7, [&](WPARAM, LPARAM) { return ++answered; });
    const HWND old = probe.hwnd();
    ASSERT_TRUE(ui::IsWindow(old));
    EXPECT_EQ(ui::SendMessage(old, WM_USER + 7, 0, 0), 1);
    // Posted before the end: dropped at delivery.
    EXPECT_TRUE(ui::PostMessage(old, WM_USER + 7, 0, 0));
    // A child window is destroyed at once, unlike a frame, so the checks below need no pump. The
    // probe object outlives its window and must notice the end by itself.
    panel->Destroy();
    EXPECT_EQ(probe.destroys, 1);
    EXPECT_FALSE(probe.IsWindow());
    EXPECT_FALSE(ui::IsWindow(old));
    EXPECT_EQ(ui::SendMessage(old, WM_USER + 7, 0, 0), 0);
    EXPECT_FALSE(ui::PostMessage(old, WM_USER + 7, 0, 0));
    // Gives the message posted before the end its chance to arrive; the count staying at 1 shows
    // that it was dropped.
    pump();
    EXPECT_EQ(answered, 1);

    // The next window takes the freed slot with a new generation.
    auto* next = new wxPanel(top.frame, wxID_ANY);
    // No other window is made between the panel's end and this one, which is why the freed slot is
    // expected here.
    const HWND fresh = ui::hwnd_Of(next);
    EXPECT_EQ(slot_Of(fresh), slot_Of(old));
    EXPECT_NE(fresh, old);
    EXPECT_EQ(ui::window_Of(fresh), next);
    EXPECT_EQ(ui::window_Of(old), nullptr);
    EXPECT_FALSE(ui::IsWindow(old));
    EXPECT_EQ(ui::SendMessage(old, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"x")), 0);
    // Made-up handles never name a window.
    for (std::uintptr_t fake : {std::uintptr_t{1}, std::uintptr_t{0x1234}, std::uintptr_t{0}})
        EXPECT_FALSE(ui::IsWindow(reinterpret_cast<HWND>(fake))) << fake;
}

TEST(WindowHandles, GetDlgItemLooksAtDirectChildrenOnly) {
    Frame top;
    auto* panel = new wxPanel(top.frame, ui::WxIds::to_Wx(8355));
    auto* edit = new wxTextCtrl(panel, ui::WxIds::to_Wx(8538));
    const HWND frame = ui::hwnd_Of(top.frame);
    const HWND inner = ui::GetDlgItem(frame, 8355);
    EXPECT_EQ(ui::window_Of(inner), panel);
    // The edit is a grandchild of the frame, so it is found only from the panel, one level at a
    // time.
    EXPECT_EQ(ui::GetDlgItem(frame, 8538), nullptr);
    EXPECT_EQ(ui::window_Of(ui::GetDlgItem(inner, 8538)), edit);
    EXPECT_EQ(ui::GetDlgCtrlID(ui::hwnd_Of(edit)), 8538);
    EXPECT_EQ(ui::GetParent(ui::hwnd_Of(edit)), inner);
    EXPECT_EQ(ui::GetParent(frame), nullptr);
}

TEST(WxIds, ControlIdsRoundTripAndMakeNoAsserts) {
    Frame top;
    auto* menu = new wxMenu;
    // The values sit around the limits wx sets: 4998 and 6000 lie just outside its stock ids, 5100
    // is wxID_OK, 32766 is the highest plain id a window may have and 32767 the first one refused.
    const int ids[] = {57600, 59442, 32902, 5555, 5100, 65535, 1, 2, 100, 4998, 6000, 32766, 32767, 0};
    for (int id : ids) {
        SCOPED_TRACE(id);
        const int wxId = ui::WxIds::to_Wx(id);
        EXPECT_EQ(ui::WxIds::to_Control(wxId), id);
        // Asking again must give the same wx id, otherwise a window made earlier could no longer
        // be found by its control id.
        EXPECT_EQ(ui::WxIds::to_Wx(id), wxId);
        // An id counts as kept exactly when the mapping leaves it unchanged.
        EXPECT_EQ(wxId == id, ui::WxIds::is_Kept(id));
        if (id == 65535) {
            // 65535 is -1 cut to 16 bits, the id of a control that has none, so it maps to the wx
            // value for "no id".
            EXPECT_EQ(wxId, wxID_ANY);
        }
        // Neither creates an assert (the harness would fail the test) nor takes a stock label.
        auto* button = new wxButton(top.frame, wxId, "");
        if (id != 65535) {
            EXPECT_FALSE(button->GetLabel().Contains("OK")) << button->GetLabel();
        }
        // Holds for 65535 too: wx gives that button an id of its own choosing, yet it is still
        // reported as having none.
        EXPECT_EQ(ui::GetDlgCtrlID(ui::hwnd_Of(button)), id);
        menu->Append(wxId == wxID_ANY ? wxID_ANY : wxId, "item");
    }
    auto* bar = new wxMenuBar;
    bar->Append(menu, "menu");
    top.frame->SetMenuBar(bar);
    // An id stays mapped after its last window has gone: wx does not hand it to a window without an id.
    const int reserved = ui::WxIds::to_Wx(57600);
    // Finds the button the loop made for 57600, the last window using the reserved id.
    top.frame->FindWindow(reserved)->Destroy();
    // wx reuses automatic ids once they are free, so several new buttons are made to give it the
    // chance to pick the reserved one.
    for (int i = 0; i < 20; ++i) {
        auto* other = new wxButton(top.frame, wxID_ANY, "other");
        EXPECT_NE(other->GetId(), reserved);
        EXPECT_EQ(ui::GetDlgCtrlID(ui::hwnd_Of(other)), 65535);
    }
    EXPECT_EQ(ui::WxIds::to_Control(reserved), 57600);
}

// Messages to a probe, logged in the order they arrive.
struct Logged {
    // The handler captures this, so the object must stay where it was built. It answers ten times
    // the number it logs, which lets a sender tell that its own message was handled. panel is
    // declared before probe because the probe is built from it.
    explicit Logged(wxWindow* parent) : panel(new wxPanel(parent)), probe(panel) {
        probe.on_message(WM_USER + 1, [this](WPARAM, LPARAM l) {
            log.push_back(static_cast<int>(l));
            return l * 10;
        });
    }
    wxPanel* panel;
    ProbeWindow probe;
    std::vector<int> log;
};

TEST(WindowMessages, SendsAndPostsRunInTheOrderGiven) {
    Frame top;
    Logged target(top.frame);
    const HWND h = target.probe.hwnd();
    auto& dispatcher = ui::UiDispatcher::instance();
    // From the UI thread: posts and the dispatcher's tasks share one queue.
    ui::PostMessage(h, WM_USER + 1, 0, 1);
    // Placed between two window posts: with a queue of its own the dispatcher would break the
    // order 1, 2, 3.
    dispatcher.post([&] { target.log.push_back(2); });
    ui::PostMessage(h, WM_USER + 1, 0, 3);
    // A send on the UI thread runs at once, before what is queued (as Win32 calls the procedure directly).
    EXPECT_EQ(ui::SendMessage(h, WM_USER + 1, 0, 0), 0);
    pump();
    // The leading 0 proves that the send ran before the queue; its answer, 0 * 10, would look the
    // same for an unhandled message.
    EXPECT_EQ(target.log, (std::vector<int>{0, 1, 2, 3}));

    // From a worker: sends wait for what the worker posted before them.
    target.log.clear();
    std::atomic<bool> done{false};
    // Needs no atomic, because it is read only after the join.
    LRESULT answer = 0;
    std::thread worker([&] {
        ui::PostMessage(h, WM_USER + 1, 0, 4);
        ui::PostMessage(h, WM_USER + 1, 0, 5);
        answer = ui::SendMessage(h, WM_USER + 1, 0, 6);
        ui::PostMessage(h, WM_USER + 1, 0, 7);
        done = true;
    });
    // The worker's send waits for the UI thread, so the queue has to be pumped before the join;
    // joining first would block both threads.
    ASSERT_TRUE(pump_Until([&] { return done.load(); }));
    worker.join();
    // The worker does not wait for its last post, so 7 may still be queued when done is set.
    pump();
    EXPECT_EQ(target.log, (std::vector<int>{4, 5, 6, 7}));
    EXPECT_EQ(answer, 60);
}

TEST(WindowMessages, ADeferredCallNeverRunsAfterItsWindowHasGone) {
    Frame top;
    Logged kept(top.frame);
    Logged gone(top.frame);
    std::vector<std::string> ran;
    kept.probe.defer([&] { ran.push_back("kept"); });
    gone.probe.defer([&] { ran.push_back("gone"); });
    ui::defer(gone.probe.hwnd(), [&] { ran.push_back("gone by handle"); });
    // Goes while all three calls are still queued, so the two tied to this window must be dropped,
    // whether deferred through the probe or by handle.
    gone.panel->Destroy();
    pump();
    EXPECT_EQ(ran, std::vector<std::string>{"kept"});
}

TEST(StandardMessages, SetTextOnAnEditNotifiesOnceAndASilentFillNever) {
    Frame top;
    auto* edit = new wxTextCtrl(top.frame, 8309);
    int changes = 0;
    edit->Bind(wxEVT_TEXT, [&](wxCommandEvent&) { ++changes; });
    const HWND h = ui::hwnd_Of(edit);
    EXPECT_TRUE(ui::SetWindowText(h, u"M\u00fcller"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ui::get_WindowText(h), u"M\u00fcller");
    EXPECT_TRUE(ui::fill_Text(h, u"Meier"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(edit->GetValue(), "Meier");
    // WM_GETTEXT cuts to the buffer and ends the text.
    char16_t small[4] = {u'x', u'x', u'x', u'x'};
    // The buffer of 4 holds three characters and the ending zero, and the answer counts the
    // characters only. The x filling would show a missing end.
    EXPECT_EQ(ui::SendMessage(h, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(small)), 3);
    EXPECT_EQ(std::u16string(small), u"Mei");
    // The length is that of the whole text, "Meier", not of what fitted the buffer.
    EXPECT_EQ(ui::SendMessage(h, WM_GETTEXTLENGTH, 0, 0), 5);
    // Titles and labels take the text as well.
    auto* label = new wxStaticText(top.frame, wxID_ANY, "old");
    ui::SetWindowText(ui::hwnd_Of(label), u"Name:");
    EXPECT_EQ(label->GetLabel(), "Name:");
    ui::SetWindowText(ui::hwnd_Of(top.frame), u"Stammbaum");
    EXPECT_EQ(top.frame->GetTitle(), "Stammbaum");
}

TEST(StandardMessages, CommandsReachTheWindowAsMenuEvents) {
    Frame top;
    int plain = 0;
    // Bound under the mapped id, since 57600 is beyond the ids wx takes.
    top.frame->Bind(
        wxEVT_MENU, [&](wxCommandEvent&) { ++plain; }, ui::WxIds::to_Wx(57600));
    const HWND frame = ui::hwnd_Of(top.frame);
    // The low word carries the command id and the high word the notification code. The answer 1
    // means that a handler took it.
    EXPECT_EQ(ui::SendMessage(frame, WM_COMMAND, MAKELONG(57600, 0), 0), 1);
    EXPECT_EQ(plain, 1);
    // Accelerator code 1 too; a control notification code is no command.
    ui::SendMessage(frame, WM_COMMAND, MAKELONG(57600, 1), 0);
    ui::SendMessage(frame, WM_COMMAND, MAKELONG(57600, EN_CHANGE), 0);
    // Codes 0 and 1 each count once; EN_CHANGE adds nothing.
    EXPECT_EQ(plain, 2);
    // A C++ window runs its command map.
    auto* panel = new wxPanel(top.frame);
    ProbeWindow probe(panel);
    int mapped = 0;
    probe.commands().on(32902, [&] { ++mapped; });
    EXPECT_TRUE(ui::send_Command(probe.hwnd(), 32902));
    EXPECT_EQ(mapped, 1);
    // No entry was made for 32903, so the command is reported as unhandled.
    EXPECT_FALSE(ui::send_Command(probe.hwnd(), 32903));
}

TEST(StandardMessages, SetRedrawFreezesOnceAndThaws) {
    Frame top;
    const HWND h = ui::hwnd_Of(top.frame);
    ui::SendMessage(h, WM_SETREDRAW, FALSE, 0);
    // wx counts nested freezes, so if both were passed on, the single TRUE below would leave the
    // frame frozen.
    ui::SendMessage(h, WM_SETREDRAW, FALSE, 0);
    EXPECT_TRUE(top.frame->IsFrozen());
    ui::SendMessage(h, WM_SETREDRAW, TRUE, 0);
    EXPECT_FALSE(top.frame->IsFrozen());
    // A thaw without a freeze makes wx assert, which the harness turns into a failure, so the
    // surplus TRUE must be swallowed.
    ui::SendMessage(h, WM_SETREDRAW, TRUE, 0);
    EXPECT_FALSE(top.frame->IsFrozen());
}

TEST(StandardMessages, SetSelSelectsAllOrNothing) {
    Frame top;
    auto* edit = new wxTextCtrl(top.frame, wxID_ANY, "Johann");
    const HWND h = ui::hwnd_Of(edit);
    // 0 to -1 means the whole text, hence the end 6 for "Johann".
    ui::SendMessage(h, EM_SETSEL, 0, -1);
    long from = -1, to = -1;
    edit->GetSelection(&from, &to);
    EXPECT_EQ(from, 0);
    EXPECT_EQ(to, 6);
    // The end is exclusive: 1 to 3 selects "oh".
    ui::SendMessage(h, EM_SETSEL, 1, 3);
    edit->GetSelection(&from, &to);
    EXPECT_EQ(std::make_pair(from, to), std::make_pair(1L, 3L));
    // A start of -1 removes the selection.
    ui::SendMessage(h, EM_SETSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_FALSE(edit->HasSelection());
}

TEST(StandardMessages, IconsAndFontsAreKeptPerWindow) {
    Frame top;
    const HWND h = ui::hwnd_Of(top.frame);
    // The test needs only a distinct non-null value to compare later, so the address of a local
    // will do.
    const auto icon = reinterpret_cast<LPARAM>(&top);
    EXPECT_EQ(ui::SendMessage(h, WM_SETICON, ICON_BIG, icon), 0);
    EXPECT_EQ(ui::SendMessage(h, WM_GETICON, ICON_BIG, 0), icon);
    EXPECT_EQ(ui::SendMessage(h, WM_GETICON, ICON_SMALL, 0), 0);
    // Setting an icon answers with the one it replaces: 0 the first time, the earlier icon now.
    // The small icon stayed 0 because the sizes are kept apart.
    EXPECT_EQ(ui::SendMessage(h, WM_SETICON, ICON_BIG, 0), icon);
    const auto font = reinterpret_cast<WPARAM>(&icon);
    ui::SendMessage(h, WM_SETFONT, font, TRUE);
    EXPECT_EQ(ui::SendMessage(h, WM_GETFONT, 0, 0), static_cast<LRESULT>(font));
}

TEST(StandardMessages, ReturnKeyEntersAFieldAndPressesAButton) {
    Frame top;
    // Without wxTE_PROCESS_ENTER the field would send no wxEVT_TEXT_ENTER.
    auto* edit =
        new wxTextCtrl(top.frame, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    auto* button = new wxButton(top.frame, 1, "OK");
    int entered = 0, pressed = 0;
    edit->Bind(wxEVT_TEXT_ENTER, [&](wxCommandEvent&) { ++entered; });
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++pressed; });
    ui::SendMessage(ui::hwnd_Of(edit), WM_KEYDOWN, VK_RETURN, 0);
    ui::SendMessage(ui::hwnd_Of(button), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(pressed, 1);
}

TEST(WindowMessages, NotificationsReachTheImmediateParentOnly) {
    Frame top;
    auto* outer = new wxPanel(top.frame);
    auto* inner = new wxPanel(outer);
    auto* control = new wxTextCtrl(inner, 8309);
    std::vector<std::string> heard;
    // Would add "outer" to the list if the notification climbed past the immediate parent.
    outer->Bind(ui::EVT_CONTROL_NOTIFY, [&](ui::NotifyEvent&) { heard.push_back("outer"); });
    inner->Bind(ui::EVT_CONTROL_NOTIFY, [&](ui::NotifyEvent& event) {
        heard.push_back("inner " + std::to_string(event.hdr->idFrom) + " " + std::to_string(event.hdr->code));
        event.SetExtraLong(5);
        event.Skip();  // even unhandled, it does not climb
    });
    // The 5 is what the handler left in SetExtraLong; that is how a wx parent answers the sender.
    EXPECT_EQ(ui::send_Notify(ui::hwnd_Of(control), 13), 5);
    EXPECT_EQ(heard, std::vector<std::string>{"inner 8309 13"});
    // A C++ window parent gets WM_NOTIFY.
    ProbeWindow probe(outer);
    UINT code = 0;
    probe.on_message(WM_NOTIFY, [&](WPARAM, LPARAM l) -> LRESULT {
        code = reinterpret_cast<NMHDR*>(l)->code;
        return 1;
    });
    // The sender is now inner, whose immediate parent is the probed panel. The code is -2 as an
    // unsigned value and must arrive with all 32 bits.
    EXPECT_EQ(ui::send_Notify(ui::hwnd_Of(inner), 0xFFFFFFFEu), 1);
    EXPECT_EQ(code, 0xFFFFFFFEu);
}

TEST(StandardMessages, RegisteredMessagesReachTheirHandlerAndOthersGetZero) {
    Frame top;
    ProbeWindow probe(new wxPanel(top.frame));
    // Registered by name: the same name gives the same message number throughout, so the test's
    // own registration below reaches this handler, and 41 comes back as 42.
    probe.on_registered(u"HandlesTest::ping", [](WPARAM w, LPARAM) { return static_cast<LRESULT>(w + 1); });
    const UINT ping = RegisterWindowMessageW(u"HandlesTest::ping");
    EXPECT_EQ(ui::SendMessage(probe.hwnd(), ping, 41, 0), 42);
    EXPECT_EQ(ui::SendMessage(probe.hwnd(), RegisterWindowMessageW(u"HandlesTest::nobody"), 1, 1), 0);
}

}  // namespace
