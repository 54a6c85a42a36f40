// The importer's information dialog under Xvfb: template 4000 with its caption, ending with 1 for OK and 0
// for Abbruch; pictured and its layout checked.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include "platform/com/ComPtr.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "plugins/Tarvolin/TarvolinFilter.h"

namespace {

using ui::testing::ExpectModal;
using ui::testing::ModalMode;

TEST(TarvolinAbout, TheInformationDialogAnswersOneForOkAndZeroForAbbruch) {
    ComPtr<tarvolin::CTarvolinFilter> filter = com::make_object<tarvolin::CTarvolinFilter>();
    // The answer is not the button's id: IDCANCEL is 2 in Windows, but show_About has to return 0
    // for it.
    for (const auto& [button, answer] : {std::pair{IDOK, 1}, std::pair{IDCANCEL, 0}}) {
        SCOPED_TRACE(button);
        int shown = 0;
        ExpectModal<ui::Dialog> script(
            [&, button = button](ui::Dialog& d) {
                ++shown;
                EXPECT_EQ(d.wx()->GetLabel(), wxString::FromUTF8("Info über ..."));
                EXPECT_TRUE(ui::testing::check_Layout(d.wx()));
                // Both rounds show the same dialog, so one picture is enough.
                if (button == IDOK) {
                    EXPECT_TRUE(tavtest::check_Screenshot(d.wx(), "tarvolin_4000"));
                }
                ui::testing::click(d.wx(), button);
                return button;
            },
            ModalMode::live);
        EXPECT_EQ(filter->show_About(nullptr), answer);
        // Without this count a show_About that returned the right number but never opened the
        // dialog would pass.
        EXPECT_EQ(shown, 1);
    }
}

// Without a window of its own the dialog stands over the application's main window.
TEST(TarvolinAbout, WithoutAnOwnerTheMainWindowIsTheParent) {
    auto* main = new wxFrame(nullptr, wxID_ANY, "main");
    wxWindow* previous = wxTheApp->GetTopWindow();
    wxTheApp->SetTopWindow(main);
    ComPtr<tarvolin::CTarvolinFilter> filter = com::make_object<tarvolin::CTarvolinFilter>();
    wxWindow* parent = nullptr;
    ExpectModal<ui::Dialog> script(
        [&](ui::Dialog& d) {
            parent = d.wx()->GetParent();
            return IDOK;
        },
        ModalMode::live);
    // The value 1 is no real window, so the dialog has to fall back to the main window.
    EXPECT_EQ(filter->show_About(reinterpret_cast<HWND>(1)), 1);
    EXPECT_EQ(parent, main);
    // The former top window goes back before the frame is destroyed, so the application does not
    // keep pointing at a dying window. Destroy may only queue the deletion, and pump lets it
    // happen within this test.
    wxTheApp->SetTopWindow(previous);
    main->Destroy();
    ui::testing::pump();
}

}  // namespace
