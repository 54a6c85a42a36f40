// The progress pane: the estimate of the time left, the log's last lines, begin and end nesting with Cancel,
// ranges in creation order that replace and end, and the pane of kind 30 inside the dialog-hosting control.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include "Panelnub/PanelnubCtrl.h"
#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/app/CTavDlgXApp.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/progress/CProgressDlg.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IEditDialog.h"
#include "model/IWindowProvider.h"
#include "platform/text/text.h"
#include "platform/ui/ControlRequests.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/time.h"
#include "progress_drawn.h"

namespace {

// The texts (time units) come through the library's context, in German.
const auto* const kTexts = ::testing::AddGlobalTestEnvironment(new dlgxtest::LibraryTexts);

std::string utf8(const wxString& text) {
    return text.utf8_string();
}

// "12.5 [Sek.]", in any of the three units.
bool is_Estimate(const std::string& text) {
    const std::size_t unit = text.find(" [");
    if (unit == std::string::npos || unit < 3 || text.compare(unit - 2, 1, ".") != 0) return false;
    if (text.find_first_not_of("0123456789.") < unit) return false;
    const std::string name = text.substr(unit + 2);
    return name == "Sek.]" || name == "Min.]" || name == "Std.]";
}

TEST(ProgressEstimate, RateSoFarGivesTheTimeLeftInTheFittingUnit) {
    constexpr UINT s = 4578, min = 4579, h = 4580;
    struct Case {
        DWORD start, now;
        LONG minimum, maximum, position;
        RemainingTime expected;
        const char* text;
    };
    const Case cases[] = {
        // At or below its minimum nothing is estimated yet.
        {1000, 9000, 0, 100, 0, {0, 0}, "??"},
        {1000, 9000, 10, 20, 5, {0, 0}, "??"},
        // Half done after 10 s: 10 s left.
        {1000, 11000, 0, 100, 50, {100, s}, "10.0 [Sek.]"},
        {1000, 6000, 10, 20, 15, {50, s}, "5.0 [Sek.]"},
        // 60.0 s stay seconds; 60.1 s are minutes.
        {1000, 61000, 0, 2, 1, {600, s}, "60.0 [Sek.]"},
        {1000, 61100, 0, 2, 1, {10, min}, "1.0 [Min.]"},
        // A quarter after a minute: three minutes left.
        {1000, 61000, 0, 100, 25, {30, min}, "3.0 [Min.]"},
        // 1 % after an hour: 99 hours left.
        {1000, 3601000, 0, 100, 1, {990, h}, "99.0 [Std.]"},
        // Beyond the maximum the end lies behind: nothing left, never a wrapped-round number.
        {1000, 11000, 0, 100, 150, {0, s}, "0.0 [Sek.]"},
        // The clock wrapped between start and now.
        {0xFFFFF000u, 0x00000FA0u, 0, 2, 1, {80, s}, "8.0 [Sek.]"},
    };
    for (const Case& c : cases) {
        const RemainingTime time = estimate_Remaining(c.start, c.now, c.minimum, c.maximum, c.position);
        EXPECT_EQ(time.tenths, c.expected.tenths) << c.text;
        EXPECT_EQ(time.unit, c.expected.unit) << c.text;
        EXPECT_EQ(text::to_Utf8(format_Remaining(time)), c.text);
    }
}

TEST(ProgressLog, KeepsTheLastLinesWithoutEmptyOnes) {
    CProgressLog log(3);
    EXPECT_EQ(log.add(u"eins\r\n\r\nzwei\rdrei\n"), 3u);
    EXPECT_EQ(log.add(u""), 0u);
    EXPECT_EQ(log.add(u"vier"), 1u);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log.line(0), u"zwei");
    EXPECT_EQ(log.line(2), u"vier");
    EXPECT_EQ(log.line(3), u"");
}

class ProgressPaneTest : public ::testing::Test {
protected:
    ProgressPaneTest()
        : frame_(new wxFrame(nullptr, wxID_ANY, "Fortschritt", wxPoint(20, 20), wxSize(640, 360))) {
        created_ = pane_.Create(kProgressTemplate, ui::hwnd_Of(frame_));
        if (created_) pane_.wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        ui::testing::pump();
    }
    ~ProgressPaneTest() override {
        pane_.DestroyWindow();
        frame_->Destroy();
    }
    wxWindow* control(int id) { return ui::window_Of(pane_.GetDlgItem(id)); }
    bool enabled(int id) { return control(id) && control(id)->IsEnabled(); }
    wxListCtrl* log_List() { return dynamic_cast<wxListCtrl*>(control(CProgressDlg::kLog)); }
    // The ranges as the pane lays them out, top to bottom: their captions.
    std::vector<std::string> shown_Captions() {
        pane_.wx()->Layout();
        std::vector<std::pair<int, std::string>> found;
        for (wxWindow* child : pane_.wx()->GetChildren())
            if (auto* bar = dynamic_cast<wxGauge*>(child))
                for (CProgressBarRange* range : pane_.get_Ranges())
                    if (range->get_Bar() == bar)
                        found.emplace_back(bar->GetPosition().y, utf8(range->get_Caption()->GetLabel()));
        std::sort(found.begin(), found.end());
        std::vector<std::string> captions;
        for (auto& [y, caption] : found)
            captions.push_back(caption);
        return captions;
    }
    static void next_Millisecond() {
        const long now = win::get_Clock();
        while (win::get_Clock() == now) {
        }
    }

    wxFrame* frame_;
    CProgressDlg pane_{nullptr};
    bool created_ = false;
};

TEST_F(ProgressPaneTest, OutermostBeginAndEndSwitchTheControlsAndCancelHoldsUntilTheNextOuterBegin) {
    ASSERT_TRUE(created_);
    const int controls[] = {CProgressDlg::kCancel, CProgressDlg::kAction, CProgressDlg::kMessage,
                            CProgressDlg::kIcon, CProgressDlg::kLog};
    const auto all_Enabled = [&](bool on) {
        for (int id : controls)
            if (enabled(id) != on) return false;
        return true;
    };
    EXPECT_TRUE(all_Enabled(false));
    EXPECT_EQ(pane_.is_Canceled(), S_OK);
    int id = 0;
    EXPECT_EQ(pane_.get_DialogId(&id), S_OK);
    EXPECT_EQ(id, 8879);

    pane_.begin();
    pane_.begin();
    EXPECT_TRUE(all_Enabled(true));
    // The user presses "&Abbruch": the button goes grey, the pane stays.
    ASSERT_TRUE(ui::testing::click(pane_.wx(), CProgressDlg::kCancel));
    EXPECT_EQ(pane_.is_Canceled(), E_FAIL);
    EXPECT_FALSE(enabled(CProgressDlg::kCancel));
    EXPECT_TRUE(pane_.IsWindow());
    // An inner begin does not take the Cancel back.
    pane_.end();
    pane_.begin();
    EXPECT_EQ(pane_.is_Canceled(), E_FAIL);
    pane_.end();
    EXPECT_TRUE(enabled(CProgressDlg::kAction));
    pane_.end();
    EXPECT_TRUE(all_Enabled(false));
    EXPECT_EQ(pane_.is_Canceled(), E_FAIL);

    // Ends beyond the begins change nothing: the next begin is again the outermost one.
    pane_.end();
    pane_.end();
    pane_.begin();
    EXPECT_TRUE(all_Enabled(true));
    EXPECT_EQ(pane_.is_Canceled(), S_OK);
    pane_.end();
    EXPECT_TRUE(all_Enabled(false));
}

TEST_F(ProgressPaneTest, TextsGoToTheirLinesAndTheLogKeepsTheLast100) {
    ASSERT_TRUE(created_);
    pane_.begin();
    pane_.set_Action(u"Speichern & Prüfen");
    EXPECT_EQ(utf8(dynamic_cast<wxControl*>(control(CProgressDlg::kAction))->GetLabelText()),
              "Speichern & Prüfen");
    EXPECT_TRUE(control(CProgressDlg::kAction)->GetFont().GetWeight() >= wxFONTWEIGHT_BOLD);
    for (int i = 1; i <= 149; ++i)
        pane_.set_Message(text::from_Utf8("Zeile " + std::to_string(i)).c_str());
    EXPECT_EQ(utf8(control(CProgressDlg::kMessage)->GetLabel()), "Zeile 149");
    wxListCtrl* list = log_List();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 100);
    EXPECT_EQ(utf8(list->GetItemText(0)), "Zeile 50");
    EXPECT_EQ(utf8(list->GetItemText(99)), "Zeile 149");
    // A text of several lines gives a log line each; empty lines none.
    pane_.set_Message(u"eins\r\n\r\nzwei");
    EXPECT_EQ(utf8(list->GetItemText(98)), "eins");
    EXPECT_EQ(utf8(list->GetItemText(99)), "zwei");
    EXPECT_EQ(list->GetColumnWidth(0), list->GetClientSize().GetWidth());
    pane_.end();
}

TEST_F(ProgressPaneTest, NestedRangesShowTheirEstimatesInCreationOrder) {
    ASSERT_TRUE(created_);
    pane_.begin();
    pane_.set_Action(u"Speichern");
    ASSERT_EQ(pane_.add_Range(9, 0, 200, u"Personen"), S_OK);
    next_Millisecond();
    // A later range comes below, whatever its id; a range of no width gets one.
    ASSERT_EQ(pane_.add_Range(2, 5, 5, u"Familien"), S_OK);
    EXPECT_EQ(shown_Captions(), (std::vector<std::string>{"Personen", "Familien"}));
    std::vector<CProgressBarRange*> ranges = pane_.get_Ranges();
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[1]->get_Maximum(), 6);
    // At the minimum: no estimate.
    EXPECT_EQ(utf8(ranges[0]->get_Time()->GetLabel()), "??");
    pane_.set_Pos(9, 100);
    EXPECT_EQ(ranges[0]->get_Bar()->GetValue(), 100);
    EXPECT_EQ(ranges[0]->get_Bar()->GetRange(), 200);
    EXPECT_TRUE(is_Estimate(utf8(ranges[0]->get_Time()->GetLabel())))
        << utf8(ranges[0]->get_Time()->GetLabel());
    // An unknown id moves nothing.
    EXPECT_EQ(pane_.set_Pos(77, 3), S_OK);
    EXPECT_TRUE(ui::testing::check_Layout(pane_.wx()));
    EXPECT_TRUE(take_Picture(frame_, "progress_8879"));

    // The same id again replaces the range: its windows go, the new one is the newest.
    next_Millisecond();
    ASSERT_EQ(pane_.add_Range(9, 0, 10, u"Quellen"), S_OK);
    EXPECT_EQ(shown_Captions(), (std::vector<std::string>{"Familien", "Quellen"}));
    int bars = 0;
    for (wxWindow* child : pane_.wx()->GetChildren())
        bars += dynamic_cast<wxGauge*>(child) != nullptr;
    EXPECT_EQ(bars, 2);

    // Ending a range twice, or one never begun, changes nothing.
    EXPECT_EQ(pane_.end_Range(2), S_OK);
    EXPECT_EQ(pane_.end_Range(2), S_OK);
    EXPECT_EQ(pane_.end_Range(1234), S_OK);
    EXPECT_EQ(shown_Captions(), (std::vector<std::string>{"Quellen"}));
    EXPECT_TRUE(ui::testing::check_Layout(pane_.wx()));
    pane_.end_Range(9);
    EXPECT_TRUE(pane_.get_Ranges().empty());
    pane_.end();
}

TEST_F(ProgressPaneTest, WideAndReversedRangesFitTheBar) {
    ASSERT_TRUE(created_);
    pane_.begin();
    // The whole 32-bit range: the bar is scaled, the middle stays the middle.
    ASSERT_EQ(pane_.add_Range(1, INT_MIN, INT_MAX, u"alles"), S_OK);
    pane_.set_Pos(1, 0);
    wxGauge* wide = pane_.get_Ranges()[0]->get_Bar();
    EXPECT_NEAR(static_cast<double>(wide->GetValue()) / wide->GetRange(), 0.5, 0.01);
    pane_.set_Pos(1, INT_MAX);
    EXPECT_EQ(wide->GetValue(), wide->GetRange());
    // A maximum below the minimum: the bar stays within its one step.
    ASSERT_EQ(pane_.add_Range(2, 100, 10, u"rückwärts"), S_OK);
    pane_.set_Pos(2, 50);
    wxGauge* reversed = pane_.get_Ranges()[1]->get_Bar();
    EXPECT_LE(reversed->GetValue(), reversed->GetRange());
    pane_.end();
}

TEST(ProgressPaneKind, Kind30ComesIntoTheHostAndHearsProgress) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Leiste", wxPoint(20, 20), wxSize(600, 260));
    {
        ComPtr<CPanelnubCtrl> control = com::make_object<CPanelnubCtrl>();
        ASSERT_TRUE(control->Create(frame, wxID_ANY, wxPoint(0, 0), frame->GetClientSize()));
        frame->Show();
        ASSERT_EQ(InitPanelnubW(30, control->hwnd(), nullptr), S_OK);
        ComPtr<IProgressEvents> events;
        ASSERT_EQ(
            ui::send_ControlQI(control->hwnd(), tavdlgx::registered().controlQI, com::iid_of<IProgressEvents>,
                               reinterpret_cast<void**>(events.GetAddressOf())),
            S_OK);
        ComPtr<IEditDialog> edit;
        EXPECT_EQ(events.As(&edit), S_OK);

        EXPECT_EQ(events->begin(u"unbenutzt"), S_OK);
        EXPECT_EQ(events->set_Action(u"Lesen"), S_OK);
        EXPECT_EQ(events->add_Range(1, 0, 10, u"Personen"), S_OK);
        EXPECT_EQ(events->set_Pos(1, 4), S_OK);
        EXPECT_EQ(events->is_Canceled(), S_OK);
        ui::testing::pump();
        ComPtr<IWindowProvider> window;
        ASSERT_EQ(events.As(&window), S_OK);
        HWND pane = nullptr;
        window->get_Window(&pane);
        EXPECT_TRUE(ui::testing::check_Layout(ui::window_Of(pane)));
        EXPECT_EQ(events->end_Range(1), S_OK);
        EXPECT_EQ(events->end(), S_OK);
    }
    frame->Destroy();
    ui::testing::pump();
}

}  // namespace
