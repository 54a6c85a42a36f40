// The export size dialogs: the record in and out, the side radios enabling their field, refused entries
// keeping the dialog open, Cancel keeping the record, and the layout of both templates.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include "TavOpt/dialogs/SizeDialogs.h"
#include "TavOpt/tests/OptTesting.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

using opt::CBitmapSizeDlg;
using opt::CPostScriptSizeDlg;
using ui::testing::ExpectModal;
using ui::testing::ModalMode;

// The tests pass a size record to edit_BitmapSize or edit_PostScriptSize and operate the dialog
// from an ExpectModal script that has to be registered before the call. OK must write the fields
// back into the caller's record; a refused entry must bring a message and leave the dialog open,
// and Cancel must leave the record as it was. Both dialogs enable just one of width and height,
// chosen by the record's fixedSide: 0 for the width, 1 for the height. field fetches a text field
// by its number and gives null if the control is of another kind.
wxTextCtrl* field(ui::Dialog& dialog, int id) {
    return dynamic_cast<wxTextCtrl*>(ui::window_Of(dialog.GetDlgItem(id)));
}

class SizeDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(opttest::enter_Library());
        // The dialogs need an owner window, so each test gets a visible frame of its own.
        frame_ = new wxFrame(nullptr, wxID_ANY, "owner");
        frame_->Show();
    }
    void TearDown() override {
        // The frame is deleted by the event loop and not by Destroy itself, so the pump has to
        // follow.
        frame_->Destroy();
        ui::testing::pump();
    }
    HWND owner() const { return ui::hwnd_Of(frame_); }

    wxFrame* frame_ = nullptr;
};

TEST_F(SizeDialogs, BitmapSizeShowsTheRecordAndOkWritesItBack) {
    // The members are width, height, fixedSide and antiAlias: here the height is given and
    // smoothing is off.
    BitmapSize size{800, 600, 1, 0};
    ExpectModal<CBitmapSizeDlg> script(
        [](CBitmapSizeDlg& d) {
            EXPECT_EQ(field(d, CBitmapSizeDlg::kWidth)->GetValue(), "800");
            EXPECT_EQ(field(d, CBitmapSizeDlg::kHeight)->GetValue(), "600");
            // The height is given: only its field is enabled; the radios switch that.
            EXPECT_FALSE(field(d, CBitmapSizeDlg::kWidth)->IsEnabled());
            EXPECT_TRUE(field(d, CBitmapSizeDlg::kHeight)->IsEnabled());
            auto* smooth = dynamic_cast<wxCheckBox*>(ui::window_Of(d.GetDlgItem(CBitmapSizeDlg::kAntiAlias)));
            EXPECT_FALSE(smooth->GetValue());
            EXPECT_EQ(d.wx()->GetLabel(), "Bitmap-Export");
            EXPECT_TRUE(ui::testing::check_Layout(d.wx())) << ui::testing::dump(d.hwnd());
            EXPECT_TRUE(tavtest::check_Screenshot(d.wx(), "options_bitmap_size_8815"));
            ui::testing::click(d.wx(), CBitmapSizeDlg::kWidthGiven);
            EXPECT_TRUE(field(d, CBitmapSizeDlg::kWidth)->IsEnabled());
            EXPECT_FALSE(field(d, CBitmapSizeDlg::kHeight)->IsEnabled());
            // Blanks around a number are accepted: " 2048 " is stored as 2048.
            ui::testing::type(d.wx(), CBitmapSizeDlg::kWidth, " 2048 ");
            // The box starts clear, so one click turns antiAlias from 0 to 1.
            ui::testing::click(d.wx(), CBitmapSizeDlg::kAntiAlias);
            ui::testing::click(d.wx(), 1);
            EXPECT_TRUE(d.is_Ended());
            return 0;
        },
        ModalMode::live);
    EXPECT_EQ(opt::edit_BitmapSize(owner(), size), S_OK);
    EXPECT_EQ(size.width, 2048u);
    // The height keeps its 600 although its field was disabled when OK was pressed.
    EXPECT_EQ(size.height, 600u);
    EXPECT_EQ(size.fixedSide, 0);
    EXPECT_EQ(size.antiAlias, 1);
}

TEST_F(SizeDialogs, RefusedEntriesKeepTheDialogOpenAndCancelKeepsTheRecord) {
    // Not whole numbers from 0 up, or beyond 32 bits.
    for (const char* typed : {"-1", "12px", "", "4294967296", "1.5"}) {
        SCOPED_TRACE(typed);
        // fixedSide is 0, so the width field is enabled and can take the entry.
        BitmapSize size{800, 600, 0, 1};
        ExpectModal<CBitmapSizeDlg> script([&](CBitmapSizeDlg& d) {
            ui::testing::type(d.wx(), CBitmapSizeDlg::kWidth, typed);
            {
                // The complaint is modal on top of the dialog, so its script must be in place
                // before OK is clicked and is needed only for that click.
                ExpectModal<wxMessageDialog> complaint([](wxMessageDialog&) { return wxID_OK; });
                ui::testing::click(d.wx(), 1);
            }
            EXPECT_FALSE(d.is_Ended());
            // The focus goes to the refused field, so the user can correct it at once.
            EXPECT_EQ(wxWindow::FindFocus(), ui::window_Of(d.GetDlgItem(CBitmapSizeDlg::kWidth)));
            ui::testing::click(d.wx(), 2);
            return 0;
        });
        // Only after Cancel does the call return, and the refused text must not have reached the
        // record.
        EXPECT_EQ(opt::edit_BitmapSize(owner(), size), E_FAIL);
        EXPECT_EQ(size.width, 800u);
        EXPECT_EQ(size.antiAlias, 1);
    }
}

TEST_F(SizeDialogs, PostScriptSizeCarriesLengthsResolutionAndFlag) {
    PostScriptSize size{21.0f, 29.7f, 1.5f, 2.0f, 2.5f, 3.0f, 600, 0, 1};
    ExpectModal<CPostScriptSizeDlg> script(
        [](CPostScriptSizeDlg& d) {
            EXPECT_EQ(field(d, CPostScriptSizeDlg::kWidth)->GetValue(), "21");
            // 29.7 has no exact float value; the field has to show the short form and not the
            // digits of the nearest float.
            EXPECT_EQ(field(d, CPostScriptSizeDlg::kHeight)->GetValue(), "29.7");
            EXPECT_EQ(field(d, CPostScriptSizeDlg::kTop)->GetValue(), "1.5");
            EXPECT_EQ(field(d, CPostScriptSizeDlg::kRight)->GetValue(), "2.5");
            EXPECT_EQ(field(d, CPostScriptSizeDlg::kResolution)->GetValue(), "600");
            EXPECT_TRUE(field(d, CPostScriptSizeDlg::kWidth)->IsEnabled());
            EXPECT_FALSE(field(d, CPostScriptSizeDlg::kHeight)->IsEnabled());
            EXPECT_EQ(d.wx()->GetLabel(), "PostScript-Export");
            EXPECT_TRUE(ui::testing::check_Layout(d.wx())) << ui::testing::dump(d.hwnd());
            EXPECT_TRUE(tavtest::check_Screenshot(d.wx(), "options_postscript_size_8816"));
            // Help does nothing.
            ui::testing::click(d.wx(), CPostScriptSizeDlg::kHelp);
            EXPECT_FALSE(d.is_Ended());
            // fixedSide starts as 0, so the height field is disabled until this radio is chosen.
            ui::testing::click(d.wx(), CPostScriptSizeDlg::kHeightGiven);
            // A decimal comma is read like a point: "10,25" becomes 10.25.
            ui::testing::type(d.wx(), CPostScriptSizeDlg::kHeight, "10,25");
            ui::testing::type(d.wx(), CPostScriptSizeDlg::kLeft, "0.1");
            // Zero is a valid length.
            ui::testing::type(d.wx(), CPostScriptSizeDlg::kBottom, "0");
            ui::testing::type(d.wx(), CPostScriptSizeDlg::kResolution, "300");
            ui::testing::click(d.wx(), CPostScriptSizeDlg::kFlag);
            ui::testing::click(d.wx(), 1);
            EXPECT_TRUE(d.is_Ended());
            return 0;
        },
        ModalMode::live);
    EXPECT_EQ(opt::edit_PostScriptSize(owner(), size), S_OK);
    // The width was not touched and its field is disabled by now, yet it must come back unchanged.
    EXPECT_FLOAT_EQ(size.width, 21.0f);
    EXPECT_FLOAT_EQ(size.height, 10.25f);
    EXPECT_FLOAT_EQ(size.left, 0.1f);
    EXPECT_FLOAT_EQ(size.bottom, 0.0f);
    EXPECT_FLOAT_EQ(size.top, 1.5f);
    EXPECT_EQ(size.dpi, 300);
    // Choosing the given height turned fixedSide from 0 to 1.
    EXPECT_EQ(size.fixedSide, 1);
    EXPECT_EQ(size.flag, 0);
}

TEST_F(SizeDialogs, PostScriptRefusesNumbersAFloatCannotHoldAndCancelKeepsTheRecord) {
    // fixedSide is 1 here, so the height field is open for the valid entry made in each case.
    const PostScriptSize before{20.0f, 20.0f, 2.0f, 2.0f, 2.0f, 2.0f, 600, 1, 0};
    struct Case {
        int id;
        const char* typed;
    };
    // 1e39 is a proper number but beyond the largest float, about 3.4e38. "zwei" is no number at
    // all, and 72.5 fails because the resolution must be whole.
    const Case cases[] = {{CPostScriptSizeDlg::kTop, "1e39"},
                          {CPostScriptSizeDlg::kLeft, "zwei"},
                          {CPostScriptSizeDlg::kResolution, "72.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from a fresh copy, so one case cannot hide a change made by another.
        PostScriptSize size = before;
        ExpectModal<CPostScriptSizeDlg> script([&](CPostScriptSizeDlg& d) {
            // A valid change next to the refused one: were the fields written one by one as they
            // are read, this 5 would show up in the record.
            ui::testing::type(d.wx(), CPostScriptSizeDlg::kHeight, "5");
            ui::testing::type(d.wx(), c.id, c.typed);
            {
                ExpectModal<wxMessageDialog> complaint([](wxMessageDialog&) { return wxID_OK; });
                ui::testing::click(d.wx(), 1);
            }
            EXPECT_FALSE(d.is_Ended());
            // The focus must land on the refused field, not on the height that was changed as
            // well.
            EXPECT_EQ(wxWindow::FindFocus(), ui::window_Of(d.GetDlgItem(c.id)));
            ui::testing::click(d.wx(), 2);
            return 0;
        });
        EXPECT_EQ(opt::edit_PostScriptSize(owner(), size), E_FAIL);
        // Still the 20 from before, so neither the refused OK nor Cancel has stored the valid 5.
        EXPECT_FLOAT_EQ(size.height, 20.0f);
        EXPECT_EQ(size.dpi, 600);
    }
}

}  // namespace
