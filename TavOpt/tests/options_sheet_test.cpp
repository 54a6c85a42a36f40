// The options sheet: nothing without TavBase; its four pages with the stored values, what OK, Apply and
// Cancel write, and the internet and user pages' commands (the shell's opener is a script that writes down
// what it was asked to open).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/propdlg.h>
#include <wx/textctrl.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "TavOpt/pages/CUserPage.h"
#include "TavOpt/pages/OptionsPages.h"
#include "TavOpt/sheet/OptionsSheet.h"
#include "TavOpt/tests/OptTesting.h"
#include "TavOpt/tests/fixtures/TavBaseFixture.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/module.h"

namespace {

using ui::testing::click;
using ui::testing::ExpectModal;
using ui::testing::find_Control;
using ui::testing::pump;

// These tests run the options sheet through its real modal call. A test registers an ExpectModal
// script first, then calls show_Sheet; the script works the pages while the sheet is up, and
// afterwards the test compares the returned HRESULT and the stored product values. TavBase's state
// outlives a test, because the library stays in the process. Its counters are therefore compared
// as differences, and the test without the library has to run before the others.
const std::filesystem::path kTavBaseFolder = std::filesystem::path(TAV_BINARY_DIR) / "tests" / "tavbase";

// The sheet is shown with TavBase's folder as the current one, where the library is found.
HRESULT show_Sheet() {
    // The old folder is restored once the sheet has closed, so the change of folder lasts only for
    // the modal call.
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(kTavBaseFolder);
    const HRESULT hr = opt::show_OptionsSheet(nullptr, nullptr);
    std::filesystem::current_path(old);
    return hr;
}

// The stand-in's state (the library stays loaded once it registered).
TavBaseState& tavbase() {
    // The lambda runs on the first call only; later calls return the same state. That first call
    // loads the library by its full path, so a test that needs TavBase unloaded must not call
    // this.
    static TavBaseState* state = [] {
        HMODULE module = win::LoadLibraryW(text::from_Utf8((kTavBaseFolder / "TavBase.so").string()).c_str());
        auto get = reinterpret_cast<TavBaseFixtureProc>(win::GetProcAddress(module, "TavBaseFixture"));
        return get ? get() : nullptr;
    }();
    return *state;
}

// The page object of the sheet's book page.
template <class Page>
Page* page_At(wxPropertySheetDialog& sheet, std::size_t index) {
    // The index counts from 0 in the order of the book's pages. A page object of another class
    // gives null through the dynamic_cast, which the caller must check before using it.
    return dynamic_cast<Page*>(ui::object_Of(ui::hwnd_Of(sheet.GetBookCtrl()->GetPage(index))));
}

class OptionsSheet : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. The result is kept rather than asserted here,
    // so that SetUp fails each test if the library did not start.
    static void SetUpTestSuite() { started_ = opttest::enter_Library(); }
    void SetUp() override {
        ASSERT_TRUE(started_);
        // Without this check a library that was never built would look like a refusal by the
        // sheet, since show_OptionsSheet answers E_FAIL in that case too.
        ASSERT_TRUE(std::filesystem::exists(kTavBaseFolder / "TavBase.so"));
    }
    static bool started_;
    // gtest builds a new fixture for each test, so each gets its own registry object. The tests
    // that expect absent values rely on starting without those of the test before.
    tavtest::TestRegistry registry_;
};
bool OptionsSheet::started_ = false;

// Before the other tests of the program that show the sheet: once loaded, TavBase stays.
TEST_F(OptionsSheet, WithoutTavBaseNothingIsShownOrWritten) {
    // GetModuleHandleW only looks the module up and does not load it, so the question itself does
    // not spoil the condition being tested.
    if (win::GetModuleHandleW(u"TavBase.so")) GTEST_SKIP() << "TavBase was loaded by an earlier test";
    // Called directly and not through show_Sheet, which would make the library's folder the
    // current one and let it be found.
    EXPECT_EQ(opt::show_OptionsSheet(nullptr, nullptr), E_FAIL);
    // A shown sheet stores "Creator" even when it is cancelled, so its absence shows that the user
    // page did not get as far as writing.
    EXPECT_FALSE(opttest::product_Value(u"Creator"));
}

TEST_F(OptionsSheet, PagesShowTheStoredLanguage) {
    // The list has the entries 0 to 3. The stored "4" selects nothing (-1), while "9", "-1" and
    // the non-number "x" fall back to entry 0, as does an absent value.
    const struct {
        const char16_t* stored;  // null: absent
        int selected;
    } cases[] = {{nullptr, 0}, {u"2", 2}, {u"3", 3}, {u"4", -1}, {u"9", 0}, {u"-1", 0}, {u"x", 0}};
    // The absent case has to come first: registry_ lasts for the whole test, so a value stored by
    // another case would still be there.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "BabelLanguage " << (c.stored ? ui::to_Wx(c.stored) : "absent"));
        if (c.stored) opttest::set_ProductValue(u"BabelLanguage", c.stored);
        ExpectModal<wxPropertySheetDialog> script([&](wxPropertySheetDialog& d) {
            auto* list = dynamic_cast<wxListBox*>(find_Control(page_At<opt::CLangPage>(d, 0)->wx(), 8483));
            EXPECT_EQ(list->GetCount(), 4u);
            EXPECT_EQ(list->GetString(2), wxString::FromUTF8("français"));
            EXPECT_EQ(list->GetSelection(), c.selected);
            return wxID_CANCEL;
        });
        // E_FAIL is the answer to Cancel as well as to a sheet that could not be shown; the checks
        // inside the script tell the two apart.
        EXPECT_EQ(show_Sheet(), E_FAIL);
        // Cancel keeps what was stored.
        EXPECT_EQ(opttest::product_Value(u"BabelLanguage"),
                  c.stored ? std::optional<std::u16string>(c.stored) : std::nullopt);
    }
}

TEST_F(OptionsSheet, ShowsFourPagesAndOkStoresWhatChanged) {
    // Stored before the sheet opens, because the script expects the page to show it already filled
    // in.
    opttest::set_ProductValue(u"SMTP Server", u"mail.example.org");
    tavbase().autoUpdate = true;
    // Both counters run on for the whole process, so the values from before the sheet are the base
    // for the two comparisons at the end.
    const int ends = tavbase().ends, registrations = tavbase().registrations;
    ExpectModal<wxPropertySheetDialog> script([&](wxPropertySheetDialog& d) {
        EXPECT_EQ(ui::from_Wx(d.GetTitle()), std::u16string(opt::load_String(4191)));
        wxBookCtrlBase* book = d.GetBookCtrl();
        EXPECT_EQ(book->GetPageCount(), 4u);
        // The order is that of the pages: language, internet, user, miscellaneous. The same
        // numbers name the screenshots below, so page 0 is compared as options_sheet_8851.
        const UINT titles[] = {8851, 8850, 8915, 8854};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(ui::from_Wx(book->GetPageText(i)), std::u16string(opt::load_String(titles[i])));
        auto* internet = page_At<opt::CInternetPage>(d, 1);
        auto* user = page_At<opt::CUserPage>(d, 2);
        auto* misc = page_At<opt::CMiscPage>(d, 3);
        // The steps below use all three pointers. A gtest ASSERT needs a function returning void,
        // so the script records the failure and leaves by hand.
        if (!internet || !user || !misc) {
            ADD_FAILURE() << "pages missing";
            return 0;
        }
        EXPECT_EQ(ui::get_WindowText(internet->GetDlgItem(8677)), u"mail.example.org");
        EXPECT_TRUE(dynamic_cast<wxCheckBox*>(find_Control(internet->wx(), 8238))->GetValue());
        // "ExportLivingPersons" absent: living persons are exported.
        EXPECT_FALSE(dynamic_cast<wxCheckBox*>(find_Control(misc->wx(), 8504))->GetValue());
        wxWindow* apply = find_Control(&d, wxID_APPLY);
        if (!apply) {
            ADD_FAILURE() << "no Apply button";
            return 0;
        }
        // Nothing has been changed yet. Apply becomes available only with the first change, which
        // is checked after the language is chosen.
        EXPECT_FALSE(apply->IsEnabled());
        // Each page as the user sees it.
        d.Show();
        for (std::size_t i = 0; i < 4; ++i) {
            // The page is brought to the front and pending events are handled before its layout
            // and picture are checked; otherwise the checks could meet a page not yet laid out.
            book->SetSelection(i);
            pump();
            wxWindow* page = book->GetPage(i);
            EXPECT_TRUE(ui::testing::check_Layout(page)) << "page " << titles[i];
            EXPECT_TRUE(tavtest::check_Screenshot(&d, "options_sheet_" + std::to_string(titles[i])));
        }
        book->SetSelection(0);
        EXPECT_TRUE(ui::testing::choose(page_At<opt::CLangPage>(d, 0)->wx(), 8483, 1));
        EXPECT_TRUE(apply->IsEnabled());
        EXPECT_TRUE(ui::testing::type(internet->wx(), 8677, "smtp.example.org"));
        // The box starts ticked, so this click clears it and "Automatic update" ends as "0".
        EXPECT_TRUE(click(internet->wx(), 8238));
        // This box works the other way round: it starts clear while living persons are exported,
        // and ticking it stores "ExportLivingPersons" as "0".
        EXPECT_TRUE(click(misc->wx(), 8504));
        EXPECT_TRUE(ui::testing::type(user->wx(), 8299, "Eva Muster"));
        EXPECT_TRUE(user->is_Modified());
        // Nothing is stored before OK.
        EXPECT_FALSE(opttest::product_Value(u"BabelLanguage"));
        click(&d, wxID_OK);
        return 0;
    });
    EXPECT_EQ(show_Sheet(), S_OK);
    // The selected index is stored as decimal text: entry 1 becomes "1". An absent value would
    // fail the comparison as well.
    EXPECT_EQ(opttest::product_Value(u"BabelLanguage"), u"1");
    EXPECT_EQ(opttest::product_Value(u"SMTP Server"), u"smtp.example.org");
    EXPECT_EQ(opttest::product_Value(u"Automatic update"), u"0");
    EXPECT_EQ(opttest::product_Value(u"ExportLivingPersons"), u"0");
    EXPECT_EQ(opttest::product_Value(u"Creator"), u"Eva Muster");
    // TavBase registered once per sheet; the internet page ended its use of the helper once.
    EXPECT_EQ(tavbase().registrations, registrations + 1);
    EXPECT_EQ(tavbase().ends, ends + 1);
}

TEST_F(OptionsSheet, ApplyStoresAtOnceAndCancelAfterwardsKeepsIt) {
    ExpectModal<wxPropertySheetDialog> script([&](wxPropertySheetDialog& d) {
        auto* misc = page_At<opt::CMiscPage>(d, 3);
        d.GetBookCtrl()->SetSelection(3);
        click(misc->wx(), 8504);
        wxWindow* apply = find_Control(&d, wxID_APPLY);
        EXPECT_TRUE(apply->IsEnabled());
        click(&d, wxID_APPLY);
        // Apply has to leave both the button and the page's modified mark reset, so that the next
        // change counts as a new one.
        EXPECT_FALSE(apply->IsEnabled());
        EXPECT_FALSE(misc->is_Modified());
        EXPECT_EQ(opttest::product_Value(u"ExportLivingPersons"), u"0");
        // A second change after Apply, left pending when the sheet is cancelled. The "0" that
        // Apply stored must survive it.
        click(misc->wx(), 8504);
        return wxID_CANCEL;
    });
    EXPECT_EQ(show_Sheet(), E_FAIL);
    EXPECT_EQ(opttest::product_Value(u"ExportLivingPersons"), u"0");
}

TEST_F(OptionsSheet, CancelWritesOnlyTheUsersDefaults) {
    // The login name serves as the default user name, so it is fixed here to make the expected
    // values independent of the account running the test.
    tavtest::ScopedEnv login("USER", "tester");
    ExpectModal<wxPropertySheetDialog> script([&](wxPropertySheetDialog& d) {
        EXPECT_EQ(ui::get_WindowText(page_At<opt::CInternetPage>(d, 1)->GetDlgItem(8677)), u"");
        EXPECT_EQ(ui::get_WindowText(page_At<opt::CUserPage>(d, 2)->GetDlgItem(8299)), u"tester");
        // Typed but never confirmed: "Creator" must end as "tester", not as "Typed".
        ui::testing::type(page_At<opt::CUserPage>(d, 2)->wx(), 8299, "Typed");
        return wxID_CANCEL;
    });
    EXPECT_EQ(show_Sheet(), E_FAIL);
    for (const char16_t* name :
         {u"BabelLanguage", u"SMTP Server", u"Automatic update", u"ExportLivingPersons"})
        EXPECT_FALSE(opttest::product_Value(name)) << ui::to_Wx(name);
    // The user page's own user writes what it read, with the defaults.
    EXPECT_EQ(opttest::product_Value(u"Creator"), u"tester");
    EXPECT_EQ(opttest::product_Value(u"Copyright"), u"Copyright \u00A9 tester");
    // Only the presence of these two is checked, not their content.
    EXPECT_TRUE(opttest::product_Value(u"Email"));
    EXPECT_TRUE(opttest::product_Value(u"Homepage"));
    // Present but empty, which differs from absent: an empty optional would not equal the empty
    // string.
    EXPECT_EQ(opttest::product_Value(u"Addresse"), u"");
}

TEST_F(OptionsSheet, CommandsOpenTheirAddressesAndTheDownloadsFolder) {
    tavtest::TempFolder folder;
    const std::string opener =
        folder.file("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
    // The search along PATH takes only executable files.
    chmod(opener.c_str(), 0755);
    // The scripts' folder comes first and so hides an installed opener. The rest of PATH must
    // stay, since the scripts themselves need dirname and mv.
    tavtest::ScopedEnv path("PATH", folder.path("bin") + ":" + std::getenv("PATH"));
    const std::u16string installer = folder.write("downloads/setup.exe", "MZ");
    // The state keeps only this pointer, so the installer string must live until the pointer is
    // reset at the end of the test.
    tavbase().installer = installer.c_str();
    const std::u16string product = opt::load_String(4096);
    ExpectModal<wxPropertySheetDialog> script([&](wxPropertySheetDialog& d) {
        auto* internet = page_At<opt::CInternetPage>(d, 1);
        auto* user = page_At<opt::CUserPage>(d, 2);
        // Nothing found: nothing shown.
        tavbase().found = false;
        const int searches = tavbase().searches;
        // No message script is registered for this click, because a search without a result must
        // not bring up a box.
        click(internet->wx(), 8720);
        EXPECT_EQ(tavbase().searches, searches + 1);
        tavbase().found = true;
        {
            // The inner scope ties the expected message to the one click within it.
            ExpectModal<wxMessageDialog> box([&](wxMessageDialog& m) {
                const std::u16string text = ui::from_Wx(m.GetMessage());
                EXPECT_NE(text.find(u"\"" + product + u"\""), std::u16string::npos) << m.GetMessage();
                EXPECT_NE(text.find(u"\"" + installer + u"\""), std::u16string::npos) << m.GetMessage();
                return wxID_OK;
            });
            click(internet->wx(), 8720);
        }
        click(internet->wx(), 8454);
        // The desktop's network settings where they are installed, else a message says that they are not.
        {
            // With PATH naming only a folder without programs, neither an installed settings
            // program nor the script can be found. Leaving the scope brings the former PATH back.
            tavtest::ScopedEnv only("PATH", folder.path("empty"));
            ExpectModal<wxMessageDialog> box([&](wxMessageDialog& m) {
                EXPECT_NE(m.GetMessage().find("gnome-control-center"), wxString::npos) << m.GetMessage();
                return wxID_OK;
            });
            click(internet->wx(), 8547);
        }
        // The script writes to settings.new and then renames it, so "settings" appears only when
        // its content is complete and can be read as soon as it exists.
        const std::string settings =
            folder.file("bin/gnome-control-center",
                        "#!/bin/sh\nprintf '%s\\n' \"$*\" > \"$(dirname \"$0\")/settings.new\"\n"
                        "mv \"$(dirname \"$0\")/settings.new\" \"$(dirname \"$0\")/settings\"\n");
        chmod(settings.c_str(), 0755);
        click(internet->wx(), 8547);
        // The program does not wait for the settings window; the test waits a bounded time for its start.
        for (int i = 0; i < 200 && !std::filesystem::exists(folder.path("bin/settings")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        // The wait above ends after 200 turns of 25 ms, five seconds at most. "$*" joins the
        // arguments, so a further one would show in this line.
        EXPECT_EQ(folder.read("bin/settings"), "network\n");
        // Browse with an empty home page opens nothing, with an address that address.
        ui::testing::type(user->wx(), 8454, "");
        click(user->wx(), 8251);
        // On this page 8454 is the home page field, while on the internet page the same number is
        // a command; control numbers count per page.
        ui::testing::type(user->wx(), 8454, "https://eva.example/");
        click(user->wx(), 8251);
        return wxID_CANCEL;
    });
    EXPECT_EQ(show_Sheet(), E_FAIL);
    // The state outlives this test but the installer string does not, so the pointer must not stay
    // behind.
    tavbase().installer = nullptr;
    tavbase().found = false;
    const std::string opened = folder.read("bin/opened");
    const std::string home = text::to_Utf8(opt::load_String(4099));
    // The folder of the installer, as the general library names folders.
    EXPECT_EQ(opened, folder.path("downloads") + "/\n" + home + "download.html\nhttps://eva.example/\n");
}

}  // namespace
