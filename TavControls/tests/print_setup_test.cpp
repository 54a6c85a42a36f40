// The print setup control over a tiled metafile picture and the PDF file device: the host's messages, the
// settings fields and spins, the page selection from the slider and from the poster view, and the page
// setup.
#include <gtest/gtest.h>

// The project's headers before the toolkit's, whose system headers define LOCK_WRITE as a macro.
#include "TavCommon/pictures/PictureFactories.h"
#include "TavCommon/printing/PrintFactories.h"
#include "TavCommon/tests/picture_support.h"
#include "TavCommon/tests/print_support.h"
#include "TavControls/CTavControlsFactory.h"
#include "TavControls/MeasureUnits.h"
#include "TavControls/PrintSetupCtrl.h"
#include "platform/com/ComObject.h"
#include "platform/log/tests/capture.h"
#include "platform/resources/dialogs.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

using tavtest::CChangeCounter;

// The host's picture: the first test metafile at the bottom of a picture chain.
ComPtr<IResettablePicture> host_Picture() {
    // The function returns a value, so it can only use EXPECT, which goes on after a failure; that
    // is why both pointers are tested before the metafile is put into the chain. A caller may get
    // null back.
    ComPtr<IPicture> emf;
    EXPECT_EQ(
        CreatePictureFromFile(
            &emf,
            text::from_Utf8((std::filesystem::path(TAV_TESTDATA) / "emf/test-001.emf").string()).c_str()),
        S_OK);
    ComPtr<IResettablePicture> host;
    EXPECT_EQ(CreateGdiPlusPicture(&host, nullptr), S_OK);
    if (host && emf) {
        EXPECT_EQ(host->reset_Picture(emf.Get()), S_OK);
    }
    return host;
}

// The event goes straight to the spin's window and is handled before the call returns, so the
// grids can be read right after a step.
void send_Step(CTavSpinCtrl& spin, bool up) {
    wxSpinEvent event(up ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, spin.wx()->GetId());
    event.SetEventObject(spin.wx());
    spin.wx()->ProcessWindowEvent(event);
}

// The fields take their text when they lose the focus. Tests fill them with ChangeValue, which
// sends no event, so this call is what makes the control read them.
void lose_Focus(wxWindow* field) {
    wxFocusEvent event(wxEVT_KILL_FOCUS, field->GetId());
    event.SetEventObject(field);
    field->ProcessWindowEvent(event);
}

TEST(PrintSetupClasses, RunTimeClassesAndTheirBases) {
    auto& factory = CTavControlsFactory::GetFactory();
    // Each row pairs a class with its name, its base and whether it can be made by name alone.
    // Classes are compared by address, since a run-time class is a single object.
    const struct {
        const CRuntimeClass* type;
        const char* name;
        const CRuntimeClass* base;
        bool creatable;
    } cases[] = {
        {factory.GetPicturePrintSetupControl(), "CTavPrintSetupCtrl", TAV_RUNTIME_CLASS(CLayoutCtrl), true},
        {&CTavPrintSetupCtrl::CControlsPane::classCControlsPane, "CTavPrintSetupCtrl::CControlsPane",
         TAV_RUNTIME_CLASS(CLayoutCtrl), true},
        {&CTavPrintSetupCtrl::CPreviewPane::classCPreviewPane, "CTavPrintSetupCtrl::CPreviewPane",
         TAV_RUNTIME_CLASS(CLayoutCtrl), true},
        {TAV_RUNTIME_CLASS(CTavPrintTileCtrl), "CTavPrintTileCtrl", TAV_RUNTIME_CLASS(CTavPictureCtrl), true},
        {TAV_RUNTIME_CLASS(CTavPrintPageCtrl), "CTavPrintPageCtrl", TAV_RUNTIME_CLASS(CTavPictureCtrl), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(c.type->m_lpszClassName, c.name);
        EXPECT_EQ(c.type->m_pBaseClass, c.base);
        std::unique_ptr<CObject> made(c.type->CreateObject());
        // The test must end here if nothing was made, because the next line calls through the
        // pointer.
        ASSERT_EQ(made != nullptr, c.creatable);
        EXPECT_EQ(made->GetRuntimeClass(), c.type);
    }
}

class PrintSetupTest : public testing::Test {
protected:
    void SetUp() override {
        frame_ = new wxFrame(nullptr, wxID_ANY, "print setup", wxDefaultPosition, wxSize(820, 620));
        panel_ = new wxPanel(frame_);
        // The printer comes first because the control is created over it.
        ASSERT_EQ(CreatePrinter(&printer_), S_OK);
        auto& factory = CTavControlsFactory::GetFactory();
        // The control is created small and resized afterwards, so its panes are laid out at 800 by
        // 560 by a resize. The null argument stands where a host can pass its own services;
        // PrintSetupFailures passes some.
        CLayoutCtrl* made = factory.CreatePicturePrintSetupControl(panel_, printer_.Get(), nullptr,
                                                                   RECT{0, 0, 100, 100}, 77, WS_VISIBLE);
        control_.reset(dynamic_cast<CTavPrintSetupCtrl*>(made));
        ASSERT_TRUE(control_);
        control_->wx()->SetSize(5, 5, 800, 560);
        frame_->Show();
        ui::testing::pump();
    }
    void TearDown() override {
        control_.reset();
        // TearDown runs even when SetUp stopped at a failed assertion, hence the test for a frame.
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }
    // Shows the host's picture as the options library does (WM_USER+5, text height 64).
    void show(LONG textHeight = 64) {
        // The member holds the picture for the rest of the test, while the block only carries a
        // plain pointer to it.
        host_ = host_Picture();
        controls::ShowPictureWithTextBlock block{host_.Get(), 0, TRUE, textHeight};
        control_->SendMessage(controls::kShowPictureWithText, 0, reinterpret_cast<LPARAM>(&block));
        ui::testing::pump();
    }
    CTavPrintSetupCtrl::CControlsPane& pane() { return *control_->get_ControlsPane(); }
    wxString text(CTavEditCtrl& field) { return field.control()->GetValue(); }
    // The pages the poster is spread over, as columns and rows. The failure check is an EXPECT
    // because an ASSERT cannot leave a function that returns a value.
    std::pair<LONG, LONG> grid() {
        LONG c = 0, r = 0;
        EXPECT_EQ(control_->get_TiledPicture()->get_Grid(&c, &r), S_OK);
        return {c, r};
    }
    // The other grid: how many pages share one sheet of paper, which the sheet columns and rows
    // fields control.
    std::pair<LONG, LONG> sheet() {
        LONG c = 0, r = 0;
        EXPECT_EQ(control_->get_NUpPicture()->get_Grid(&c, &r), S_OK);
        return {c, r};
    }
    // The totals in the placement cover the whole poster and are in hundredths of a millimetre:
    // 300 mm is 30000.
    PagePlacement poster() {
        PagePlacement placement{};
        EXPECT_EQ(control_->get_TiledPicture()->get_Placement(&placement), S_OK);
        return placement;
    }
    // A poster of 3 × 2 pages.
    void make_ThreeByTwo() {
        // The spin's growth decides by itself whether columns or rows are added, so the loop looks
        // at the grid again after each step. Twelve steps bound it, and the assertion at the end
        // catches a grid that never got there.
        for (int step = 0; step < 12 && grid() != std::pair<LONG, LONG>{3, 2}; ++step) {
            const auto [c, r] = grid();
            if (c < 3 && r < 2) {
                send_Step(pane().pageCountSpin, true);
            } else {
                // Once one direction is large enough, the size is set directly: the width per
                // column times 3, less a millimetre so that rounding does not spill into a fourth
                // column. A poster 40000 wide on 2 columns becomes 40000 * 3 / 2 - 100 = 59900.
                ASSERT_EQ(control_->get_TiledPicture()->set_SheetSize(poster().totalWidth * 3 / c - 100,
                                                                      poster().totalHeight * 2 / r - 100),
                          S_OK);
            }
        }
        ASSERT_EQ(grid(), (std::pair<LONG, LONG>{3, 2}));
    }

    wxFrame* frame_ = nullptr;
    wxPanel* panel_ = nullptr;
    ComPtr<IPrintDevice> printer_;
    ComPtr<IResettablePicture> host_;
    std::unique_ptr<CTavPrintSetupCtrl> control_;
};

TEST_F(PrintSetupTest, ShowsThePictureAndHandsOutTheTiledPicture) {
    // Whatever id the host asks for, the control's is -1.
    EXPECT_EQ(ui::GetDlgCtrlID(control_->hwnd()), -1);
    const char16_t* name = nullptr;
    ASSERT_EQ(printer_->get_Name(&name), S_OK);
    EXPECT_EQ(control_->get_PrinterName().control()->GetLabel(), ui::to_Wx(name));
    // Before a picture: no font size.
    EXPECT_FALSE(pane().fontSize.wx()->IsEnabled());

    show();
    // Release returns the count that is left, so an AddRef followed by a Release reads the current
    // number of references without changing it.
    const auto count = [](IUnknown* object) {
        object->AddRef();
        return object->Release();
    };
    const ULONG before = count(control_->get_TiledPicture());
    ITiledPicture* tiled = nullptr;
    EXPECT_EQ(control_->SendMessage(controls::kGetTiledPicture, 0, reinterpret_cast<LPARAM>(&tiled)), 0);
    ASSERT_EQ(tiled, control_->get_TiledPicture());
    // The host got a reference of its own.
    EXPECT_EQ(count(tiled), before + 1);
    // Gives back the reference that the message added for the caller.
    tiled->Release();

    EXPECT_TRUE(pane().posterWidth.wx()->IsEnabled());
    EXPECT_TRUE(pane().fontSize.wx()->IsEnabled());
    EXPECT_TRUE(pane().pageHeading.get_TextBitmap().IsOk());
    // The page count field shows the product of the grid, so 3 columns by 2 rows read as 6.
    const auto [c, r] = grid();
    EXPECT_EQ(text(pane().pageCount), wxString::Format("%ld", long(c * r)));
    EXPECT_EQ(text(pane().sheetColumns), "1");
    // The expected text goes through the control's own formatter, so the check follows the
    // poster's size and not a fixed string.
    EXPECT_EQ(text(pane().posterWidth),
              ui::to_Wx(controls::format_Measure(poster().totalWidth, 1, controls::kCentimetres)));
    EXPECT_TRUE(pane().fontSize.control()->GetValue().EndsWith(" pt"));
    EXPECT_NE(control_->get_CurrentPage(), nullptr);
    // The poster keeps the printer's paper.
    PrintableArea area{};
    // The layout takes its paper and printable size from the printer's area; the area's plain
    // height is the layout's printableHeight.
    ASSERT_EQ(printer_->get_PrintableArea(&area), S_OK);
    TileLayout layout;
    ASSERT_EQ(control_->get_TiledPicture()->get_Layout(&layout), S_OK);
    EXPECT_EQ(layout.paperWidth, area.paperWidth);
    EXPECT_EQ(layout.printableHeight, area.height);

    // A layout pass once the fields are shown, as every resize brings.
    control_->wx()->SetSize(5, 5, 800, 561);
    // The height went from 560 to 561 because setting the same size again would bring no size
    // event and so no layout.
    ui::testing::pump();
    EXPECT_TRUE(ui::testing::check_Layout(control_->wx()));
    EXPECT_TRUE(ui::testing::check_Layout(pane().wx()));
    EXPECT_TRUE(ui::testing::check_Layout(control_->get_PreviewPane()->wx()));
    EXPECT_TRUE(tavtest::check_Screenshot(control_->wx(), "print_setup_ctrl"));
}

TEST_F(PrintSetupTest, WithoutATextHeightTheFontSizeStaysDisabled) {
    host_ = host_Picture();
    // This block has no text height, so there is no reference text whose printed size could be
    // shown. The poster's size does not depend on it and stays editable.
    controls::ShowPictureBlock block{host_.Get(), 0, TRUE};
    control_->SendMessage(controls::kShowPicture, 0, reinterpret_cast<LPARAM>(&block));
    EXPECT_FALSE(pane().fontSize.wx()->IsEnabled());
    EXPECT_FALSE(pane().fontSizeLabel.wx()->IsEnabled());
    EXPECT_TRUE(pane().posterHeight.wx()->IsEnabled());
}

TEST_F(PrintSetupTest, TheSlidersFifthPageOfThreeByTwoIsColumnTwoRowTwo) {
    show();
    make_ThreeByTwo();
    ui::testing::pump();
    wxSlider* slider = pane().pageSlider.control();
    EXPECT_TRUE(slider->IsEnabled());
    EXPECT_EQ(slider->GetMin(), 1);
    // The slider counts pages from 1, so its end is 3 * 2 = 6.
    EXPECT_EQ(slider->GetMax(), 6);
    // SetValue moves the thumb but sends no event, so the event a user's drag would cause is built
    // by hand and carries the same value.
    slider->SetValue(5);
    wxCommandEvent moved(wxEVT_SLIDER, slider->GetId());
    moved.SetEventObject(slider);
    moved.SetInt(5);
    slider->ProcessWindowEvent(moved);
    // "<label>: 2 x 2", whatever the label's translation.
    ComPtr<IPictureTransform> expected;
    // Tiles count from 0 and run row by row: page 5 has index 4, and 4 % 3 = 1 and 4 / 3 = 1 give
    // column 1, row 1, which the heading shows as 2 x 2.
    ASSERT_EQ(control_->get_TiledPicture()->get_Tile(&expected, 1, 1), S_OK);
    PagePlacement shown{}, wanted{};
    ASSERT_EQ(control_->get_CurrentPage()->get_Placement(&shown), S_OK);
    ASSERT_EQ(expected->get_Placement(&wanted), S_OK);
    // The tiles are compared by where they lie on the poster, so it does not matter whether both
    // calls give the same object.
    EXPECT_EQ(shown, wanted);
    EXPECT_EQ(slider->GetValue(), 5);
    EXPECT_TRUE(control_->get_CurrentPage() != nullptr);
    // The heading is drawn from its text.
    wxString heading;
    heading = pane().pageHeading.wx()->GetLabel();
    // Only the end of the heading is compared, as the label before it depends on the language.
    EXPECT_TRUE(heading.EndsWith(": 2 x 2")) << heading;
}

TEST_F(PrintSetupTest, SpinsGrowAndShrinkTheGrids) {
    show();
    const auto before = grid();
    send_Step(pane().pageCountSpin, true);
    const auto grown = grid();
    // Only the number of pages is compared, since growing may add a column or a row. One step back
    // must then restore the exact grid.
    EXPECT_GT(grown.first * grown.second, before.first * before.second);
    EXPECT_EQ(text(pane().pageCount), wxString::Format("%ld", long(grown.first * grown.second)));
    send_Step(pane().pageCountSpin, false);
    EXPECT_EQ(grid(), before);

    // The rows build on one another: each expected sheet is the state after all steps so far, so
    // their order matters. The fourth step asks for fewer than one column and leaves the sheet at
    // 1 by 2.
    const struct {
        const char* what;
        // A pointer to a member names the spin, so the table can be written without a pane and is
        // applied to the live one in the loop.
        CTavSpinCtrl CTavPrintSetupCtrl::CControlsPane::*spin;
        bool up;
        std::pair<LONG, LONG> sheet;
    } steps[] = {
        {"one column more", &CTavPrintSetupCtrl::CControlsPane::sheetColumnsSpin, true, {2, 1}},
        {"one row more", &CTavPrintSetupCtrl::CControlsPane::sheetRowsSpin, true, {2, 2}},
        {"one column less", &CTavPrintSetupCtrl::CControlsPane::sheetColumnsSpin, false, {1, 2}},
        {"no column less than one", &CTavPrintSetupCtrl::CControlsPane::sheetColumnsSpin, false, {1, 2}},
        {"one row less", &CTavPrintSetupCtrl::CControlsPane::sheetRowsSpin, false, {1, 1}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        send_Step(pane().*step.spin, step.up);
        EXPECT_EQ(sheet(), step.sheet);
        // The cast makes the argument fit %ld whatever type LONG is on the platform.
        EXPECT_EQ(text(pane().sheetColumns), wxString::Format("%ld", long(step.sheet.first)));
        EXPECT_EQ(text(pane().sheetRows), wxString::Format("%ld", long(step.sheet.second)));
    }
}

TEST_F(PrintSetupTest, PosterSizesAreTakenWithTheirUnits) {
    show();
    // Wanted sizes are in hundredths of a millimetre. A number without a unit counts as
    // centimetres, so 40 becomes 40000, and 11.8 in becomes 11.8 * 2540 = 29972. Zero, text
    // without a number and a negative size are refused.
    const struct {
        const char* width;
        const char* height;
        bool taken;
        LONG wantWidth, wantHeight;
    } cases[] = {
        {"300 mm", "40", true, 30000, 40000}, {"11.8 in", "45 cm", true, 29972, 45000},
        {"0", "45 cm", false, 0, 0},          {"abc", "45 cm", false, 0, 0},
        {"-50", "45 cm", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // A new counter for each row, so that the changes it holds come from this row alone.
        CChangeCounter counter;
        ASSERT_TRUE(counter.advise(control_->get_TiledPicture()));
        const PagePlacement before = poster();
        pane().posterWidth.control()->ChangeValue(c.width);
        // Both fields are filled before either is read, so losing the focus once takes the two
        // sizes together.
        pane().posterHeight.control()->ChangeValue(c.height);
        lose_Focus(pane().posterWidth.wx());
        if (c.taken) {
            EXPECT_FALSE(counter.changes.empty());
            EXPECT_EQ(poster().totalWidth, c.wantWidth);
            EXPECT_EQ(poster().totalHeight, c.wantHeight);
            // The fields show what the poster now is.
            EXPECT_EQ(text(pane().posterWidth),
                      ui::to_Wx(controls::format_Measure(c.wantWidth, 1, controls::kCentimetres)));
        } else {
            // A bad width also holds back the valid height beside it: the poster announces no
            // change and keeps its whole placement.
            EXPECT_TRUE(counter.changes.empty());
            EXPECT_EQ(poster(), before);
        }
    }
}

TEST_F(PrintSetupTest, RetypingTheShownFontSizeChangesNothing) {
    show();
    wxComboBox* field = pane().fontSize.control();
    const wxString shown = field->GetValue();
    ASSERT_TRUE(shown.EndsWith(" pt")) << shown;
    // The first two are the shown size with and without its unit. The field shows a rounded
    // number, so applying it again could shift the scale slightly; it has to be recognised as
    // unchanged. Zero and plain text are no sizes at all.
    for (const wxString& typed : {shown, wxString(shown).BeforeLast(' '), wxString("0"), wxString("abc")}) {
        SCOPED_TRACE(typed.utf8_string());
        CChangeCounter counter;
        ASSERT_TRUE(counter.advise(control_->get_TiledPicture()));
        field->ChangeValue(typed);
        // The counter listens to the tiled picture, so even a change that ended at the same scale
        // would show up here.
        lose_Focus(field);
        EXPECT_TRUE(counter.changes.empty());
    }
    // A new size scales the picture so that the reference text prints at it.
    field->ChangeValue("24");
    lose_Focus(field);
    // The typed 24 comes back in the field's own form, with one decimal and the unit.
    EXPECT_EQ(field->GetValue(), "24.0 pt");
    EXPECT_TRUE(pane().posterWidth.wx()->IsEnabled());
}

TEST_F(PrintSetupTest, FontPointsAndTheirScale) {
    const struct {
        LONG height;
        double points;
    } cases[] = {{64, 12.0}, {64, 0.5}, {1000, 72.0}, {353, 10.0}};
    for (const auto& c : cases) {
        // The two functions undo each other: the scale that prints text of this height at the
        // wanted points must give those points back. The scale is a float, hence the small
        // tolerance.
        const float scale = controls::font_Scale(c.points, c.height);
        EXPECT_NEAR(controls::font_Points(c.height, scale), c.points, 1e-4) << c.height << " " << c.points;
    }
    double value = 0;
    // Leading blanks and a sign are accepted and reading stops at the first character that is not
    // part of the number, so a unit may follow. Without any digits the result is false.
    EXPECT_TRUE(controls::read_Float(u"  12.5 pt", value));
    EXPECT_DOUBLE_EQ(value, 12.5);
    EXPECT_TRUE(controls::read_Float(u"+3", value));
    EXPECT_DOUBLE_EQ(value, 3.0);
    EXPECT_FALSE(controls::read_Float(u"pt", value));
    EXPECT_FALSE(controls::read_Float(u"", value));
}

TEST_F(PrintSetupTest, ACancelledPageSetupChangesNothingAndAConfirmedOneTheMargins) {
    show();
    TileLayout before;
    ASSERT_EQ(control_->get_TiledPicture()->get_Layout(&before), S_OK);
    // This one listens to the printer, not to the poster, to show that the page setup leaves no
    // change there.
    CChangeCounter printerChanges;
    ASSERT_TRUE(printerChanges.advise(printer_.Get()));
    {
        // The script has to be in place before the command, which does not return until the modal
        // dialog is closed. It edits a margin and then cancels, so an edit that got through would
        // show in the layout.
        ui::testing::ExpectModal<wxDialog> script([](wxDialog& dialog) {
            if (auto* left = dynamic_cast<wxSpinCtrlDouble*>(dialog.FindWindow("left"))) left->SetValue(12.5);
            return wxID_CANCEL;
        });
        control_->execute_Command(controls::kPageSetupCommand);
        // Without this count the unchanged layout would prove nothing, as the dialog might never
        // have opened.
        EXPECT_EQ(script.get_Count(), 1);
    }
    TileLayout after;
    ASSERT_EQ(control_->get_TiledPicture()->get_Layout(&after), S_OK);
    EXPECT_EQ(after, before);
    {
        // No margin is negative, so -1 makes the check below fail if the script never got as far
        // as reading the field.
        double shownTop = -1;
        ui::testing::ExpectModal<wxDialog> script([&](wxDialog& dialog) {
            auto* left = dynamic_cast<wxSpinCtrlDouble*>(dialog.FindWindow("left"));
            auto* top = dynamic_cast<wxSpinCtrlDouble*>(dialog.FindWindow("top"));
            // With a field missing the dialog is cancelled instead of a null pointer being used,
            // and the checks after it report the failure.
            if (!left || !top) return wxID_CANCEL;
            shownTop = top->GetValue();
            left->SetValue(12.5);
            return wxID_OK;
        });
        control_->execute_Command(controls::kPageSetupCommand);
        // The dialog shows millimetres while the layout holds hundredths of them, hence the
        // division by 100.
        EXPECT_DOUBLE_EQ(shownTop, before.marginTop / 100.0);
    }
    ASSERT_EQ(control_->get_TiledPicture()->get_Layout(&after), S_OK);
    // The 12.5 mm typed for the left margin are 1250 hundredths; the other margin checked and the
    // paper stay as they were.
    EXPECT_EQ(after.marginLeft, 1250);
    EXPECT_EQ(after.marginTop, before.marginTop);
    EXPECT_EQ(after.paperWidth, before.paperWidth);
    // The printer's settings came back unchanged.
    EXPECT_TRUE(printerChanges.changes.empty());
}

TEST_F(PrintSetupTest, ThePrintMenuOffersPrintAndPageSetup) {
    show();
    std::vector<UINT> offered;
    {
        ui::testing::ExpectPopup pick([&](wxMenu& menu) {
            // Menu items carry the toolkit's ids, so they are mapped back to the control's
            // commands before they are compared.
            for (wxMenuItem* item : menu.GetMenuItems())
                offered.push_back(static_cast<UINT>(ui::WxIds::to_Control(item->GetId())));
            return controls::kPageSetupCommand;
        });
        // The chosen command opens the page setup, so its answer has to be waiting before the
        // click; otherwise the modal dialog would hold up the test.
        ui::testing::ExpectModal<wxDialog> cancel([](wxDialog&) { return wxID_CANCEL; });
        ASSERT_TRUE(ui::testing::click(control_->wx(), static_cast<int>(controls::kPrintMenuCommand)));
        ui::testing::pump();
        EXPECT_EQ(pick.get_Count(), 1);
    }
    // Comparing the vectors checks the order of the entries as well as their number.
    EXPECT_EQ(offered, (std::vector<UINT>{controls::kPrintSetupCommand, controls::kPageSetupCommand}));
    // The context menu is the same menu; nothing chosen, nothing runs.
    ui::testing::ExpectPopup dismiss([](wxMenu&) { return 0u; });
    // The event is sent to the control itself, as a right click would do. Choosing 0 closes the
    // menu without a command, so no dialog script is needed here.
    wxContextMenuEvent context(wxEVT_CONTEXT_MENU, control_->wx()->GetId(), wxPoint(100, 100));
    context.SetEventObject(control_->wx());
    control_->wx()->ProcessWindowEvent(context);
    ui::testing::pump();
    EXPECT_EQ(dismiss.get_Count(), 1);
}

TEST_F(PrintSetupTest, AnotherPaperReachesThePosterWithoutANewPicture) {
    show();
    const DeviceNames* names = nullptr;
    const DeviceMode* mode = nullptr;
    ASSERT_EQ(printer_->get_DevHandles(&names, &mode), S_OK);
    ASSERT_TRUE(names && mode);
    // The printer lends out its settings as const pointers, so a copy is changed and handed back;
    // everything but the paper size stays the same.
    auto smaller = std::make_unique<DeviceMode>(*mode);
    smaller->dmPaperWidth = 14800;
    smaller->dmPaperLength = 21000;
    // Both blocks are moved in together, and the printer owns them from here on.
    ASSERT_EQ(printer_->set_DevHandles(std::make_unique<DeviceNames>(*names), std::move(smaller)), S_OK);
    PrintableArea area{};
    ASSERT_EQ(printer_->get_PrintableArea(&area), S_OK);
    TileLayout layout;
    // No picture is shown again in between, so the new paper can only have arrived through the
    // printer's own change. The expected values are read from the printer, which keeps the test
    // free of fixed sizes.
    ASSERT_EQ(control_->get_TiledPicture()->get_Layout(&layout), S_OK);
    EXPECT_EQ(layout.paperWidth, area.paperWidth);
    EXPECT_EQ(layout.paperHeight, area.paperHeight);
    EXPECT_EQ(layout.printableWidth, area.width);
}

TEST_F(PrintSetupTest, AClickOnAPosterPageShowsItAndADragMovesNothing) {
    show();
    make_ThreeByTwo();
    ui::testing::pump();
    CTavPrintTileCtrl& view = control_->get_PreviewPane()->tileView;
    // A point in the middle of the poster's second row.
    const PagePlacement sheet = poster();
    // With two rows, three quarters of the height is the middle of the second one; half the width
    // falls in the second of three columns.
    const POINT inside{sheet.totalWidth / 2, sheet.totalHeight * 3 / 4};
    LONG column = -1, row = -1;
    // The tiled picture itself says which page lies there, counted from 0, and the view's click
    // has to agree with it.
    ASSERT_EQ(control_->get_TiledPicture()->hit_Test(&column, &row, inside.x, inside.y), S_OK);
    const wxPoint at = view.to_Client(inside);
    // Remembered before the press, so that a pan during the drag below would be noticed.
    const wxPoint origin = view.get_Origin();
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.SetPosition(at);
    down.SetEventObject(view.wx());
    view.wx()->ProcessWindowEvent(down);
    EXPECT_TRUE(pane().pageHeading.wx()->GetLabel().EndsWith(
        wxString::Format(": %ld x %ld", long(column + 1), long(row + 1))))
        << pane().pageHeading.wx()->GetLabel();
    // The slider runs through the pages row by row from 1: column 1 and row 1, counted from 0,
    // give 1 * 3 + 1 + 1 = 5.
    EXPECT_EQ(pane().pageSlider.control()->GetValue(), int(row * 3 + column + 1));
    // The picture control's own press handling ran too; a drag then neither pans nor selects.
    EXPECT_EQ(view.get_MouseState(), 2);
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(at + wxPoint(40, 30));
    // The motion has to say that the button is still held, or it would be a plain move and not a
    // drag.
    move.SetLeftDown(true);
    move.SetEventObject(view.wx());
    view.wx()->ProcessWindowEvent(move);
    // The first motion ends the press and goes back to state 3 instead of starting a pan, so the
    // origin stays where it was.
    EXPECT_EQ(view.get_MouseState(), 3);
    EXPECT_EQ(view.get_Origin(), origin);
}

TEST_F(PrintSetupTest, TheQualityCheckBoxSwitchesThePlaceholderOff) {
    show();
    ComPtr<IPropertyBag> bag;
    ASSERT_EQ(control_->get_FastPicture()->QueryInterface(IID_PPV_ARGS(&bag)), S_OK);
    // The variant's type is set before the call because a property bag reads it as the type the
    // caller wants.
    const auto enabled = [&] {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_BOOL;
        EXPECT_EQ(bag->Read(u"Enabled", &value, nullptr), S_OK);
        // VARIANT_TRUE is -1, not 1, so the value is compared with VARIANT_FALSE.
        return value.boolVal != VARIANT_FALSE;
    };
    const bool before = enabled();
    // The box and the property are opposites: a ticked box means that the placeholder is off. A
    // second click must bring back the first state.
    EXPECT_EQ(control_->get_QualityCheck().control()->GetValue(), !before);
    ASSERT_TRUE(ui::testing::click(control_->wx(), controls::kQualityCheckId));
    EXPECT_EQ(enabled(), !before);
    ASSERT_TRUE(ui::testing::click(control_->wx(), controls::kQualityCheckId));
    EXPECT_EQ(enabled(), before);
}

// The host's tiled picture through a proxy whose grid cannot be read.
class CNoGridTiles : public com::ComObject<ITiledPicture> {
public:
    // The proxy passes its calls on to the real picture, so the control can work with it until it
    // asks for the grid.
    explicit CNoGridTiles(ITiledPicture* real) : real_(real) {}
    HRESULT get_Picture(IResettablePicture** picture) override { return real_->get_Picture(picture); }
    HRESULT get_Placement(PagePlacement* placement) override { return real_->get_Placement(placement); }
    HRESULT hit_Test(LONG* column, LONG* row, LONG x, LONG y) override {
        return real_->hit_Test(column, row, x, y);
    }
    HRESULT get_TileAt(IPictureTransform** tile, LONG index) override {
        return real_->get_TileAt(tile, index);
    }
    HRESULT get_Tile(IPictureTransform** tile, LONG column, LONG row) override {
        return real_->get_Tile(tile, column, row);
    }
    HRESULT get_Tiles(ITileList** tiles) override { return real_->get_Tiles(tiles); }
    // The two numbers are left untouched. The code is one whose system text, Access is denied., is
    // what the test later looks for in the log.
    HRESULT get_Grid(LONG*, LONG*) override { return E_ACCESSDENIED; }
    HRESULT get_TileCount(LONG* count) override { return real_->get_TileCount(count); }
    HRESULT set_GridMode(LONG columns, LONG rows) override { return real_->set_GridMode(columns, rows); }
    HRESULT grow_Tiles() override { return real_->grow_Tiles(); }
    HRESULT shrink_Tiles() override { return real_->shrink_Tiles(); }
    HRESULT set_Scale(float horizontal, float vertical) override {
        return real_->set_Scale(horizontal, vertical);
    }
    HRESULT set_SheetSize(LONG width, LONG height) override { return real_->set_SheetSize(width, height); }
    HRESULT get_Layout(TileLayout* layout) override { return real_->get_Layout(layout); }
    HRESULT set_Layout(const TileLayout* layout) override { return real_->set_Layout(layout); }

private:
    // Keeps the real picture alive for as long as the proxy exists.
    ComPtr<ITiledPicture> real_;
};

// The pictures the host's print dialog provides.
class CChainServices : public com::ComObject<IServiceProvider> {
public:
    // The chain is built from the bottom up: the tiled picture is created over the n-up picture's
    // own picture, and the proxy wraps the finished tiled picture. EXPECT is used since an ASSERT
    // cannot leave a constructor.
    CChainServices() {
        ComPtr<IResettablePicture> nupPicture;
        EXPECT_EQ(CreateNUpPicture(&nup, nullptr), S_OK);
        EXPECT_EQ(nup->get_Picture(&nupPicture), S_OK);
        EXPECT_EQ(CreateTiledPicture(&real, nupPicture.Get()), S_OK);
        EXPECT_EQ(real->QueryInterface(IID_PPV_ARGS(&top)), S_OK);
        tiles = com::make_object<CNoGridTiles>(real.Get());
    }
    // The service id picks the object and the interface id what is asked of it, so the caller gets
    // a reference of its own from QueryInterface. The answers are borrowed pointers to the
    // members.
    HRESULT QueryService(REFGUID service, REFIID iid, void** out) override {
        IUnknown* answer = nullptr;
        if (service == IID_IResettablePicture) answer = top.Get();
        // Here the proxy is handed out in place of the real tiled picture; this is how the failing
        // grid gets into the control.
        if (service == IID_ITiledPicture) answer = static_cast<ITiledPicture*>(tiles.Get());
        if (service == IID_INUpPicture) answer = nup.Get();
        if (!answer) return E_NOINTERFACE;
        return answer->QueryInterface(iid, out);
    }
    ComPtr<INUpPicture> nup;
    ComPtr<ITiledPicture> real;
    // The same object as real, seen through its other interface.
    ComPtr<IResettablePicture> top;
    ComPtr<CNoGridTiles> tiles;
};

TEST(PrintSetupFailures, AFailureInsideAMessageIsLoggedAndGoesNoFurther) {
    const tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.qx.controls");
    auto appender = std::make_shared<tavtest::CapturingAppender>();
    // The appender is attached before the control exists, so failures during its creation are
    // captured too.
    logger->get_Log4cxx()->addAppender(appender);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "print setup", wxDefaultPosition, wxSize(700, 500));
    {
        ComPtr<IPrintDevice> printer;
        ASSERT_EQ(CreatePrinter(&printer), S_OK);
        auto services = com::make_object<CChainServices>();
        // With services given, the control asks them for its pictures instead of building a chain
        // of its own.
        std::unique_ptr<CLayoutCtrl> control(CTavControlsFactory::GetFactory().CreatePicturePrintSetupControl(
            frame, printer.Get(), services.Get(), RECT{0, 0, 600, 400}, 0, WS_VISIBLE));
        ASSERT_TRUE(control);
        auto* setup = dynamic_cast<CTavPrintSetupCtrl*>(control.get());
        // The host's chain is the one the control works on.
        EXPECT_EQ(setup->get_NUpPicture(), services->nup.Get());
        ComPtr<IResettablePicture> host = host_Picture();
        controls::ShowPictureWithTextBlock block{host.Get(), 0, TRUE, 64};
        // The message still answers 0 although its handler fails on the grid: the failure ends up
        // in the log and not with the sender.
        EXPECT_EQ(control->SendMessage(controls::kShowPictureWithText, 0, reinterpret_cast<LPARAM>(&block)),
                  0);
        // Called directly, without a slider event, to reach a second handler that needs the grid.
        setup->OnPage(3);
        ITiledPicture* tiled = nullptr;
        control->SendMessage(controls::kGetTiledPicture, 0, reinterpret_cast<LPARAM>(&tiled));
        // The control still hands out the tiled picture after both failures, and it is the host's
        // object, not a replacement.
        EXPECT_EQ(tiled, static_cast<ITiledPicture*>(services->tiles.Get()));
        if (tiled) tiled->Release();
    }
    frame->Destroy();
    ui::testing::pump();
    // The logger outlives this test, so the appender is taken off again before its events are
    // read; later tests would otherwise go on writing to it.
    logger->get_Log4cxx()->removeAppender(appender);
    std::vector<std::string> failures;
    for (const auto& event : appender->events())
        if (event.level == "ERROR") failures.push_back(event.message);
    const auto logged = [&](const std::string& handler) {
        return std::any_of(failures.begin(), failures.end(), [&](const std::string& message) {
            // rfind from position 0 can only match at the very start, so this asks whether the
            // line begins with the handler's name. The blank after the name keeps a longer handler
            // name from matching.
            return message.rfind(handler + " ", 0) == 0 &&
                   message.find("failed, reason: Access is denied.") != std::string::npos;
        });
    };
    EXPECT_TRUE(logged("CTavPrintSetupCtrl::OnShowPicture"));
    EXPECT_TRUE(logged("CTavPrintSetupCtrl::OnPage"));
    // An error logged under another name would mean that a failure had left the control's own
    // handlers.
    for (const auto& message : failures)
        EXPECT_EQ(message.rfind("CTavPrintSetupCtrl::", 0), 0u) << message;
}

}  // namespace
