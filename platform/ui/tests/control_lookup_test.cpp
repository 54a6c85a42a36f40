// The checked control lookup: the control as the class asked for, a mismatch logged, no window no word.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include "platform/log/tests/capture.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/testing/testing.h"

namespace {

// Looks a window handle up as a control of a given class and checks the three outcomes: the
// control itself, null with one logged error when the window is of another class, and null with an
// empty log when there is no window. The fixture captures the logger "com.morav.ui" and owns the
// frame that the tests put their controls in. Lookups whose log line matters go through check_Box,
// so the function name and line in the message are known.
class ControlLookup : public tavtest::CapturedLogger {
protected:
    ControlLookup() : CapturedLogger("com.morav.ui") {}
    ~ControlLookup() override {
        // Destroy on a top-level window only marks it for deletion; the pump lets the deletion
        // happen before the next test.
        frame_->Destroy();
        ui::testing::pump();
    }

    // Looks the handle up as a check box; the line of the lookup goes to *line.
    wxCheckBox* check_Box(HWND window, int* line) {
        *line = __LINE__ + 1;
        // Must stay directly below the assignment, because the stored number is __LINE__ + 1.
        return ui::control_Of<wxCheckBox>(window);
    }

    wxFrame* frame_ = new wxFrame(nullptr, wxID_ANY, "lookup");
};

TEST_F(ControlLookup, AnswersTheControlOfTheClassAskedFor) {
    auto* box = new wxCheckBox(frame_, 1204, "box");
    auto* edit = new wxTextCtrl(frame_, 1205, "text");
    int line = 0;
    EXPECT_EQ(check_Box(ui::hwnd_Of(box), &line), box);
    EXPECT_EQ(ui::control_Of<wxTextEntry>(ui::hwnd_Of(edit)), edit) << "an interface class of the control";
    EXPECT_EQ(ui::control_Of<wxWindow>(ui::hwnd_Of(edit)), edit);
    EXPECT_TRUE(events().empty());
}

TEST_F(ControlLookup, LogsAControlOfAnotherClassAndAnswersNull) {
    auto* button = new wxButton(frame_, wxID_ANY, "button");
    const HWND window = ui::hwnd_Of(button);
    int line = 0;
    EXPECT_EQ(check_Box(window, &line), nullptr);
    const auto logged = events();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].level, "ERROR");
    EXPECT_EQ(logged[0].message, "ControlLookup::check_Box (.\\control_lookup_test:" + std::to_string(line) +
                                     ") failed, reason: control " + std::to_string(ui::GetDlgCtrlID(window)) +
                                     " is a wxButton, not a wxCheckBox");
}

TEST_F(ControlLookup, NoWindowIsNullWithoutAWord) {
    auto* box = new wxCheckBox(frame_, wxID_ANY, "gone");
    // Taken while the box still exists; afterwards it is a non-null handle without a window.
    const HWND stale = ui::hwnd_Of(box);
    box->Destroy();
    ui::testing::pump();
    int line = 0;
    EXPECT_EQ(check_Box(nullptr, &line), nullptr);
    EXPECT_EQ(check_Box(stale, &line), nullptr);
    EXPECT_TRUE(events().empty());
}

}  // namespace
