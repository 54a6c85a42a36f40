// The box designer's dialogs that edit plain values: what the caller sets is shown, what the user enters is
// handed back on OK, out-of-range values keep the dialog open, Cancel takes nothing, and the controls that
// belong to a check box or radio button follow it.
#include <gtest/gtest.h>

#include "TavNode/dialogs/CBitmapBackgroundDlg.h"
#include "TavNode/dialogs/CColourList.h"
#include "TavNode/dialogs/CColourPicker.h"
#include "TavNode/dialogs/CGradientDlg.h"
#include "TavNode/dialogs/CGridLayoutDlg.h"
#include "TavNode/dialogs/CPictureObjectDlg.h"
#include "TavNode/dialogs/CTextFieldDlg.h"
#include "TavNode/dialogs/LayoutDialogs.h"
#include "TavNode/tests/dialogs_testing.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

#include <wx/listbox.h>
#include <wx/msgdlg.h>

#include <functional>
#include <optional>

namespace {

using namespace node;
using nodetest::checked;
using nodetest::enabled;
using nodetest::text_Of;
using ui::testing::click;
using ui::testing::ExpectModal;
using ui::testing::type;

// Runs the dialog with the script in intercept mode; the end code.
template <class Dialog>
INT_PTR run(Dialog& dialog, std::function<void(Dialog&)> script) {
    // The expectation has to exist before DoModal, since it supplies the script that runs once the
    // dialog is up. A script that leaves the dialog open, as after a refused value, gives 2, the
    // value of IDCANCEL, so 2 alone does not prove that Cancel was clicked.
    ExpectModal<Dialog> expect([&](Dialog& d) {
        script(d);
        return d.is_Ended() ? static_cast<int>(d.get_Result()) : 2;
    });
    return dialog.DoModal();
}

// Only the second count and the vertical margin are typed, so the first count and the horizontal
// margin show that untouched fields come back as the caller set them. The typed 100 is the highest
// margin the dialog accepts.
TEST(GridLayoutDlg, ShowsColumnsUnderTheFirstLabelAndTakesTheRowsBack) {
    CGridLayoutDlg dialog(nullptr, nullptr);
    dialog.firstCount = 4;
    dialog.secondCount = 3;
    dialog.marginX = 10;
    dialog.marginY = 20;
    const INT_PTR result = run<CGridLayoutDlg>(dialog, [](CGridLayoutDlg& d) {
        EXPECT_EQ(text_Of(d, CGridLayoutDlg::kFirstCount), "4");
        EXPECT_EQ(text_Of(d, CGridLayoutDlg::kSecondCount), "3");
        EXPECT_EQ(text_Of(d, CGridLayoutDlg::kHorzMargin), "10");
        type(d.wx(), CGridLayoutDlg::kSecondCount, "5");
        type(d.wx(), CGridLayoutDlg::kVertMargin, "100");
        // The buttons are clicked by their standard ids throughout these tests: 1 is IDOK and 2 is
        // IDCANCEL.
        click(d.wx(), 1);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.firstCount, 4);
    EXPECT_EQ(dialog.secondCount, 5);
    EXPECT_EQ(dialog.marginX, 10);
    EXPECT_EQ(dialog.marginY, 100);
}

TEST(GridLayoutDlg, KeepsTheDialogOpenForValuesOutOfRange) {
    struct Case {
        int id;
        const char* text;
        bool accepted;
    };
    // The rows pin the limits from both sides: a count may be 1 to 16 and a margin 0 to 100. For
    // the counts 0 and 17 are refused while 1 and 16 pass; for the margins -1 and 101 are refused
    // while 0 and 100 pass. Text that is no number is refused too.
    const Case cases[] = {
        {CGridLayoutDlg::kFirstCount, "0", false},  {CGridLayoutDlg::kFirstCount, "17", false},
        {CGridLayoutDlg::kSecondCount, "0", false}, {CGridLayoutDlg::kHorzMargin, "101", false},
        {CGridLayoutDlg::kVertMargin, "-1", false}, {CGridLayoutDlg::kFirstCount, "x", false},
        {CGridLayoutDlg::kFirstCount, "1", true},   {CGridLayoutDlg::kSecondCount, "16", true},
        {CGridLayoutDlg::kHorzMargin, "0", true},   {CGridLayoutDlg::kVertMargin, "100", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " = " << c.text);
        // Each case gets a new dialog, so no earlier entry carries over. Both counts are set to 2,
        // inside the range, which leaves the typed control as the one that decides the case.
        CGridLayoutDlg dialog(nullptr, nullptr);
        dialog.firstCount = 2;
        dialog.secondCount = 2;
        bool endedOnOk = false;
        run<CGridLayoutDlg>(dialog, [&](CGridLayoutDlg& d) {
            type(d.wx(), c.id, c.text);
            // The refusal is the data check's message box.
            std::optional<ExpectModal<wxMessageDialog>> refusal;
            // The expectation must be in place before the click, because the message box opens and
            // closes inside it. It is made only for refused values; an accepted one should bring
            // no box.
            if (!c.accepted) refusal.emplace([](wxMessageDialog&) { return wxID_OK; });
            click(d.wx(), 1);
            // This is read while the script still runs. Afterwards the end code would be 2 for a
            // dialog left open, the same as for a cancelled one.
            endedOnOk = d.is_Ended();
        });
        EXPECT_EQ(endedOnOk, c.accepted);
        // A refused value takes no field, also none of the valid ones.
        if (!c.accepted) {
            EXPECT_EQ(dialog.firstCount, 2);
        }
    }
}

// The typed 7 lies within the allowed range, so it is Cancel and not the range check that keeps
// the 4.
TEST(GridLayoutDlg, CancelLeavesTheFields) {
    CGridLayoutDlg dialog(nullptr, nullptr);
    dialog.firstCount = 4;
    dialog.secondCount = 3;
    const INT_PTR result = run<CGridLayoutDlg>(dialog, [](CGridLayoutDlg& d) {
        type(d.wx(), CGridLayoutDlg::kFirstCount, "7");
        click(d.wx(), 2);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.firstCount, 4);
    EXPECT_EQ(dialog.secondCount, 3);
}

// The fields number the radio buttons from 0: direction 1 shows as vertical and 0 as horizontal,
// alignment 2 as right or bottom and 1 as centred. Each group starts on one button and is clicked
// to another, so both showing and reading back are covered. The spacing of 250 shows that the
// grid's limit of 100 for margins does not hold here.
TEST(SeqLayoutDlg, ShowsAndTakesBackSpacingDirectionAndAlignment) {
    CSeqLayoutDlg dialog(nullptr, nullptr);
    dialog.spacing = 12;
    dialog.direction = 1;
    dialog.alignment = 2;
    run<CSeqLayoutDlg>(dialog, [](CSeqLayoutDlg& d) {
        EXPECT_EQ(text_Of(d, CSeqLayoutDlg::kSpacing), "12");
        EXPECT_TRUE(checked(d, CSeqLayoutDlg::kVertical));
        EXPECT_TRUE(checked(d, CSeqLayoutDlg::kRightBottom));
        click(d.wx(), CSeqLayoutDlg::kHorizontal);
        click(d.wx(), CSeqLayoutDlg::kCentred);
        type(d.wx(), CSeqLayoutDlg::kSpacing, "250");
        click(d.wx(), 1);
    });
    EXPECT_EQ(dialog.spacing, 250);
    EXPECT_EQ(dialog.direction, 0);
    EXPECT_EQ(dialog.alignment, 1);
}

// Here -1 means that no alignment was chosen. Reading the buttons' state alone would turn it into
// 0, because the first one looks checked; the vertical group's 1 must survive the same OK without
// a click.
TEST(StackesLayoutDlg, AGroupLeftWithoutChoiceGivesNoneBack) {
    CStackesLayoutDlg dialog(nullptr, nullptr);
    dialog.horizontal = -1;
    dialog.vertical = 1;
    // The toolkit shows the group's first button checked, but without a click the group has no choice.
    run<CStackesLayoutDlg>(dialog, [](CStackesLayoutDlg& d) { click(d.wx(), 1); });
    EXPECT_EQ(dialog.horizontal, -1);
    EXPECT_EQ(dialog.vertical, 1);
}

// Both groups count from 0, so 0 and 2 show as left and bottom, and the clicks on right and
// vertically centred come back as 2 and 1. The two groups are independent: a click in one must not
// clear the other.
TEST(StackesLayoutDlg, ShowsAndTakesBackBothAlignments) {
    CStackesLayoutDlg dialog(nullptr, nullptr);
    dialog.horizontal = 0;
    dialog.vertical = 2;
    run<CStackesLayoutDlg>(dialog, [](CStackesLayoutDlg& d) {
        EXPECT_TRUE(checked(d, CStackesLayoutDlg::kLeft));
        EXPECT_TRUE(checked(d, CStackesLayoutDlg::kBottom));
        click(d.wx(), CStackesLayoutDlg::kRight);
        click(d.wx(), CStackesLayoutDlg::kVertCentred);
        click(d.wx(), 1);
    });
    EXPECT_EQ(dialog.horizontal, 2);
    EXPECT_EQ(dialog.vertical, 1);
}

// The starting state follows the caller's fields, before any click: the shadow is on, so its
// colour is enabled, and the outline is off, so its two controls are not. Each click then flips
// one box, and the controls that belong to it must follow at once.
TEST(TextFieldDlg, OutlineAndShadowBoxesEnableTheirControls) {
    CTextFieldDlg dialog(nullptr, nullptr);
    dialog.size = 100;
    dialog.shadow = 1;
    run<CTextFieldDlg>(dialog, [](CTextFieldDlg& d) {
        EXPECT_TRUE(enabled(d, CTextFieldDlg::kShadowColour));
        EXPECT_FALSE(enabled(d, CTextFieldDlg::kInFront));
        EXPECT_FALSE(enabled(d, CTextFieldDlg::kFrameColour));
        click(d.wx(), CTextFieldDlg::kOutline);
        EXPECT_TRUE(enabled(d, CTextFieldDlg::kInFront));
        EXPECT_TRUE(enabled(d, CTextFieldDlg::kFrameColour));
        click(d.wx(), CTextFieldDlg::kShadow);
        EXPECT_FALSE(enabled(d, CTextFieldDlg::kShadowColour));
        click(d.wx(), 2);
    });
}

// The three colours differ so that a mix-up between the pickers would show. The size of 0 comes
// from the caller and is displayed as it is; it is refused only when OK is clicked, after which
// the same dialog must still accept corrected values.
TEST(TextFieldDlg, RefusesASizeOfZeroAndTakesEveryValueBack) {
    CTextFieldDlg dialog(nullptr, nullptr);
    dialog.text = u"Name";
    dialog.size = 0;
    dialog.angle = 45;
    dialog.fontColour = 0x0000FF;
    dialog.shadowColour = 0x00FF00;
    dialog.frameColour = 0xFF0000;
    const INT_PTR result = run<CTextFieldDlg>(dialog, [](CTextFieldDlg& d) {
        EXPECT_EQ(text_Of(d, CTextFieldDlg::kSize), "0");
        EXPECT_EQ(text_Of(d, CTextFieldDlg::kText), "Name");
        {
            // The block ends this expectation before the second OK, which must close the dialog
            // without a message box.
            ExpectModal<wxMessageDialog> refusal([](wxMessageDialog&) { return wxID_OK; });
            click(d.wx(), 1);
        }
        EXPECT_FALSE(d.is_Ended());
        type(d.wx(), CTextFieldDlg::kSize, "1000");
        type(d.wx(), CTextFieldDlg::kText, "Zeile 1\nZeile 2");
        type(d.wx(), CTextFieldDlg::kAngle, "-90");
        // The shadow box stays off in this test, yet the picker's new colour is still expected in
        // the field after OK.
        colour_Picker(d.hwnd(), CTextFieldDlg::kShadowColour)->set_Colour(0x123456);
        click(d.wx(), CTextFieldDlg::kOutline);
        click(d.wx(), 1);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.size, 1000u);
    EXPECT_EQ(dialog.text, u"Zeile 1\nZeile 2");
    EXPECT_EQ(dialog.angle, -90);
    EXPECT_EQ(dialog.outline, 1);
    EXPECT_EQ(dialog.shadow, 0);
    // The colours come from the pickers whatever their check boxes say.
    EXPECT_EQ(dialog.fontColour, 0x0000FFu);
    EXPECT_EQ(dialog.shadowColour, 0x123456u);
    EXPECT_EQ(dialog.frameColour, 0xFF0000u);
}

// The shadow starts off and is clicked three times, on, off and on again, so the field ends as 1
// and the colour control is checked in both directions. The 250 shows that a percentage above 100
// passes.
TEST(PictureObjectDlg, ShadowBoxEnablesTheColourAndAnyPercentageIsTaken) {
    CPictureObjectDlg dialog(nullptr, nullptr);
    dialog.path = u"/pictures/a.jpg";
    dialog.percentage = 50;
    dialog.shadowColour = 0x808080;
    const INT_PTR result = run<CPictureObjectDlg>(dialog, [](CPictureObjectDlg& d) {
        EXPECT_FALSE(enabled(d, CPictureObjectDlg::kShadowColour));
        click(d.wx(), CPictureObjectDlg::kShadow);
        EXPECT_TRUE(enabled(d, CPictureObjectDlg::kShadowColour));
        click(d.wx(), CPictureObjectDlg::kShadow);
        EXPECT_FALSE(enabled(d, CPictureObjectDlg::kShadowColour));
        click(d.wx(), CPictureObjectDlg::kShadow);
        type(d.wx(), CPictureObjectDlg::kSize, "250");
        click(d.wx(), 1);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog.percentage, 250);
    EXPECT_EQ(dialog.shadow, 1);
    EXPECT_EQ(dialog.shadowColour, 0x808080u);
    // Without a picture page the path stays.
    EXPECT_EQ(dialog.path, u"/pictures/a.jpg");
}

// The picker already holds the new colour when Cancel is clicked, so the test fails if choosing a
// colour writes straight into the caller's field instead of waiting for OK.
TEST(PictureObjectDlg, CancelKeepsTheCallersColour) {
    CPictureObjectDlg dialog(nullptr, nullptr);
    dialog.shadowColour = 0x808080;
    const INT_PTR result = run<CPictureObjectDlg>(dialog, [](CPictureObjectDlg& d) {
        colour_Picker(d.hwnd(), CPictureObjectDlg::kShadowColour)->set_Colour(0x0000FF);
        type(d.wx(), CPictureObjectDlg::kSize, "0");
        click(d.wx(), 2);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog.shadowColour, 0x808080u);
}

// In fill mode the size control and its label are both disabled. Choosing the tiled mode must
// enable them at once, since the 75 is typed in the same run and has to come back together with
// the new mode.
TEST(BitmapBackgroundDlg, TheSizeBelongsToTheTiledMode) {
    CBitmapBackgroundDlg dialog(nullptr, nullptr);
    dialog.mode = CBitmapBackgroundDlg::kFillMode;
    dialog.percentage = 30;
    run<CBitmapBackgroundDlg>(dialog, [](CBitmapBackgroundDlg& d) {
        EXPECT_TRUE(checked(d, CBitmapBackgroundDlg::kFill));
        EXPECT_FALSE(enabled(d, CBitmapBackgroundDlg::kSize));
        EXPECT_FALSE(enabled(d, CBitmapBackgroundDlg::kSizeLabel));
        click(d.wx(), CBitmapBackgroundDlg::kTile);
        EXPECT_TRUE(enabled(d, CBitmapBackgroundDlg::kSize));
        EXPECT_TRUE(enabled(d, CBitmapBackgroundDlg::kSizeLabel));
        type(d.wx(), CBitmapBackgroundDlg::kSize, "75");
        click(d.wx(), 1);
    });
    EXPECT_EQ(dialog.mode, CBitmapBackgroundDlg::kTileMode);
    EXPECT_EQ(dialog.percentage, 75);
}

// The colour dialog's answer while the object lives.
class ScopedChooser {
public:
    // set_ColourChooser installs the new chooser and returns the one it replaces, which is kept
    // for the destructor. Nested objects therefore undo themselves in reverse order.
    explicit ScopedChooser(ColourChooser chooser) : before_(set_ColourChooser(std::move(chooser))) {}
    ~ScopedChooser() { set_ColourChooser(std::move(before_)); }

private:
    ColourChooser before_;
};

// The gradient dialog over a table of kinds whose names do not come in sorted order.
class GradientDlgTest : public ::testing::Test {
protected:
    // A kind is identified by the address of its element, not by the number in it. The array
    // belongs to the fixture, so the pointers in the table and in the dialog stay valid for the
    // whole test.
    const int kinds_[3] = {0, 1, 2};
    std::vector<GradientKindItem> table() const {
        // The list box shows these sorted as Kreis, Senkrecht, Waagrecht, so no kind has the same
        // position in the list as in the table.
        return {{u"Waagrecht", &kinds_[0]}, {u"Kreis", &kinds_[1]}, {u"Senkrecht", &kinds_[2]}};
    }
    static wxListBox* kind_List(CGradientDlg& d) {
        // The cast gives null if the control is not a list box.
        return dynamic_cast<wxListBox*>(ui::window_Of(d.GetDlgItem(CGradientDlg::kKinds)));
    }
};

TEST_F(GradientDlgTest, ShowsColoursAsStoredAndKindsSortedWithTheCurrentOne) {
    CGradientDlg dialog({0x0000FF, 0x00FF00}, table(), &kinds_[2], nullptr, nullptr);
    const INT_PTR result = run<CGradientDlg>(dialog, [](CGradientDlg& d) {
        // The text is the stored number in hexadecimal. A COLORREF keeps red in its lowest byte,
        // so this red reads #0000ff and not the #ff0000 of web notation.
        EXPECT_EQ(CColourList::item_Text(d.colour_List()->get_Colour(0)), "#0000ff");
        wxListBox* kinds = kind_List(d);
        // A failed ASSERT leaves only the script. The dialog is then still open, run returns 2,
        // and the checks after it are made all the same.
        ASSERT_EQ(kinds->GetCount(), 3u);
        EXPECT_EQ(kinds->GetString(0), "Kreis");
        EXPECT_EQ(kinds->GetString(1), "Senkrecht");
        EXPECT_EQ(kinds->GetStringSelection(), "Senkrecht");
        kinds->SetSelection(0);
        click(d.wx(), 1);
    });
    EXPECT_EQ(result, IDOK);
    // List position 0 is Kreis, which is entry 1 of the table. A dialog that used the list
    // position as table index would give &kinds_[0] here.
    EXPECT_EQ(dialog.current, &kinds_[1]);
    EXPECT_EQ(dialog.colours, (std::vector<COLORREF>{0x0000FF, 0x00FF00}));
}

// The commands are called directly and build on each other, so the expected lists only hold in
// this order. Each step checks the colours, the selection or both, because the next command works
// on the selected entry.
TEST_F(GradientDlgTest, CommandsOnTheSelectedColour) {
    CGradientDlg dialog({}, table(), &kinds_[0], nullptr, nullptr);
    run<CGradientDlg>(dialog, [](CGradientDlg& d) {
        CColourList* list = d.colour_List();
        // Inserting needs a selection; appending works on an empty list.
        d.OnInsert();
        EXPECT_EQ(list->get_Count(), 0);
        d.OnAppend();
        d.OnAppend();
        EXPECT_EQ(list->get_Colours(), (std::vector<COLORREF>{0xFFFFFF, 0xFFFFFF}));
        // Appending selects the new colour, so after two of them the selection is 1, the entry
        // that OnEdit changes next.
        EXPECT_EQ(list->GetSelection(), 1);
        {
            // The colour is passed by reference and changed in place; returning true stands for OK
            // in the colour dialog.
            ScopedChooser chooser([](wxWindow*, COLORREF& colour) {
                colour = 0xFF0000;
                return true;
            });
            d.OnEdit();
        }
        EXPECT_EQ(list->get_Colour(1), 0xFF0000u);
        d.OnUp();
        EXPECT_EQ(list->get_Colours(), (std::vector<COLORREF>{0xFF0000, 0xFFFFFF}));
        EXPECT_EQ(list->GetSelection(), 0);
        // The selected colour is already at the top, so this second move must change nothing.
        d.OnUp();
        EXPECT_EQ(list->get_Colour(0), 0xFF0000u);
        {
            // Insert opens the colour dialog on the new white colour; a cancelled dialog keeps it white.
            ScopedChooser chooser([](wxWindow*, COLORREF&) { return false; });
            d.OnInsert();
        }
        // The new colour goes in before the selected one and becomes the selection itself. That is
        // why OnDown, which moves it from 0 to 1, leaves the selection at 1.
        EXPECT_EQ(list->get_Colours(), (std::vector<COLORREF>{0xFFFFFF, 0xFF0000, 0xFFFFFF}));
        d.OnDown();
        EXPECT_EQ(list->GetSelection(), 1);
        d.OnDelete();
        d.OnDelete();
        // The first OnDelete takes the list from three colours to two and clears the selection.
        // The second then has nothing to work on, so the count stays at 2.
        EXPECT_EQ(list->get_Count(), 2);
        EXPECT_EQ(list->GetSelection(), wxNOT_FOUND);
        click(d.wx(), 2);
    });
}

TEST_F(GradientDlgTest, DeletingEveryColourGivesAnEmptyList) {
    CGradientDlg dialog({0x1, 0x2}, table(), &kinds_[0], nullptr, nullptr);
    run<CGradientDlg>(dialog, [](CGradientDlg& d) {
        for (int i = 0; i < 2; ++i) {
            // A deletion leaves no selection, so index 0 has to be selected again before each one.
            d.colour_List()->SetSelection(0);
            d.OnDelete();
        }
        click(d.wx(), 1);
    });
    // OK is accepted with no colours left, so a caller must be ready for an empty list. The kind
    // is not affected by the deletions.
    EXPECT_TRUE(dialog.colours.empty());
    EXPECT_EQ(dialog.current, &kinds_[0]);
}

}  // namespace
