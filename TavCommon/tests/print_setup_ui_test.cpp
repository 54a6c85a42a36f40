// The printer's print setup dialog under Xvfb: what it offers and what the user's choices change.
#include <gtest/gtest.h>

// The project's headers before the toolkit's, whose system headers define LOCK_WRITE as a macro.
#include "TavCommon/printing/PrintFactories.h"
#include "TavCommon/tests/picture_support.h"
#include "TavCommon/tests/print_support.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/spinctrl.h>

namespace {

using tavtest::CChangeCounter;

// Looks a control up by its window name, not its label. A missing window and one of another type
// both give null, so the scripts test the pointer before using it.
template <class Control>
Control* find_Control(wxDialog* dialog, const char* name) {
    return dynamic_cast<Control*>(dialog->FindWindow(name));
}

// A printer that has fetched its default device (the PDF file device: no print system is reachable here).
ComPtr<IPrintDevice> make_Printer() {
    ComPtr<IPrintDevice> printer;
    EXPECT_EQ(CreatePrinter(&printer), S_OK);
    // The text is not used: asking for it makes the printer take its default settings, which stay
    // unset until first use.
    const char16_t* name = nullptr;
    EXPECT_EQ(printer->get_Name(&name), S_OK);
    return printer;
}

TEST(PrintSetupDialog, CancellingKeepsThePrinter) {
    ComPtr<IPrintDevice> printer = make_Printer();
    CChangeCounter counter;
    ASSERT_TRUE(counter.advise(printer.Get()));
    std::vector<wxString> printers;
    wxString paper;
    // The script must exist before show_PrintDialog, which is modal: the handler runs while the
    // dialog is open, and its result ends it. What it sees is kept in locals and checked
    // afterwards.
    ui::testing::ExpectModal<wxDialog> script([&](wxDialog& shown) {
        wxDialog* dialog = &shown;
        if (auto* choice = find_Control<wxChoice>(dialog, "printer"))
            for (unsigned i = 0; i < choice->GetCount(); ++i)
                printers.push_back(choice->GetString(i));
        if (auto* choice = find_Control<wxChoice>(dialog, "paper")) paper = choice->GetStringSelection();
        return wxID_CANCEL;
    });
    // Cancelling also returns S_OK, so the silent counter is what shows that nothing changed.
    EXPECT_EQ(printer->show_PrintDialog(nullptr), S_OK);
    EXPECT_EQ(script.get_Count(), 1);
    EXPECT_EQ(printers, std::vector<wxString>{"PDF on FILE:"});
    EXPECT_EQ(paper, "A4");
    EXPECT_TRUE(counter.changes.empty());
}

TEST(PrintSetupDialog, ChosenPaperOrientationAndCopiesBecomeTheSettings) {
    ComPtr<IPrintDevice> printer = make_Printer();
    CChangeCounter counter;
    ASSERT_TRUE(counter.advise(printer.Get()));
    ui::testing::ExpectModal<wxDialog> script([&](wxDialog& shown) {
        wxDialog* dialog = &shown;
        auto* paper = find_Control<wxChoice>(dialog, "paper");
        auto* orientation = find_Control<wxRadioBox>(dialog, "orientation");
        auto* copies = find_Control<wxSpinCtrl>(dialog, "copies");
        // A missing control cancels the dialog, and the check for one notification then fails.
        if (!paper || !orientation || !copies) return wxID_CANCEL;
        paper->SetStringSelection("A5");
        orientation->SetSelection(1);
        copies->SetValue(3);
        return wxID_OK;
    });
    ASSERT_EQ(printer->show_PrintDialog(nullptr), S_OK);
    // Three choices arrive as one set of settings, hence one notification.
    EXPECT_EQ(counter.changes, std::vector<DISPID>{DISPID_REFRESH});
    const DeviceMode* mode = nullptr;
    ASSERT_EQ(printer->get_DevHandles(nullptr, &mode), S_OK);
    ASSERT_TRUE(mode);
    EXPECT_EQ(std::u16string(mode->dmFormName), u"A5");
    // Width and length stay those of the upright sheet; the orientation is held apart and turns
    // the area below.
    EXPECT_EQ(mode->dmPaperWidth, 14800);
    EXPECT_EQ(mode->dmPaperLength, 21000);
    EXPECT_EQ(mode->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(mode->dmCopies, 3);
    PrintableArea area{};
    ASSERT_EQ(printer->get_PrintableArea(&area), S_OK);
    // 21000 at 600 dpi is 4960.6, so 4961 pixels, or 21002 in 1/100 mm; 14800 becomes 3496 pixels
    // and comes back as 14800.
    EXPECT_EQ(area.paperWidth, 21002);
    EXPECT_EQ(area.paperHeight, 14800);
}

}  // namespace
