// The update dialog over an empty list and a list of two updates (layout, size and a picture), the options
// object's update dialog, and the update settings page: its defaults, what it writes, and its boxes disabled
// without the background download service.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/propdlg.h>

#include "TavOpt/COptions.h"
#include "TavOpt/dialogs/CBitsUpdateDlg.h"
#include "TavOpt/pages/CUpdatePage.h"
#include "TavOpt/tests/OptTesting.h"
#include "TavOpt/update/UpdateLists.h"
#include "TavOpt/update/VersionManager.h"
#include "TavOpt/update/Versions.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

using namespace opt::update;
using ui::testing::ExpectModal;
using ui::testing::pump;

// The offer is major.1.12 and the installed version major.0.0 under the same title, so the offer
// is the newer one for whichever major is passed: 3 gives 3.1.12 over 3.0.0.
ComPtr<IRemoteVersionUpdate> update_Of(const char16_t* title, int major) {
    auto offered = com::make_object<CDownloadableVersion>(VersionNumbers{major, 1, 12, false}, title,
                                                          u"https://e.invalid/setup.exe", u"Neue Fassung");
    auto installed = com::make_object<CVersion>(VersionNumbers{major, 0, 0, false}, title);
    return com::make_object<CRemoteVersionUpdate>(offered.Get(), installed.Get());
}

class UpdateDialogs : public ::testing::Test {
protected:
    // Entered once for the suite. The result is kept in a static because gtest builds a new
    // fixture object for each test, and SetUp then stops a test whose library did not start.
    // registry_, in contrast, is made anew with each fixture.
    static void SetUpTestSuite() { entered_ = opttest::enter_Library(); }
    void SetUp() override { ASSERT_TRUE(entered_); }

    static bool entered_;
    tavtest::TestRegistry registry_;
};
bool UpdateDialogs::entered_ = false;

TEST_F(UpdateDialogs, TheDialogListsTheHeldUpdatesAboveItsButtons) {
    const struct {
        std::vector<ComPtr<IRemoteVersionUpdate>> updates;
        int rows;
        const char* picture;
    } cases[] = {{{}, 0, "options_updates_8786_empty"},
                 {{update_Of(u"Ostrelle", 2), update_Of(u"Graphviz", 3)}, 2, "options_updates_8786"}};
    for (const auto& c : cases) {
        auto holder = com::make_object<CUpdateListHolder>(
            make_List<CRemoteVersionUpdateList, IRemoteVersionUpdate>(c.updates).Get());
        // The script must be in place before the dialog opens, because show_UpdateDialog below
        // returns only after the modal dialog has closed. The 2 it returns is the id of Cancel.
        ExpectModal<opt::CBitsUpdateDlg> script(
            [&](opt::CBitsUpdateDlg& d) {
                // Pending events are handled first, so that rows, size and picture are checked on
                // a dialog that has settled.
                pump();
                wxListCtrl* list = d.get_List().get_List();
                EXPECT_EQ(list->GetItemCount(), c.rows);
                if (c.rows) {
                    // Rows and columns count from 0, so this is the version of the second update:
                    // 3, 1 and 12 are shown as major.minor(build).
                    EXPECT_EQ(list->GetItemText(1, 1), "3.1(12)");
                }
                // 60 % of the work area's width and 30 % of its height.
                const wxRect area = wxDisplay(0u).GetClientArea();
                // Whole-pixel arithmetic: a work area of 1920 by 1040 gives 1152 by 312. The
                // tolerance of 2 pixels absorbs rounding.
                EXPECT_NEAR(d.wx()->GetSize().x, area.width * 60 / 100, 2);
                EXPECT_NEAR(d.wx()->GetSize().y, area.height * 30 / 100, 2);
                EXPECT_TRUE(ui::testing::check_Layout(d.wx())) << ui::testing::dump(d.hwnd());
                EXPECT_TRUE(tavtest::check_Screenshot(d.wx(), c.picture));
                return 2;
            },
            ui::testing::ModalMode::live);
        opt::show_UpdateDialog(nullptr, holder.Get());
    }
}

TEST_F(UpdateDialogs, TheOptionsObjectShowsTheUpdatesAndAnswersSOkAlsoWhenCancelled) {
    auto options = com::make_object<opt::COptions>();
    auto holder = com::make_object<CUpdateListHolder>(
        make_List<CRemoteVersionUpdateList, IRemoteVersionUpdate>(
            std::vector<ComPtr<IRemoteVersionUpdate>>{update_Of(u"Ostrelle", 2)})
            .Get());
    // The elements of the braced list must share one type, hence the cast on the null as well. The
    // holder goes through IRemoteVersionManager to say which of its interfaces supplies the
    // IUnknown.
    for (IUnknown* updates : {static_cast<IUnknown*>(static_cast<IRemoteVersionManager*>(holder.Get())),
                              static_cast<IUnknown*>(nullptr)}) {
        // A null argument still opens the dialog, only with an empty list.
        const int rows = updates ? 1 : 0;
        ExpectModal<opt::CBitsUpdateDlg> script([&](opt::CBitsUpdateDlg& d) {
            EXPECT_EQ(d.get_List().get_List()->GetItemCount(), rows);
            return 2;
        });
        // The script has just cancelled the dialog, so S_OK reports that it was shown, not that
        // the user accepted anything.
        EXPECT_EQ(options->show_Updates(nullptr, updates), S_OK);
    }
}

// The page alone in a wizard; `finish` ends it with Finish after the script, else with Cancel.
void run_Page(opt::CUpdatePage& page, const std::function<void(wxWindow*)>& script, bool finish) {
    // The sheet gets the page by address. As a local it is gone before the caller's page, so the
    // page outlives it.
    ui::PropertySheet sheet(u"", ui::PropertySheet::Look::wizard);
    sheet.add_Page(&page);
    ExpectModal<wxPropertySheetDialog> run([&](wxPropertySheetDialog&) {
        pump();
        // The page's window is asked for only here, while the sheet is running and its events have
        // been handled.
        script(page.wx());
        sheet.press(finish ? ui::ID_WIZFINISH : 2);
        return 0;
    });
    sheet.DoModal();
}

// Gives null when the id is not found or is not a check box. The callers dereference the result at
// once, so pass only ids of check boxes on the page.
wxCheckBox* box(wxWindow* page, int id) {
    return dynamic_cast<wxCheckBox*>(ui::testing::find_Control(page, id));
}

TEST_F(UpdateDialogs, TheSettingsPageStartsWithAutomaticUpdatesOnAndWritesBothBoxes) {
    using P = opt::CUpdatePage;
    {
        P page(nullptr, true);
        run_Page(
            page,
            [](wxWindow* w) {
                EXPECT_TRUE(box(w, P::kAutoUpdate)->GetValue());
                EXPECT_FALSE(box(w, P::kTestUpdates)->GetValue());
                EXPECT_TRUE(box(w, P::kAutoUpdate)->IsEnabled() && box(w, P::kTestUpdates)->IsEnabled());
                EXPECT_TRUE(ui::testing::check_Layout(w));
            },
            false);
    }
    // Cancelled: nothing written.
    EXPECT_FALSE(opttest::product_Value(u"EnableAutoUpdate"));
    {
        // Finish with nothing touched: the defaults themselves are written, 1 and 0, which the
        // next block then builds on.
        P page(nullptr, true);
        run_Page(
            page, [](wxWindow*) {}, true);
    }
    EXPECT_EQ(opttest::product_Value(u"EnableAutoUpdate"), u"1");
    EXPECT_EQ(opttest::product_Value(u"CheckForTestUpdates"), u"0");
    // The stored values come back; both boxes turned round.
    opttest::set_ProductValue(u"CheckForTestUpdates", u"1");
    {
        P page(nullptr, true);
        run_Page(
            page,
            [](wxWindow* w) {
                // This box now comes up ticked from the stored 1, and the other from the 1 written
                // by the previous block. One click on each therefore turns both to 0.
                EXPECT_TRUE(box(w, P::kTestUpdates)->GetValue());
                ui::testing::click(w, P::kAutoUpdate);
                ui::testing::click(w, P::kTestUpdates);
            },
            true);
    }
    EXPECT_EQ(opttest::product_Value(u"EnableAutoUpdate"), u"0");
    EXPECT_EQ(opttest::product_Value(u"CheckForTestUpdates"), u"0");
}

TEST_F(UpdateDialogs, WithoutTheDownloadServiceTheBoxesAreDisabledAndStillWritten) {
    using P = opt::CUpdatePage;
    // The second argument says whether the download service is there; false is the only difference
    // from the pages above.
    P page(nullptr, false);
    run_Page(
        page,
        [](wxWindow* w) {
            EXPECT_TRUE(box(w, P::kAutoUpdate)->IsShown());
            // The "or" inside EXPECT_FALSE demands that both boxes are disabled, not just one.
            EXPECT_FALSE(box(w, P::kAutoUpdate)->IsEnabled() || box(w, P::kTestUpdates)->IsEnabled());
        },
        true);
    // Finish writes the same defaults as on the enabled page, so disabling the boxes does not
    // suppress the writing.
    EXPECT_EQ(opttest::product_Value(u"EnableAutoUpdate"), u"1");
    EXPECT_EQ(opttest::product_Value(u"CheckForTestUpdates"), u"0");
}

}  // namespace
