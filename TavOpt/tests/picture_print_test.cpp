// The picture's print setup through the options object: the print setup control shows the picture above OK
// and Cancel; OK hands out the control's tiled picture (which the dialog also answers to 1030), Cancel
// answers S_FALSE and leaves the out pointer alone.
#include <gtest/gtest.h>

// The project's headers before the toolkit's, whose system headers define LOCK_WRITE as a macro.
#include "TavCommon/pictures/PictureFactories.h"
#include "TavCommon/printing/ITiledPicture.h"
#include "TavCommon/printing/PrintFactories.h"
#include "TavControls/PrintSetupCtrl.h"
#include "TavOpt/COptions.h"
#include "TavOpt/dialogs/CPicturePrintDlg.h"
#include "TavOpt/tests/OptTesting.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

#include <wx/display.h>
#include <wx/frame.h>

#include <filesystem>

namespace {

using opt::CPicturePrintDlg;
using ui::testing::ExpectModal;

// These tests call setup_PicturePrint on the options object, with a real printer object, a test
// picture and an owner frame, and steer the dialog from an ExpectModal script. The OK test notes
// the control's tiled picture while the dialog is up and compares it by address with what the
// dialog and then the call hand out. The Cancel test checks the return code and that the caller's
// pointer is untouched. host_Picture wraps a metafile in a resettable picture; it goes on after a
// failed step, so its result can be null or hold no picture.
ComPtr<IResettablePicture> host_Picture() {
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

class PicturePrint : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(opttest::enter_Library());
        ASSERT_EQ(CreatePrinter(&printer_), S_OK);
        // Made only after the library has been entered, unlike options_, which is created together
        // with the fixture.
        picture_ = host_Picture();
        frame_ = new wxFrame(nullptr, wxID_ANY, "owner");
        frame_->Show();
    }
    void TearDown() override {
        // Destroy only marks a top-level window for deletion; the pump afterwards lets the event
        // loop really delete it before the next test.
        frame_->Destroy();
        ui::testing::pump();
    }

    ComPtr<IPrintDevice> printer_;
    ComPtr<IResettablePicture> picture_;
    wxFrame* frame_ = nullptr;
    ComPtr<IOptions> options_ = com::make_object<opt::COptions>();
};

TEST_F(PicturePrint, OkHandsOutTheControlsTiledPicture) {
    // Kept only to compare addresses; this test does not release it.
    ITiledPicture* shown = nullptr;
    ExpectModal<CPicturePrintDlg> script(
        [&](CPicturePrintDlg& d) {
            auto* control = dynamic_cast<CTavPrintSetupCtrl*>(d.get_Control());
            EXPECT_NE(control, nullptr);
            // Without the control nothing below can work. The script leaves with 2, the number of
            // the Cancel button, and the S_OK check after the call reports the failure too.
            if (!control) return 2;
            shown = control->get_TiledPicture();
            EXPECT_NE(shown, nullptr);
            // 60 % of the work area, centred in it.
            const wxRect area = wxDisplay(0u).GetClientArea();
            const wxRect placed = d.wx()->GetScreenRect();
            // On a work area 1920 wide, 1920 * 60 / 100 gives 1152, and centring leaves 384 on
            // either side. The tolerances allow for rounding and window borders.
            EXPECT_NEAR(placed.width, area.width * 60 / 100, 2);
            EXPECT_NEAR(placed.GetLeft() - area.GetLeft(), area.GetRight() - placed.GetRight(), 30);
            EXPECT_TRUE(ui::testing::check_Layout(d.wx())) << ui::testing::dump(d.hwnd());
            EXPECT_TRUE(tavtest::check_Screenshot(d.wx(), "options_picture_print_8924"));
            ui::testing::click(d.wx(), 1);
            EXPECT_TRUE(d.is_Ended());
            // The dialog answers the result as the control does.
            IUnknown* asked = nullptr;
            // Asked after OK, while the dialog object still exists. The answer comes with a
            // reference of its own, hence the Release below.
            d.SendMessage(CPicturePrintDlg::kGetResult, 0, reinterpret_cast<LPARAM>(&asked));
            EXPECT_EQ(asked, static_cast<IUnknown*>(shown));
            if (asked) asked->Release();
            return 0;
        },
        ui::testing::ModalMode::live);
    IUnknown* out = nullptr;
    ASSERT_EQ(
        options_->setup_PicturePrint(&out, picture_.Get(), printer_.Get(), nullptr, ui::hwnd_Of(frame_)),
        S_OK);
    ASSERT_NE(out, nullptr);
    ComPtr<ITiledPicture> tiled;
    EXPECT_EQ(out->QueryInterface(IID_PPV_ARGS(&tiled)), S_OK);
    // The same object is still usable after the dialog has closed, since the out pointer holds its
    // own reference, which the caller must release.
    EXPECT_EQ(tiled.Get(), shown);
    out->Release();
}

TEST_F(PicturePrint, CancelAnswersSFalseAndLeavesTheOutPointer) {
    ExpectModal<CPicturePrintDlg> script([](CPicturePrintDlg& d) {
        ui::testing::click(d.wx(), 2);
        return 0;
    });
    // An address that is never dereferenced. Starting from null, a call that cleared the pointer
    // could not be told from one that left it alone.
    IUnknown* out = reinterpret_cast<IUnknown*>(0x10);
    // S_FALSE counts as success for the SUCCEEDED macro, so a caller must compare with S_OK before
    // using the out pointer.
    EXPECT_EQ(
        options_->setup_PicturePrint(&out, picture_.Get(), printer_.Get(), nullptr, ui::hwnd_Of(frame_)),
        S_FALSE);
    EXPECT_EQ(out, reinterpret_cast<IUnknown*>(0x10));
}

}  // namespace
