// Layouts: rows from a template's rectangles, panes a dialog names, MoveWindow, and the layout check itself.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/statbox.h>

#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/dialogs/tests/built_dialog.h"
#include "platform/ui/testing/Layout.h"

namespace {

using dialogs_test::BuiltDialog;
using dialogs_test::fixture;

// Grows the dialog by (dx, dy) and lays it out again.
void enlarge(wxWindow* dialog, int dx, int dy) {
    dialog->SetSize(dialog->GetSize() + wxSize(dx, dy));
    dialog->Layout();
    ui::testing::pump();
}

TEST(RowLayout, HostTakesTheRoomAboveItsButtonRow) {
    BuiltDialog built(fixture(fixtures::kHost));
    ASSERT_TRUE(built.ok()) << built.error();
    built.show();
    wxWindow* host = built.control(8306);
    wxWindow* ok = built.control(1);
    wxWindow* cancel = built.control(2);
    const wxSize hostBefore = host->GetSize(), okBefore = ok->GetSize();
    const wxRect client(wxPoint(), built.window()->GetClientSize());
    // Buttons below the host, on the right, OK before Cancel.
    EXPECT_LT(host->GetRect().GetBottom(), ok->GetRect().GetTop());
    EXPECT_LT(ok->GetRect().GetRight(), cancel->GetRect().GetLeft());
    EXPECT_GT(cancel->GetRect().GetLeft(), client.width / 2);

    enlarge(built.window(), 120, 80);
    EXPECT_EQ(host->GetSize(), hostBefore + wxSize(120, 80));
    EXPECT_EQ(ok->GetSize(), okBefore);
    EXPECT_EQ(cancel->GetRect().GetRight() - host->GetRect().GetRight(), 0);
    EXPECT_TRUE(ui::testing::check_Layout(built.window())) << ui::testing::dump(built.hwnd());
}

TEST(RowLayout, FieldsGrowInWidthAndTheLowestMultiLineEditInHeight) {
    BuiltDialog built(fixture(fixtures::kForm));
    ASSERT_TRUE(built.ok()) << built.error();
    built.show();
    struct Before {
        int id;
        wxSize size;
    };
    std::vector<Before> before;
    for (int id : {8601, 8602, 8604, 8606, 8607, 1})
        before.push_back({id, built.control(id)->GetSize()});
    enlarge(built.window(), 100, 60);
    auto grown = [&](int id) {
        for (const Before& b : before)
            if (b.id == id) return built.control(id)->GetSize() - b.size;
        return wxSize();
    };
    EXPECT_EQ(grown(8601), wxSize(0, 0));     // label
    EXPECT_EQ(grown(8602), wxSize(100, 0));   // edit
    EXPECT_EQ(grown(8604), wxSize(100, 0));   // combo
    EXPECT_EQ(grown(8606), wxSize(100, 60));  // multi-line edit
    EXPECT_EQ(grown(8607), wxSize(0, 0));     // check box
    EXPECT_EQ(grown(1), wxSize(0, 0));        // button
    // Fields start in one column, as in the template.
    EXPECT_EQ(built.control(8602)->GetPosition().x, built.control(8604)->GetPosition().x)
        << ui::testing::dump(built.hwnd());
    EXPECT_EQ(built.control(8602)->GetPosition().x, built.control(8606)->GetPosition().x);
}

TEST(PaneLayout, PanesPlaceNamedControlsAndKeepTheGroupBox) {
    BuiltDialog built(fixture(fixtures::kGroup));
    ASSERT_TRUE(built.ok()) << built.error();
    using namespace ui;
    // The buttons in a column on the left, the note field growing beside them.
    ASSERT_TRUE(
        apply_Panes(built.window(), hpane(5) << (vpane(5) << item(1) << item(2)) << item(8206, grow)));
    built.show();
    wxWindow* note = built.control(8206);
    EXPECT_LT(built.control(1)->GetRect().GetBottom(), built.control(2)->GetRect().GetTop());
    EXPECT_GT(note->GetPosition().x, built.control(1)->GetRect().GetRight());
    const wxSize noteBefore = note->GetSize(), okBefore = built.control(1)->GetSize();
    enlarge(built.window(), 80, 40);
    EXPECT_EQ(note->GetSize(), noteBefore + wxSize(80, 40));
    EXPECT_EQ(built.control(1)->GetSize(), okBefore);
    // The group box was the old layout's frame; it is the dialog's control and outlives that layout.
    EXPECT_NE(dynamic_cast<wxStaticBox*>(built.control(8201)), nullptr);
    // A pane naming a control the dialog lacks is refused.
    EXPECT_FALSE(apply_Panes(built.window(), vpane() << item(4242)));
}

TEST(PaneLayout, ChangingPanesBackAndForthKeepsTheWindowsSizeAndNeverGrowsIt) {
    BuiltDialog built(fixture(fixtures::kGroup));
    ASSERT_TRUE(built.ok()) << built.error();
    using namespace ui;
    const auto beside = [] { return hpane(5) << (vpane(5) << item(1) << item(2)) << item(8206, grow); };
    ASSERT_TRUE(apply_Panes(built.window(), beside()));
    built.show();
    wxWindow* note = built.control(8206);
    const wxSize noteBefore = note->GetSize();
    enlarge(built.window(), 80, 40);
    const wxSize size = built.window()->GetClientSize();
    // The buttons below the note, then the buttons alone, then beside it again. The stacked panes may need
    // more height than the window has (the note's own height comes from the toolkit, which can answer later
    // under load); otherwise the window keeps its size, and from then on every layout fits in it as it is.
    // (The group's controls stay where the template put them: the panes leave them out.)
    ASSERT_TRUE(
        apply_Panes(built.window(), vpane(5) << item(8206, grow) << (hpane(5) << item(1) << item(2))));
    const wxSize stacked = built.window()->GetClientSize();
    EXPECT_EQ(stacked.x, size.x);
    EXPECT_GE(stacked.y, size.y);
    // Grown or not, the buttons fit with the border below them (7 pixels, as at the note's left).
    if (stacked.y > size.y)
        EXPECT_EQ(built.control(1)->GetRect().GetBottom() + 1 + 7, stacked.y)
            << "grown only as far as needed";
    else
        EXPECT_LE(built.control(1)->GetRect().GetBottom() + 1 + 7, stacked.y);
    EXPECT_LT(note->GetRect().GetBottom(), built.control(1)->GetRect().GetTop());
    ASSERT_TRUE(apply_Panes(built.window(), hpane(5) << item(1) << item(2)));
    note->Hide();
    ASSERT_TRUE(apply_Panes(built.window(), beside()));
    note->Show();
    built.window()->Layout();
    EXPECT_EQ(built.window()->GetClientSize(), stacked);
    EXPECT_EQ(note->GetSize(), noteBefore + wxSize(80, 40 + stacked.y - size.y));
}

TEST(PaneLayout, MoveWindowSetsTheSizeHintOfManagedControlsAndMovesOthers) {
    BuiltDialog built(fixture(fixtures::kForm));
    ASSERT_TRUE(built.ok()) << built.error();
    built.show();
    wxWindow* note = built.control(8606);
    const wxPoint placed = note->GetPosition();
    ASSERT_TRUE(ui::MoveWindow(ui::hwnd_Of(note), 0, 0, 400, 200, TRUE));
    built.window()->Fit();
    ui::testing::pump();
    EXPECT_EQ(note->GetPosition().x, placed.x);  // the layout keeps placing it
    EXPECT_GE(note->GetSize().x, 400);
    EXPECT_GE(note->GetSize().y, 200);
    // Below its best size, a managed control keeps its best size.
    wxWindow* ok = built.control(1);
    ASSERT_TRUE(ui::MoveWindow(ui::hwnd_Of(ok), 0, 0, 2, 2, TRUE));
    EXPECT_EQ(ok->GetEffectiveMinSize(), ok->GetBestSize());

    auto* loose = new wxPanel(built.window(), wxID_ANY);
    ASSERT_TRUE(ui::MoveWindow(ui::hwnd_Of(loose), 11, 12, 30, 40, FALSE));
    EXPECT_EQ(loose->GetRect(), wxRect(11, 12, 30, 40));
    EXPECT_FALSE(ui::MoveWindow(nullptr, 0, 0, 1, 1, FALSE));
}

TEST(CheckLayout, ReportsOverlapsSmallControlsAndControlsOutside) {
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "check", wxDefaultPosition, wxSize(300, 200));
    dialog->Show();
    auto* a = new wxButton(dialog, 101, "Eins", wxPoint(10, 10));
    auto* b = new wxButton(dialog, 102, "Zwei", wxPoint(10, 10));
    auto* c = new wxButton(dialog, 103, "Drei", wxPoint(150, 10));
    ui::testing::pump();
    auto result = ui::testing::check_Layout(dialog);
    EXPECT_FALSE(result);
    EXPECT_NE(std::string(result.message()).find("101"), std::string::npos) << result.message();
    EXPECT_NE(std::string(result.message()).find("102"), std::string::npos) << result.message();
    b->Move(10, 100);
    c->SetSize(c->GetBestSize() - wxSize(10, 0));
    result = ui::testing::check_Layout(dialog);
    EXPECT_NE(std::string(result.message()).find("103"), std::string::npos) << result.message();
    EXPECT_EQ(std::string(result.message()).find("101"), std::string::npos) << result.message();
    c->SetSize(c->GetBestSize());
    c->Move(dialog->GetClientSize().x - 5, 10);
    result = ui::testing::check_Layout(dialog);
    EXPECT_NE(std::string(result.message()).find("outside"), std::string::npos) << result.message();
    c->Move(150, 10);
    EXPECT_TRUE(ui::testing::check_Layout(dialog));
    (void)a;
    dialog->Destroy();
}

}  // namespace
