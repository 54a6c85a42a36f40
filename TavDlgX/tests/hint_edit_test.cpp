// The hint edit field (its colour from the window colour, its length, when it shows) and the display field
// of a drop-down control.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "TavDlgX/controls/CDropDownField.h"
#include "TavDlgX/controls/CHintEdit.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/testing/testing.h"

// Exercises two controls that sit on or beside ordinary wx windows. The hint edit is attached to
// an existing text control, passes its hint on to it and decides from the control's content and
// enabled state whether the hint shows. Its colour is either set or computed from the window
// colour. The drop-down field just displays a label: a click becomes a command that arrives at its
// parent through the event loop, so the test pumps before it counts.
TEST(HintEdit, ColourFollowsTheWindowColourWithoutClamping) {
    struct Case {
        DWORD window;
        signed char r, g, b;
        DWORD hint;
    };
    // Each channel wraps within its byte: 0xFF - 64 gives 0xBF, and 0 - 64 gives 0xC0. Red is the
    // lowest byte, so in the last case 0x30 + 16 = 0x40 is red and 0x20 - 16 = 0x10 is green.
    const Case cases[] = {
        {0xFFFFFF, -64, -64, -64, 0xBFBFBF},
        {0x000000, -64, -64, -64, 0xC0C0C0},
        {0x102030, 16, -16, 0, 0x101040},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hint_Colour(c.window, c.r, c.g, c.b), c.hint) << std::hex << c.window;

    CHintEdit hint;
    hint.set_HintColour(0x123456);
    EXPECT_EQ(hint.get_HintColour(), 0x123456u);
    // A fixed colour stays when the colour scheme changes.
    hint.on_SettingChange();
    EXPECT_EQ(hint.get_HintColour(), 0x123456u);
}

TEST(HintEdit, ShowsWhileEmptyAndEnabled) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "hint");
    auto* field = new wxTextCtrl(frame, wxID_ANY);
    frame->Show();
    CHintEdit hint;
    ASSERT_TRUE(hint.subclass(ui::hwnd_Of(field)));
    hint.set_HintText(std::u16string(200, u'x').c_str());
    // Longer hints are cut to the limit, not refused.
    EXPECT_EQ(hint.get_HintText().size(), CHintEdit::kMaxHint);
    hint.set_HintText(u"Name");
    EXPECT_EQ(hint.shown_Hint(), u"Name");
    EXPECT_EQ(field->GetHint(), "Name");

    // The first character hides the hint, deleting the last shows it again.
    field->ChangeValue("J");
    // ChangeValue sends no text event, so the notice is given by hand. SetValue below does send
    // one, and the hint comes back without a call.
    hint.on_Change();
    EXPECT_FALSE(hint.is_Shown());
    EXPECT_EQ(hint.shown_Hint(), u"");
    field->SetValue("");
    EXPECT_TRUE(hint.is_Shown());
    EXPECT_EQ(hint.shown_Hint(), u"Name");

    ui::testing::pump();
    EXPECT_TRUE(tavtest::check_Screenshot(frame, "hint_edit"));
    field->Disable();
    // Still empty, but disabled: both conditions must hold for the hint to show.
    EXPECT_EQ(hint.shown_Hint(), u"");
    hint.set_HintText(nullptr);
    EXPECT_EQ(hint.get_HintText(), u"");
    frame->Destroy();
    ui::testing::pump();
}

TEST(DropDownField, ClickOpensTheDropDownAndTypingChangesNothing) {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "drop-down");
    auto* dropDown = new wxPanel(frame, 8700);
    auto* button = new wxButton(dropDown, 8701, "v", wxPoint(120, 0));
    // The field has its own id, 8702, and is given the button's id, 8701, which its click command
    // carries.
    auto* field = new CDropDownField(dropDown, 8702, 8701, wxPoint(0, 0), wxSize(120, 20));
    field->SetLabel("Johann Berger");
    int opened = 0;
    dropDown->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { opened += e.GetId() == 8701; });
    frame->Show();
    ui::testing::pump();

    EXPECT_TRUE(tavtest::check_Screenshot(frame, "drop_down_field"));
    field->on_Click();
    // Waits for the command instead of reading the counter straight after the click.
    EXPECT_TRUE(ui::testing::pump_Until([&] { return opened == 1; }));
    wxKeyEvent key(wxEVT_CHAR);
    key.m_keyCode = 'x';
    key.m_uniChar = 'x';
    field->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(field->GetLabel(), "Johann Berger");

    button->SetFocus();
    ui::testing::pump();
    // The focus needs the window manager's consent; where it went, the field shows it.
    if (wxWindow::FindFocus() == button) {
        EXPECT_TRUE(field->is_Highlighted());
    }
    frame->Destroy();
    ui::testing::pump();
}
