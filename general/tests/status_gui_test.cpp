// The status window on the screen (under Xvfb): items, progress texts, the last lines, Cancel and closing,
// created from the UI thread and from a worker thread.
#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/listbox.h>
#include <wx/stattext.h>

#include <atomic>
#include <thread>
#include <vector>

#include "general/IStatus.h"
#include "platform/text/text.h"
#include "platform/ui/StatusFrame.h"
#include "platform/ui/testing/testing.h"

namespace {

using ui::testing::find_TopLevel;
using ui::testing::pump;
using ui::testing::pump_Until;

// Drives a real status window through IStatus and checks the wx controls that result. Shown
// collects the controls in the frame's panels once, at construction, so a test pumps events first
// and builds a new one after a change. The first test calls IStatus from the test's own thread;
// the second does so from a worker while the test's thread keeps pumping.
struct Shown {
    std::vector<wxStaticText*> texts;
    std::vector<wxGauge*> gauges;
    std::vector<wxListBox*> lists;

    explicit Shown(wxWindow* frame) {
        for (wxWindow* panel : frame->GetChildren()) {
            for (wxWindow* child : panel->GetChildren()) {
                // A control already marked for deletion can still be among the children; counting
                // it would make removed items seem present.
                if (child->IsBeingDeleted()) continue;
                if (auto* t = dynamic_cast<wxStaticText*>(child)) texts.push_back(t);
                if (auto* g = dynamic_cast<wxGauge*>(child)) gauges.push_back(g);
                if (auto* l = dynamic_cast<wxListBox*>(child)) lists.push_back(l);
            }
        }
    }
    // Returns the first text with exactly this label, padding spaces included, or null.
    wxStaticText* text(const wxString& label) const {
        for (auto* t : texts) {
            if (t->GetLabelText() == label) return t;
        }
        return nullptr;
    }
};

TEST(StatusOnScreen, ShowsItemsProgressAndLines) {
    IStatus* status = NewStatus();
    ASSERT_NE(status, nullptr);
    pump();
    wxTopLevelWindow* frame = find_TopLevel("Test");
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(Shown(frame).text("CStatusDialog"), nullptr);

    EXPECT_EQ(status->set_Title(u"Drucken"), 1);
    EXPECT_EQ(status->set_Texts(u"Stammbaum", nullptr), 1);
    pump();
    EXPECT_EQ(frame->GetTitle(), "Drucken");
    EXPECT_NE(Shown(frame).text("Stammbaum"), nullptr);
    // The new text took the place of the old one instead of being added beside it.
    EXPECT_EQ(Shown(frame).text("CStatusDialog"), nullptr);

    ASSERT_EQ(status->add_Progress(1, 10, 20, u"Seiten"), 1);
    ASSERT_EQ(status->add_MessageList(2, nullptr), 1);
    ASSERT_EQ(status->add_Progress(3, 0, 4, u"Kacheln"), 1);
    EXPECT_EQ(status->add_Progress(1, 0, 1, u"doppelt"), 1);  // the same progress id is set up anew
    // Id 1 belongs to a progress item, and a list cannot share it.
    EXPECT_EQ(status->add_MessageList(1, nullptr), 0);
    // The repeated add above left the bounds at 0 to 1; this brings back 10 to 20 for the values
    // that follow.
    ASSERT_EQ(status->set_Range(1, 10, 20), 1);
    EXPECT_EQ(status->set_Position(1, 15), 1);
    EXPECT_EQ(status->set_Position(1, 25), 1);  // outside the bounds: ignored
    for (int i = 1; i <= 20; ++i) {
        std::u16string line = u"Person " + text::widen(std::to_string(i));
        status->add_Message(2, line.c_str());
    }
    pump();

    Shown shown(frame);
    // Three adds succeeded, but two of them had the id 1, so there are two bars.
    ASSERT_EQ(shown.gauges.size(), 2u);
    // The gauge counts from the lower bound: position 15 in 10 to 20 gives 15 - 10 = 5.
    EXPECT_EQ(shown.gauges[0]->GetValue(), 5);
    EXPECT_NE(shown.text("  50%"), nullptr);
    ASSERT_EQ(shown.lists.size(), 1u);
    // Of 20 lines the last 16 stay, so the first one left is number 5.
    ASSERT_EQ(shown.lists[0]->GetCount(), 16u);
    EXPECT_EQ(shown.lists[0]->GetString(0), "Person 5");
    EXPECT_EQ(shown.lists[0]->GetString(15), "Person 20");

    // Removing the middle item moves the last one up and shrinks the window by its height. The window's
    // size comes back from the X server later than its children's: both are read once it holds them all.
    const auto holds_All = [frame] {
        // GetBottom() is the last row inside the control, so a value equal to the client height
        // already lies one pixel outside.
        for (wxWindow* panel : frame->GetChildren())
            for (wxWindow* child : panel->GetChildren())
                if (!child->IsBeingDeleted() && child->IsShown() &&
                    child->GetRect().GetBottom() >= frame->GetClientSize().y)
                    return false;
        return true;
    };
    wxStaticText* tiles = shown.text("Kacheln");
    ASSERT_NE(tiles, nullptr);
    ASSERT_TRUE(pump_Until(holds_All));
    int tilesY = tiles->GetPosition().y;
    // Kept as a number because the list control is gone after the removal. The tiles pointer stays
    // in use, since that control is only moved.
    int listTop = shown.lists[0]->GetPosition().y;
    wxSize client = frame->GetClientSize();
    EXPECT_EQ(status->remove_MessageList(2), 1);
    pump();
    // A smaller height alone could be an intermediate size, so the remaining controls must fit as
    // well.
    EXPECT_TRUE(pump_Until([&] { return frame->GetClientSize().y < client.y && holds_All(); }));
    int removed = client.y - frame->GetClientSize().y;
    EXPECT_GT(removed, 0);
    EXPECT_EQ(tiles->GetPosition().y, tilesY - removed);
    // The caption moves to the top of the removed item, which lies above the old list box because
    // that item began with a caption row.
    EXPECT_LT(tiles->GetPosition().y, listTop);
    EXPECT_TRUE(Shown(frame).lists.empty());

    // Cancel only sets the flag; the window stays until its owner closes it.
    wxCommandEvent cancel(wxEVT_MENU, ui::ID_STATUS_CANCEL);
    frame->GetEventHandler()->ProcessEvent(cancel);
    EXPECT_EQ(status->is_Canceled(), 1);
    pump();
    EXPECT_EQ(find_TopLevel("Drucken"), frame);
    status->release();
    pump();
    EXPECT_EQ(find_TopLevel("Drucken"), nullptr);
}

TEST(StatusOnScreen, AWorkerThreadDrivesTheWindow) {
    // Flags for the handshake: the worker keeps the window open until shown is set, and the test
    // pumps until done is set.
    std::atomic<bool> shown{false}, done{false};
    std::atomic<int> results{0};
    std::thread worker([&] {
        IStatus* status = NewStatus();
        results += status->set_Title(u"Arbeiter");
        results += status->add_Progress(7, 0, 100, u"Export");
        // Eleven calls, from 0 to 100 in steps of 10.
        for (int i = 0; i <= 100; i += 10)
            results += status->set_Position(7, i);
        results += status->add_MessageList(8, nullptr);
        results += status->add_Message(8, u"fertig");
        while (!shown)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        status->release();
        done = true;
    });
    ASSERT_TRUE(pump_Until([&] {
        wxTopLevelWindow* frame = find_TopLevel("Arbeiter");
        // The worker may not have created or titled its window yet; the next round looks again.
        if (!frame) return false;
        Shown items(frame);
        return items.text(" 100%") && !items.lists.empty() && items.lists[0]->GetCount() == 1;
    }));
    shown = true;
    // Events are still pumped while the worker releases the window; join() comes after that
    // because it blocks this thread.
    EXPECT_TRUE(pump_Until([&] { return done.load(); }));
    worker.join();
    pump();
    // Each successful call adds 1: title, progress, 11 positions, list and message make 15.
    EXPECT_EQ(results, 15);
    EXPECT_EQ(find_TopLevel("Arbeiter"), nullptr);
}

}  // namespace
