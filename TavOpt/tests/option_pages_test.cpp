// The page framework of the options library: wizard buttons by the page's place, the first-run finish that
// applies every page from the last to the first, pictures from ZIP resources, and the user object with its
// registry defaults, its store section and its clones.
#include <gtest/gtest.h>

#include <wx/propdlg.h>
#include <wx/statbmp.h>

#include <cstdlib>
#include <vector>

#include "TavCommon/settings/CRegistrySettings.h"
#include "TavCore/html/CUser.h"
#include "TavOpt/pages/COptionPage.h"
#include "TavOpt/pages/CZipPictureStatic.h"
#include "TavOpt/pages/OptModule.h"
#include "TavOpt/tests/OptTesting.h"
#include "general/IGeneral.h"
#include "platform/resources/dialogs.h"
#include "platform/testing/ScopedEnv.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/testing/TempFolder.h"
#include "platform/ui/InfoColours.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

using ui::testing::ExpectModal;
using ui::testing::pump;

// Builds real property sheets and user objects and checks what they leave behind. A script armed
// before DoModal runs inside the modal loop, presses the sheet's buttons and reads its state. Each
// page notes its number in a vector that the test body owns, so the order of the applies can be
// compared once DoModal has returned. The user tests set up the environment or the registry first,
// then make a CUser and let it go, because it reads its defaults when made and writes its texts
// back when its last reference is released.
constexpr UINT kWizardPage = 7901;
constexpr int kHeader = 8439, kInformation = 8401, kOption = 8700;

// Rectangles are x, y, width and height in dialog units. The picture ends at 77 and the texts
// start at 84, so both margin and gap are 7. The header and information numbers must match those
// WizardPage hands to show_Header and show_Information.
constexpr ui::Item kPageItems[] = {
    {opt::COptionPage::kPictureControl, ui::Ctl::Static, u"", {7, 7, 70, 100}},
    {kHeader, ui::Ctl::Static, u"Willkommen", {84, 7, 150, 10}},
    {kInformation,
     ui::Ctl::Static,
     u"Dieser Assistent fragt die ersten Einstellungen ab.",
     {84, 22, 200, 20}},
    {kOption, ui::Ctl::Check, u"&Option", {84, 50, 100, 10}, WS_TABSTOP},
};
constexpr ui::DialogTemplate kPage{
    kWizardPage, {290, 114}, WS_CHILD | DS_CONTROL, 0, u"Seite", u"MS Sans Serif", 8, kPageItems};
RES_DIALOG(kPage);

// A wizard page that records its applies; the last one finishes as the first-run wizard does.
class WizardPage : public opt::COptionPage {
public:
    // Keeps a reference to the vector, so the vector has to be declared before the page and
    // outlive it. The show_ calls run before the page is added to a sheet. With the default 0, a
    // test asks for no picture.
    WizardPage(int number, std::vector<int>& applied, int picture = 0)
        : COptionPage(kWizardPage, nullptr), number_(number), applied_(applied) {
        show_Picture(picture);
        show_Header(kHeader);
        show_Information(kInformation);
    }
    // Counts the calls of load_Values; the picture test expects exactly one for a page that has
    // been shown.
    int loads = 0;

    // Runs on the page where Finish was pressed, yet apply_Pages reaches the store_Values of the
    // other pages too. Its result is the page's answer to the sheet.
    bool OnWizardFinish() override { return apply_Pages(); }

protected:
    void load_Values() override { ++loads; }
    // Records the number instead of a count, so that order and repeats both show: three pages
    // finished once leave 2, 1, 0.
    void store_Values() override { applied_.push_back(number_); }

private:
    int number_;
    std::vector<int>& applied_;
};

class OptionPages : public ::testing::Test {
protected:
    // Runs once, before any fixture object and therefore before registry_ exists. The result is
    // kept because SetUp must assert it for each test; a failed start then stops the test bodies
    // from running.
    static void SetUpTestSuite() { started_ = opttest::enter_Library(); }
    void SetUp() override { ASSERT_TRUE(started_); }
    static bool started_;
    tavtest::TestRegistry registry_;
};
bool OptionPages::started_ = false;

// A missing button counts as not shown, so an expected false covers absent, hidden and disabled
// alike.
bool shown_Enabled(wxWindow* sheet, int id) {
    wxWindow* button = ui::testing::find_Control(sheet, id);
    return button && button->IsShown() && button->IsEnabled();
}

TEST_F(OptionPages, WizardButtonsFollowThePlaceOfThePageAndFinishAppliesFromTheLast) {
    using ui::PSWIZB_BACK, ui::PSWIZB_NEXT, ui::PSWIZB_FINISH;
    // A single page has Finish alone. With three pages the first offers Next, the middle one Back
    // and Next, and the last Back and Finish.
    const struct {
        int pages;
        std::vector<LPARAM> buttons;  // of each page in turn
    } cases[] = {{1, {PSWIZB_FINISH}},
                 {3, {PSWIZB_NEXT, PSWIZB_BACK | PSWIZB_NEXT, PSWIZB_BACK | PSWIZB_FINISH}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages");
        // Declaration order matters: the sheet holds plain pointers to the pages and the pages
        // refer to this vector, so destruction has to go sheet, pages, vector.
        std::vector<int> applied;
        std::vector<std::unique_ptr<WizardPage>> pages;
        ui::PropertySheet sheet(u"", ui::PropertySheet::Look::wizard);
        for (int i = 0; i < c.pages; ++i) {
            pages.push_back(std::make_unique<WizardPage>(i, applied));
            sheet.add_Page(pages.back().get());
        }
        ExpectModal<wxPropertySheetDialog> script([&](wxPropertySheetDialog& d) {
            for (int i = 0; i < c.pages; ++i) {
                // Lets a page change from the previous press take effect before the state is read.
                pump();
                EXPECT_EQ(sheet.get_Active(), i);
                EXPECT_EQ(sheet.get_WizardButtons(), c.buttons[static_cast<std::size_t>(i)]) << "page " << i;
                EXPECT_EQ(shown_Enabled(&d, ui::ID_WIZBACK), i > 0);
                EXPECT_EQ(shown_Enabled(&d, ui::ID_WIZNEXT), i + 1 < c.pages);
                EXPECT_EQ(shown_Enabled(&d, ui::ID_WIZFINISH), i + 1 == c.pages);
                if (i + 1 == c.pages) break;
                // Finish is not there before the last page.
                sheet.press(ui::ID_WIZFINISH);
                EXPECT_TRUE(applied.empty());
                sheet.press(ui::ID_WIZNEXT);
            }
            // Steps back and forward once more, for three pages from 2 to 1 and back to 2. A page
            // visited twice must still be applied only once.
            if (c.pages > 1) {
                sheet.press(ui::ID_WIZBACK);
                pump();
                EXPECT_EQ(sheet.get_Active(), c.pages - 2);
                sheet.press(ui::ID_WIZNEXT);
                pump();
            }
            sheet.press(ui::ID_WIZFINISH);
            return 0;
        });
        // The result comes from the Finish press, not from the 0 the script returns.
        EXPECT_EQ(sheet.DoModal(), ui::ID_WIZFINISH);
        // The expected order is 2, 1, 0 for three pages and 0 for one. Comparing whole vectors
        // also catches a page that was skipped or applied twice.
        std::vector<int> lastFirst;
        for (int i = c.pages - 1; i >= 0; --i)
            lastFirst.push_back(i);
        EXPECT_EQ(applied, lastFirst);
    }
}

// Cancels from the second page, after Next has already left the first one, so moving on must not
// store a page either.
TEST_F(OptionPages, ACancelledWizardAppliesNothing) {
    std::vector<int> applied;
    WizardPage first(0, applied), second(1, applied);
    ui::PropertySheet sheet(u"", ui::PropertySheet::Look::wizard);
    sheet.add_Page(&first);
    sheet.add_Page(&second);
    ExpectModal<wxPropertySheetDialog> script([&](wxPropertySheetDialog&) {
        sheet.press(ui::ID_WIZNEXT);
        sheet.press(2);
        return 0;
    });
    EXPECT_EQ(sheet.DoModal(), 2);
    EXPECT_TRUE(applied.empty());
}

TEST_F(OptionPages, PicturesComeFromTheFirstJpegOfTheZipResourceOrStayEmpty) {
    const struct {
        int resource;
        bool shown;
    } cases[] = {{7978, true}, {7979, false}, {7980, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ZIP " << c.resource);
        std::vector<int> applied;
        WizardPage page(0, applied, c.resource);
        ui::PropertySheet sheet(u"", ui::PropertySheet::Look::wizard);
        sheet.add_Page(&page);
        ExpectModal<wxPropertySheetDialog> script([&](wxPropertySheetDialog& d) {
            // An ASSERT can't be used here because it returns without a value and the lambda has
            // to return one; hence the explicit failure and return before the pointer is used.
            if (!page.get_Picture()) {
                ADD_FAILURE() << "no picture control";
                return 0;
            }
            const wxBitmap shown = page.get_Picture()->GetBitmap();
            EXPECT_EQ(shown.IsOk(), c.shown);
            if (c.shown) {
                // Fitted into the control, keeping the picture's proportions (120 by 160).
                EXPECT_LE(shown.GetWidth(), page.get_Picture()->GetSize().x);
                EXPECT_LE(shown.GetHeight(), page.get_Picture()->GetSize().y);
                // 120 by 160 is a ratio of 3 to 4, so a width of 60 should give a height of 80.
                // The tolerance of 2 allows for rounding to whole pixels.
                EXPECT_NEAR(shown.GetWidth() * 4.0 / 3.0, shown.GetHeight(), 2.0);
                d.Show();
                pump();
                EXPECT_TRUE(ui::testing::check_Layout(page.wx()));
                EXPECT_TRUE(tavtest::check_Screenshot(&d, "option_wizard_page"));
            }
            // The page works either way.
            EXPECT_EQ(page.loads, 1);
            wxWindow* header = ui::testing::find_Control(page.wx(), kHeader);
            EXPECT_EQ(header->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
            wxWindow* information = ui::testing::find_Control(page.wx(), kInformation);
            // A light information field, also where the desktop's tips are dark.
            EXPECT_EQ(information->GetBackgroundColour(), ui::info_Face());
            EXPECT_EQ(information->GetForegroundColour(), ui::info_Text());
            sheet.press(ui::ID_WIZFINISH);
            return 0;
        });
        EXPECT_EQ(sheet.DoModal(), ui::ID_WIZFINISH);
        EXPECT_EQ(applied, std::vector<int>{0});
    }
}

// ---- the user

TEST_F(OptionPages, AUserWithoutSettingsTakesTheSystemsDefaultsAndWritesThemAllWhenItGoes) {
    tavtest::ScopedEnv user("USER", "tester");
    IGeneral& g = opt::general();
    // The address may be null, which a string can't be built from, so null becomes empty text. The
    // expected value is read from the system because it differs between machines.
    const std::u16string email = g.get_EmailAddress() ? g.get_EmailAddress() : u"";
    {
        // The inner block ends the object's life before the registry is checked below.
        auto made = com::make_object<core::CUser>();
        const core::UserTexts& data = made->texts();
        EXPECT_EQ(data.creator, u"tester");
        EXPECT_EQ(data.email, email);
        EXPECT_EQ(data.copyright, u"Copyright \u00A9 tester");
        EXPECT_EQ(data.homepage, std::u16string(opt::load_String(4099)));
        EXPECT_FALSE(data.homepage.empty());
        EXPECT_EQ(data.address, u"");
        // Nothing is written while the object is alive; the defaults exist only in memory until
        // its release.
        EXPECT_FALSE(opttest::product_Value(u"Creator"));
    }
    EXPECT_EQ(opttest::product_Value(u"Creator"), u"tester");
    EXPECT_EQ(opttest::product_Value(u"Email"), email);
    EXPECT_EQ(opttest::product_Value(u"Copyright"), u"Copyright \u00A9 tester");
    EXPECT_EQ(opttest::product_Value(u"Homepage"), std::u16string(opt::load_String(4099)));
    // The empty address is written too: a missing value would not compare equal to empty text.
    EXPECT_EQ(opttest::product_Value(u"Addresse"), u"");
}

// Where the system names no user, the name stays empty: no stand-in ("UNKNOWN") becomes the author of
// exports and files.
TEST_F(OptionPages, AUserTheSystemDoesNotNameGetsNoName) {
    // No USER at all, as under a service or a bare display server.
    tavtest::ScopedEnv user("USER", "");
    // The scoped variable above can only set USER to empty text; this removes it altogether.
    unsetenv("USER");
    {
        auto made = com::make_object<core::CUser>();
        EXPECT_EQ(made->texts().creator, u"");
    }
    // The question mark stands for a value that was not written, so the check passes only if an
    // empty name was stored.
    EXPECT_EQ(opttest::product_Value(u"Creator").value_or(u"?"), u"");
}

// The first object finds no "Creator", takes "Benutzername" and writes the name under "Creator"
// when it goes. The second finds "Creator" and ignores the changed old value, which is itself left
// in place.
TEST_F(OptionPages, AnOlderUserNameStandsInForTheCreatorAndStays) {
    opttest::set_ProductValue(u"Benutzername", u"Anna Alt");
    opttest::set_ProductValue(u"Addresse", u"Weg 1\r\nOrt");
    { EXPECT_EQ(com::make_object<core::CUser>()->texts().creator, u"Anna Alt"); }
    EXPECT_EQ(opttest::product_Value(u"Creator"), u"Anna Alt");
    EXPECT_EQ(opttest::product_Value(u"Benutzername"), u"Anna Alt");
    EXPECT_EQ(opttest::product_Value(u"Addresse"), u"Weg 1\r\nOrt");
    // Now "Creator" wins.
    opttest::set_ProductValue(u"Benutzername", u"Berta");
    { EXPECT_EQ(com::make_object<core::CUser>()->texts().creator, u"Anna Alt"); }
}

TEST_F(OptionPages, ClonesAndStoresCarryTheFiveTexts) {
    // The creator comes last in the aggregate, after the address.
    const core::UserTexts data{u"(c) Carl", u"carl@example.org", u"https://carl.example/", u"Gasse 2",
                               u"Carl"};
    auto original = com::make_object<core::CUser>(data);
    // A clone with one reference: its release writes its texts to the registry.
    IConfigurable* clone = nullptr;
    ASSERT_EQ(original->clone_Object(IID_IConfigurable, reinterpret_cast<void**>(&clone)), S_OK);
    EXPECT_EQ(original->clone_Object(IID_IConfigurable, nullptr), E_INVALIDARG);
    // A count of 0 means the clone is gone and has written its texts. The original is still alive,
    // so the values checked next can only come from the clone.
    EXPECT_EQ(clone->Release(), 0u);
    EXPECT_EQ(opttest::product_Value(u"Creator"), u"Carl");
    EXPECT_EQ(opttest::product_Value(u"Homepage"), u"https://carl.example/");
    // new_Object reads the registry as it is now.
    ICloneable* fresh = nullptr;
    ASSERT_EQ(original->new_Object(IID_ICloneable, reinterpret_cast<void**>(&fresh)), S_OK);
    EXPECT_EQ(static_cast<core::CUser*>(fresh)->texts(), data);
    // Has to go before "Creator" is changed below, since its release writes "Carl" again.
    fresh->Release();
    // The store's section "CUser" round trip.
    ComPtr<IProperties> store = create_RegistrySettings();
    ASSERT_TRUE(original->save_Settings(store.Get()));
    // Makes the registry differ from the store, so the new object starts with "Dora" and equality
    // after load_Settings shows that the texts came from the store.
    opttest::set_ProductValue(u"Creator", u"Dora");
    auto loaded = com::make_object<core::CUser>();
    EXPECT_EQ(loaded->texts().creator, u"Dora");
    ASSERT_TRUE(loaded->load_Settings(store.Get()));
    EXPECT_EQ(loaded->texts(), data);
    char16_t email[64];
    // RegGetValueW counts in bytes, not characters: 64 characters are 128 bytes, and the
    // 16-character address with its terminator needs 34.
    DWORD bytes = sizeof email;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, u"Software\\Velmor Morav\\default\\CUser", u"Email",
                           RRF_RT_REG_SZ, nullptr, email, &bytes),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(email), u"carl@example.org");
}

}  // namespace
